// The magic manager's frame step: flights straight and on a curve, the hit on arrival, the end
// conditions, acting under black screens and pauses, the delete-later lifecycle, removal from
// inside a hit, and the same hits on the same frames headless and with a placed visual.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ConstConfig.h"
#include "InterfaceMagicManager.h"
#include "InterfaceMagicSpriteMgr.h"
#include "MagicFlag.h"
#include "MagicWorld.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

using testsupport::CallLog;
using testsupport::countCallsStartingWith;
using testsupport::MagicCaster;
using testsupport::MagicWorld;

namespace {

const char* const kFile = R"(<magic>
  <MagicTree>
    <m magic_id="30"><n unit_idx="1" attr="256" bezierframes="4"><c unit_idx="2" attr="32"/></n></m>
    <m magic_id="31"><n unit_idx="1"/></m>
    <m magic_id="32"><n unit_idx="1" attr="256" bezierframes="0"/></m>
    <m magic_id="33"><n unit_idx="50001" attr="4096" cycle="3"/></m>
    <m magic_id="34"><n unit_idx="1" attr="256" flyspeed="8" bezierframes="100"/></m>
    <m magic_id="35"><n unit_idx="1" attr="256" bezierframes="2" nohitdamage="True"/></m>
    <m magic_id="36"><n unit_idx="1" attr="512" bezierframes="10"/></m>
    <m magic_id="37"><n unit_idx="1" attr="256" bezierframes="3"/><n unit_idx="1" attr="256" bezierframes="6"/></m>
    <m magic_id="38"><n unit_idx="1" attr="32" cycle="2" hit="True"/></m>
    <m magic_id="39"><n unit_idx="1" attr="327748" offx="5"/><n unit_idx="1" attr="2" offy="-3"/></m>
  </MagicTree>
  <MagicList><u unit_id="1"/><u unit_id="2"/><u unit_id="50001"/></MagicList>
</magic>)";

class MagicManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(world.LoadMagicText(kFile), 1);
        GCONST.CURRENTFRAMEPERSECOND = 30;
        owner = &world.AddUnit(1, 0, 0, 0);
        target = &world.AddUnit(2, 1, 10, 0);
    }

    int BallHits() const { return countCallsStartingWith(world.calls, "OnBallHitFrame"); }

    MagicWorld world;
    MagicCaster* owner = nullptr;
    MagicCaster* target = nullptr;
};

TEST_F(MagicManagerTest, AStraightFlightMovesByTheRemainingStepsAndHitsOnceOnArrival)
{
    for (bool headless : {false, true}) {
        SCOPED_TRACE(headless);
        MagicWorld w;
        ASSERT_EQ(w.LoadMagicText(kFile), 1);
        w.AddUnit(1, 0, 0, 0);
        w.AddUnit(2, 1, 10, 0);
        w.GiveVisuals();
        Magic_Show_s* show = w.Cast(30, 1, 2, 44);
        ASSERT_NE(show, nullptr);
        show->reference->hitCounter = 6;
        const int expected[] = {3, 6, 10};
        for (int step = 0; step < 3; ++step) {
            w.Step(headless);
            EXPECT_EQ(show->moveOffset.x, headless ? 0 : expected[step]);
            EXPECT_EQ(countCallsStartingWith(w.calls, "OnBallHitFrame"), 0);
        }
        w.Step(headless);
        EXPECT_EQ(w.calls, (CallLog{"OnBallHitFrame(2,44,6)@4"}));
        EXPECT_TRUE(show->needFinish);
        EXPECT_EQ(w.LiveShows(), 2); // the child at the target point
        EXPECT_EQ(w.sprites.GetMagicShowList()->unit->unitId, 2);
        EXPECT_EQ(w.sprites.GetMagicShowList()->frameCounter, 1); // stepped at once
        for (int step = 0; step < 5; ++step)
            w.Step(headless);
        EXPECT_EQ(countCallsStartingWith(w.calls, "OnBallHitFrame"), 1);
    }
}

// A client show without a visual arrives by its frame budget like a headless one: exactly one
// hit, and the show ends.
TEST_F(MagicManagerTest, AFlightWithoutAVisualHitsOnceAndEnds)
{
    Magic_Show_s* show = world.Cast(30, 1, 2, 44);
    for (int step = 0; step < 10; ++step)
        world.Step(false);
    EXPECT_EQ(BallHits(), 1);
    EXPECT_EQ(world.calls[0], "OnBallHitFrame(2,44,0)@4");
    EXPECT_TRUE(show->deleteLater);
}

TEST_F(MagicManagerTest, EndConditions)
{
    // Frame end 10: the show ends in the step in which its counter becomes 11.
    Magic_Show_s* limited = world.Cast(31, 1, 2, 0);
    limited->frameEnd = 10;
    for (int step = 1; step <= 10; ++step)
        world.Step(true);
    EXPECT_FALSE(limited->needFinish);
    world.Step(true);
    EXPECT_TRUE(limited->needFinish);
    EXPECT_EQ(limited->frameCounter, 11);

    // Flight frames 0: the hit comes in the first acting step.
    world.calls.clear();
    world.Cast(32, 1, 2, 9);
    world.Step(false);
    EXPECT_EQ(BallHits(), 1);
    EXPECT_EQ(world.calls.back(), "OnBallHitFrame(2,9,0)@12");

    // Without 0x1000 the first completed play ends a show; with it, `cycle` plays do.
    Magic_Show_s* plain = world.Cast(31, 1, 2, 0);
    InterfaceMagicManager& m = world.manager;
    EXPECT_FALSE(m.IsMagicNeedFinish(plain));
    plain->OnCompleteOnce();
    EXPECT_TRUE(m.IsMagicNeedFinish(plain));
    Magic_Show_s* cycled = world.Cast(38, 1, 2, 0);
    cycled->flags |= MagicFlag::kCycles;
    cycled->OnCompleteOnce();
    EXPECT_FALSE(m.IsMagicNeedFinish(cycled));
    cycled->OnCompleteOnce();
    EXPECT_TRUE(m.IsMagicNeedFinish(cycled));
    cycled->cycle = 0;
    EXPECT_FALSE(m.IsMagicNeedFinish(cycled));
}

TEST_F(MagicManagerTest, EndedShowsWaitFiveSecondsAndTheCastGoesWithItsLastShow)
{
    Magic_Show_s* parent = world.Cast(30, 1, 2, 44);
    Magic_Ref_s* ref = parent->reference;
    const uint32_t refId = ref->id;
    ref->comboTargets[2] = 1;
    target->AddComboAttackInfo(1, 44, static_cast<int32_t>(refId), 2, 0);
    for (int step = 0; step < 4; ++step)
        world.Step(true);
    ASSERT_TRUE(parent->needFinish); // asked for in step 4
    Magic_Show_s* child = world.sprites.GetMagicShowList();
    ASSERT_NE(child, parent);

    world.Step(true); // level frame 5
    EXPECT_TRUE(parent->deleteLater);
    EXPECT_FALSE(parent->needFinish);
    EXPECT_EQ(parent->deleteFrame, 155u);
    EXPECT_EQ(ref->finishedShowCount, 1);
    EXPECT_EQ(testsupport::countCalls(world.calls, "StopMagicShow(" + std::to_string(refId) + ")"), 1);
    // Another show of the cast still runs: the combo target is kept.
    EXPECT_TRUE(target->GetComboAttackInfo().at(1).bActive);
    EXPECT_EQ(world.sprites.FindMagicByCreatedID(static_cast<int>(refId)), child);

    world.sprites.SetNeedFinishMagic(child);
    world.Step(true); // level frame 6: the last running show ends and lets the target go
    EXPECT_FALSE(target->GetComboAttackInfo().at(1).bActive);
    EXPECT_TRUE(ref->comboTargets.empty());

    while (world.map.GetMapLevelFrames() < 154)
        world.Step(true);
    EXPECT_EQ(world.LiveShows(), 2);
    world.Step(true); // 155: the parent goes, the cast stays with its child
    EXPECT_EQ(world.LiveShows(), 1);
    EXPECT_EQ(world.RefsInUse(), 1u);
    world.Step(true); // 156: the child goes, and the cast with it
    EXPECT_EQ(world.LiveShows(), 0);
    EXPECT_EQ(world.RefsInUse(), 0u);
    EXPECT_EQ(world.ShowsInUse(), 0u);
}

// Most headless steps have no show to end or remove, and the end pass may pass over them; the
// shows that wait must still go at their own due frames, and an end asked for between steps,
// or during the pass itself, must still be taken in the next step.
TEST_F(MagicManagerTest, HeadlessEndsAndRemovalsComeOnTheirFramesWhateverTheOrderOfTheirRequests)
{
    // A manager whose stop hook runs a test's code: the pass calls it while it walks.
    class HookedManager : public testsupport::TestMagicManager {
    public:
        using TestMagicManager::TestMagicManager;
        void StopMagicShow(Magic_Show_s* show) override
        {
            if (onStop)
                onStop(show);
        }
        std::function<void(Magic_Show_s*)> onStop;
    };
    HookedManager manager(world.map, world.charMgr, world.sprites, world.calls);
    auto step = [&] {
        world.map.AddMapSuperFrames();
        world.map.AddMapLogicFrames();
        world.map.AddMapLevelFrames();
        manager.Update(true);
    };
    auto level = [&] { return world.map.GetMapLevelFrames(); };

    Magic_Show_s* first = world.Cast(31, 1, 2, 0);
    Magic_Show_s* second = world.Cast(31, 1, 2, 0);
    Magic_Show_s* third = world.Cast(31, 1, 2, 0); // the newest: passed first
    step();
    step();
    world.sprites.SetNeedFinishMagic(first);
    step(); // 3
    ASSERT_TRUE(first->deleteLater);
    EXPECT_EQ(first->deleteFrame, 153u);
    while (level() < 10)
        step();
    EXPECT_FALSE(second->deleteLater);
    world.sprites.SetNeedFinishMagic(second);
    // Ending the second show asks for the end of the third, which the pass has already passed.
    manager.onStop = [&](Magic_Show_s* stopped) {
        if (stopped == second)
            world.sprites.SetNeedFinishMagic(third);
    };
    step(); // 11
    EXPECT_TRUE(second->deleteLater);
    EXPECT_EQ(second->deleteFrame, 161u);
    EXPECT_TRUE(third->needFinish);
    step(); // 12
    EXPECT_TRUE(third->deleteLater);
    EXPECT_EQ(third->deleteFrame, 162u);

    while (level() < 152)
        step();
    EXPECT_EQ(world.LiveShows(), 3);
    step(); // 153
    EXPECT_EQ(world.LiveShows(), 2);
    ASSERT_EQ(world.sprites.GetMagicShowList(), third); // the first show went
    EXPECT_EQ(third->next, second);
    while (level() < 160)
        step();
    EXPECT_EQ(world.LiveShows(), 2);
    step(); // 161
    EXPECT_EQ(world.LiveShows(), 1);
    step(); // 162
    EXPECT_EQ(world.LiveShows(), 0);
    EXPECT_EQ(world.ShowsInUse(), 0u);
}

// Headless, a step's walk may end once it has met every running show, but it must meet them all:
// behind shows that wait for removal, and after waiting shows have gone, in or out of a walk.
TEST_F(MagicManagerTest, HeadlessStepsRunEveryRunningShowWhereverItStandsInTheList)
{
    Magic_Show_s* oldest = world.Cast(31, 1, 2, 0);
    Magic_Show_s* waiting = world.Cast(31, 1, 2, 0);
    Magic_Show_s* removed = world.Cast(31, 1, 2, 0);
    Magic_Show_s* alsoWaiting = world.Cast(31, 1, 2, 0);
    world.sprites.SetNeedFinishMagic(waiting);
    world.sprites.SetNeedFinishMagic(alsoWaiting);
    world.Step(true); // 1: both wait until frame 151
    ASSERT_TRUE(waiting->deleteLater && alsoWaiting->deleteLater);
    EXPECT_EQ(oldest->frameCounter, 1);
    world.sprites.FinishMagic(removed); // out of a walk: gone at once
    world.Step(true);
    EXPECT_EQ(oldest->frameCounter, 2);

    while (world.map.GetMapLevelFrames() < 151)
        world.Step(true); // 151: both waiting shows go inside the step's walk
    ASSERT_EQ(world.LiveShows(), 1);
    EXPECT_EQ(oldest->frameCounter, 151);
    Magic_Show_s* middle = world.Cast(31, 1, 2, 0);
    Magic_Show_s* newest = world.Cast(31, 1, 2, 0);
    world.Step(true);
    world.Step(true);
    EXPECT_EQ(oldest->frameCounter, 153);
    EXPECT_EQ(middle->frameCounter, 2);
    EXPECT_EQ(newest->frameCounter, 2);
}

TEST_F(MagicManagerTest, ShowsOffTheBlackScreenAndDuringTheNpcBirthPauseStandStill)
{
    world.GiveVisuals();
    Magic_Show_s* flight = world.Cast(30, 1, 2, 0);
    Magic_Show_s* timer = world.Cast(33, 1, 2, 0);
    world.map.State().m_heiPingFrame[1] = 1000; // an ultimate's black screen the casts are not on
    for (int step = 0; step < 3; ++step)
        world.Step(false);
    EXPECT_EQ(flight->frameCounter, 0);
    EXPECT_EQ(flight->moveOffset.x, 0);
    EXPECT_EQ(timer->completedPlays, 0);
    EXPECT_EQ(world.visuals[0]->steps, 0); // not animated either
    EXPECT_EQ(BallHits(), 0);

    // On the black screen the cast acts.
    flight->reference->onSuperHeiPing = true;
    world.Step(false);
    EXPECT_EQ(flight->frameCounter, 1);
    EXPECT_EQ(flight->moveOffset.x, 3);

    // The NPC-birth pause stops frames and flights, but a timer still counts its plays.
    world.map.State().m_heiPingFrame[1] = 0;
    world.map.npcBornPause = true;
    world.Step(false);
    world.Step(false);
    EXPECT_EQ(flight->frameCounter, 1);
    EXPECT_EQ(timer->completedPlays, 2);
    EXPECT_EQ(timer->frameCounter, 0);
    EXPECT_FALSE(timer->needFinish);
    world.map.npcBornPause = false;
    world.Step(false);
    EXPECT_EQ(timer->completedPlays, 3);
    EXPECT_TRUE(timer->needFinish);
}

TEST_F(MagicManagerTest, ATimerShowEndsAfterItsCycleOfActingSteps)
{
    Magic_Show_s* timer = world.Cast(33, 1, 2, 0);
    world.Step(true);
    world.Step(true);
    EXPECT_FALSE(timer->needFinish);
    world.Step(true);
    EXPECT_TRUE(timer->needFinish);
}

TEST_F(MagicManagerTest, AfterTheLevelEndsAFlightClosesInAtItsFlySpeed)
{
    world.GiveVisuals();
    target->SetX(100);
    Magic_Show_s* show = world.Cast(34, 1, 2, 3);
    ASSERT_EQ(show->flightFrames, 12); // (100 + 0) / 8
    world.map.State().m_levelEnd = true;
    for (int step = 1; step <= 12; ++step) {
        world.Step(false);
        ASSERT_EQ(show->moveOffset.x, 8 * step);
        ASSERT_EQ(BallHits(), 0);
    }
    world.Step(false); // 4 pixels left, nearer than 8
    EXPECT_EQ(BallHits(), 1);
    EXPECT_EQ(show->moveOffset.x, 96);

    // A show that hurts nobody arrives and ends without its owner's hit.
    world.map.State().m_levelEnd = false;
    world.calls.clear();
    Magic_Show_s* harmless = world.Cast(35, 1, 2, 3);
    world.Step(false);
    world.Step(false);
    EXPECT_EQ(BallHits(), 0);
    EXPECT_TRUE(harmless->needFinish);
}

TEST_F(MagicManagerTest, TheCurvePassesThroughItsEndsAndItsApex)
{
    struct Case {
        NPoint from;
        NPoint to;
        double r;
        NPoint expectedEnd; // the curve's end after a too-short span is widened
        double apexY;
    };
    const Case cases[] = {
        {NPoint(0, 0), NPoint(100, 0), 0.0, NPoint(100, 0), 100},
        {NPoint(0, 0), NPoint(1, 30), 0.5, NPoint(2, 30), 155},
        {NPoint(10, 0), NPoint(9, 0), 0.0, NPoint(8, 0), 100},
        {NPoint(-5, 20), NPoint(15, -30), 0.25, NPoint(15, -30), 132.5}, // singular when solved absolutely
        {NPoint(1000000, 7), NPoint(1000300, 9), 0.0, NPoint(1000300, 9), 109},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.x);
        Magic_Ref_s ref;
        ref.startPoint = c.from;
        ref.targetPoint = c.to;
        Magic_Show_s show;
        show.reference = &ref;
        InterfaceMagicManager::SetupBezier(&show, nullptr, c.r);
        show.reference = nullptr;
        auto y = [&](double x) {
            const double u = x - c.from.x;
            return c.from.y + show.curveA * u * u + show.curveB * u + show.curveC;
        };
        EXPECT_NEAR(y(c.from.x), c.from.y, 1e-3);
        EXPECT_NEAR(y((c.from.x + c.expectedEnd.x) / 2.0), c.apexY, 1e-2);
        EXPECT_NEAR(y(c.expectedEnd.x), c.expectedEnd.y, 1e-2);
    }

    // The target unit's body centre moves the cast's target point.
    Magic_Ref_s ref;
    ref.targetPoint = NPoint(50, 0);
    Magic_Show_s show;
    show.reference = &ref;
    target->bodyCentre = NPoint(0, 40);
    InterfaceMagicManager::SetupBezier(&show, target, 0.0);
    show.reference = nullptr;
    EXPECT_EQ(ref.targetPoint, NPoint(50, 40));
}

TEST_F(MagicManagerTest, ACurveFlightArrivesByItsFrameBudgetOnTheCurve)
{
    world.GiveVisuals();
    target->SetX(100);
    Magic_Show_s* show = world.Cast(36, 1, 2, 5);
    world.sprites.GetJitterRandom().Seed(7);
    for (int step = 1; step < 10; ++step) {
        world.Step(false);
        ASSERT_EQ(show->moveOffset.x, 10 * step);
        ASSERT_GT(show->moveOffset.y, 0); // above the straight line
    }
    world.Step(false);
    EXPECT_EQ(BallHits(), 1);
}

// A hit that finishes every show (a level end) inside the walk: the walk's successor is kept
// until the walk ends, then everything goes.
TEST_F(MagicManagerTest, AHitThatFinishesEveryShowInsideTheWalk)
{
    owner->onBallHit = [this] { world.sprites.FinishAllMagic(); };
    world.Cast(37, 1, 2, 0); // two flights of one cast, 3 and 6 frames
    world.Cast(31, 1, 2, 0);
    for (int step = 0; step < 3; ++step)
        world.Step(true);
    EXPECT_EQ(BallHits(), 1);
    EXPECT_EQ(world.LiveShows(), 0);
    EXPECT_EQ(world.RefsInUse(), 0u);
    EXPECT_EQ(world.ShowsInUse(), 0u);
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetLiveShowCount(), 0);
}

// The client places and orders the visual; headless does neither but animates alike.
TEST_F(MagicManagerTest, TheClientPlacesOrdersAndFlipsTheVisual)
{
    GCONST.CHARACTERZORDER = 1000;
    GCONST.CHARACTERLAYERNUMBER = 4;
    world.GiveVisuals();
    world.map.SetWndPos(NPoint(100, 10));
    owner->SetX(300);
    owner->SetY(50);
    owner->SetFloatOffset(NPoint(0, 7));
    owner->SetFacing(1);
    // 0x40 | 0x4 | 0x40000 (on the owner, in front of its row, with a trail) and 0x2 (behind
    // its row, at (0, 0)).
    world.Cast(39, 1, 2, 0);
    ASSERT_EQ(world.visuals.size(), 2u);
    testsupport::RecordingMagicVisual* onOwner = world.visuals[0];
    testsupport::RecordingMagicVisual* behind = world.visuals[1];
    world.Step(false);
    ASSERT_FALSE(onOwner->positions.empty());
    EXPECT_EQ(onOwner->positions.back(), NPoint(300 + 5 - 100, 57 - 10));
    EXPECT_EQ(onOwner->zorders, (std::vector<int>{1000 + 2 - 57 * 4 + 1}));
    EXPECT_TRUE(onOwner->IsFilppedX()); // the owner faces left
    EXPECT_EQ(behind->positions.back(), NPoint(0 - 100, -3 - 10));
    EXPECT_EQ(behind->zorders, (std::vector<int>{1000 + 2 - (-3) * 4 - 1}));
    EXPECT_EQ(onOwner->speeds, (std::vector<int>{0}));

    // Headless: no placement, no order, the same animation step.
    world.Step(true);
    EXPECT_EQ(onOwner->zorders.size(), 1u);
    EXPECT_EQ(onOwner->steps, 2);

    // Ended shows keep their secondary update on the client while they wait; a cast that asked
    // for its sheets to be released has them released when it goes.
    Magic_Show_s* head = world.sprites.GetMagicShowList();
    head->reference->releaseSheets = true;
    world.sprites.SetNeedFinishMagic(head);
    world.sprites.SetNeedFinishMagic(head->next);
    world.Step(false);
    world.Step(false);
    EXPECT_GE(onOwner->secondaryUpdates + behind->secondaryUpdates, 2);
    while (world.LiveShows() > 0)
        world.Step(false);
    EXPECT_EQ(testsupport::countCalls(world.calls, "RemoveUnusedPlist"), 1);
}

// ---------------------------------------------------------------- determinism

// One casting scenario: projectiles straight and on a curve, a cast whose visual raises hits at
// scripted animation steps, a chain of children, casts at different frames.
CallLog RunScenario(bool headless, bool withVisuals)
{
    MagicWorld w;
    w.LoadMagicText(kFile);
    GCONST.CURRENTFRAMEPERSECOND = 30;
    w.AddUnit(1, 0, 0, 0);
    w.AddUnit(2, 1, 200, 0);
    w.AddUnit(3, 1, 120, 40);
    if (withVisuals) {
        w.GiveVisuals();
        w.sprites.makeVisual = [inner = w.sprites.makeVisual](Magic_Show_s* show, Magic_Unit_s* unit) {
            auto* visual = static_cast<testsupport::RecordingMagicVisual*>(inner(show, unit));
            if (show->reference->magicId == 38) {
                visual->events[2] = {"hit"};
                visual->events[5] = {"hit", "complete"};
            }
            return visual;
        };
    }
    for (int frame = 0; frame < 60; ++frame) {
        if (frame == 0)
            w.Cast(30, 1, 2, 11);
        if (frame == 3)
            w.Cast(36, 1, 3, 12);
        if (frame == 7)
            w.Cast(37, 1, 2, 13);
        if (frame == 12)
            w.Cast(34, 1, 3, 15); // fly speed 8: its flight frames come from the distance
        if (frame == 9) {
            Magic_Show_s* s = w.Cast(38, 1, 2, 14);
            s->reference->targetIds = {2, 3};
        }
        w.Step(headless);
    }
    return w.calls;
}

TEST(MagicDeterminismTest, TheSameCastsHitTheSameUnitsOnTheSameFrames)
{
    const CallLog clientVisual = RunScenario(false, true);
    EXPECT_EQ(RunScenario(false, true), clientVisual);
    EXPECT_EQ(RunScenario(true, true), clientVisual);
    const CallLog headlessBare = RunScenario(true, false);
    EXPECT_EQ(RunScenario(true, false), headlessBare);
    EXPECT_EQ(RunScenario(false, false), headlessBare);

    // The projectiles hit the same units on the same frames with and without visuals (the hit
    // index is the cast's counter, which the visuals' own hits advance, so it is left out).
    auto balls = [](const CallLog& log) {
        CallLog out;
        for (const std::string& line : log)
            if (line.rfind("OnBallHitFrame", 0) == 0)
                out.push_back(line.substr(0, line.rfind(',')) + line.substr(line.find(')')));
        return out;
    };
    EXPECT_EQ(balls(clientVisual), balls(headlessBare));
    EXPECT_EQ(balls(headlessBare), (CallLog{"OnBallHitFrame(2,11)@4", "OnBallHitFrame(2,13)@10",
                                            "OnBallHitFrame(2,13)@13", "OnBallHitFrame(3,12)@13",
                                            "OnBallHitFrame(3,15)@32"}));
    // The visual's scripted hits on the cast at the target point: both units, twice.
    EXPECT_EQ(countCallsStartingWith(clientVisual, "OnEffectHitFrame("), 4);
    EXPECT_EQ(countCallsStartingWith(headlessBare, "OnEffectHitFrame("), 0);
}

} // namespace
