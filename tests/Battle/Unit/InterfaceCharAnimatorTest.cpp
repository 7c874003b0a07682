// The character animator: frame events queued per action and fired by the frame counter, the
// hand-over of marked events, the action-name table, and the dispatch of named track events to
// the unit's hit hooks.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "FakeCharacterWorld.h"
#include "CServerCharAnimator.h"

using namespace testsupport;

namespace {

// These ids come back as text in the event table: the attack show as "M500", the effect magic as
// "M700", the three skills as "B1101", "B1102" and "B1103". A value changed here has to be changed
// in those strings too.
constexpr int kHeroId = 101;
constexpr int kAttackSkill = 1101;
constexpr int kComboSkill = 1102;
constexpr int kUltimate = 1103;
constexpr int kAttackShow = 500;
constexpr int kEffectMagic = 700;

namespace Color = CharacterColorBits;

// Every test starts from one owner at (500, 300) and one enemy on side 1, 60 to its right. Tests
// drive the owner's animator directly or through DoAction, then read the result from the owner's
// colours and counters, the pending queue or the world's call log. GCONST and g_Config are global,
// so they are reset both before and after a test to keep values from leaking into the next one.
class InterfaceCharAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.MAPBLOCKWIDTH = 40;
        GCONST.MAPBLOCKHEIGHT = 30;
        CharBase hero;
        hero.m_id = kHeroId;
        hero.m_attackShow = kAttackShow;
        g_Config.PutCharBase(hero);
        SkillBase attack = EnemySkillRow(kAttackSkill);
        // Both lists have two entries, so there is still an entry at index 1 once a float or repel
        // event has moved the index from 0 to 1.
        attack.m_floatList = {{60, 6}, {40, 4}};
        attack.m_repelList = {{50, 5}, {30, 3}};
        g_Config.PutSkillBase(attack);
        g_Config.PutSkillBase(EnemySkillRow(kComboSkill));
        SkillBase ultimate = EnemySkillRow(kUltimate);
        ultimate.m_effectMagic = kEffectMagic;
        ultimate.m_blinkFrames = 3;
        g_Config.PutSkillBase(ultimate);
        // The assignment destroys any earlier world, which is what lets the event table call SetUp
        // again for each case. Pointers into the old world are dead after this line, so owner and
        // enemy are taken anew below.
        w = std::make_unique<FakeCharacterWorld>();
        w->OpenField("7");
        w->map.battleFieldFromCamera = false;

        owner = &w->AddUnit(1);
        owner->heroId = kHeroId;
        owner->SetXY(500, 300);
        // The order matters: plain attack frames use the first skill, a hero's numbered attack
        // frame the second, and effect starts and effect hits the third.
        owner->SetSkills(kAttackSkill, kComboSkill, kUltimate);
        enemy = &w->AddUnit(10);
        enemy->SetSide(1);
        enemy->SetOriginalSide(1);
        enemy->SetXY(560, 300);
    }
    void TearDown() override
    {
        // The world still exists while the globals are reset; it is destroyed later, with the
        // fixture object.
        g_Config.Reset();
        GCONST.Reset();
    }
    // Looks the animator up on each call, so it follows owner when SetUp replaces the world. A
    // reference kept across such a call would dangle.
    FakeCharAnimator& Animator() { return w->AnimatorOf(*owner); }

    // What a track event did, as one line: the after-hits buffs ("B<skill>/<index>"), the
    // magic cast ("M<magic>"), the black screen ("H"), a blink ("S"), the enemy's knock marks
    // ("F", "R"), shakes and foot effects.
    std::string Observe(size_t buffsBefore, size_t callsBefore)
    {
        // The caller passes the sizes both logs had before the event, so only what the event
        // appended is listed. The parts come in a fixed order, buffs, calls, then flags, so "M700
        // S" does not say that the cast came before the blink.
        std::string out;
        const auto& buffs = w->map.buffMgr.skillBuffs;
        for (size_t i = buffsBefore; i < buffs.size(); ++i)
            if (buffs[i].timing == EffectTrigger::kAfterHits)
                out += "B" + std::to_string(buffs[i].skill) + "/" + std::to_string(buffs[i].hitIndex) + " ";
        for (size_t i = callsBefore; i < w->calls.size(); ++i) {
            const std::string& call = w->calls[i];
            // The prefix "CreateMagic(" is 12 characters long, so the text from position 12 up to
            // the first comma is the first argument: "CreateMagic(500,..." gives "M500".
            if (call.rfind("CreateMagic(", 0) == 0)
                out += "M" + call.substr(12, call.find(',') - 12) + " ";
            else if (call.rfind("DealShock", 0) == 0 || call.rfind("OnFootEffect", 0) == 0)
                out += call + " ";
        }
        // The flags from here on are current state, not a log, so one set before the event would
        // show up as well. The caller has to start from a fresh world.
        if (owner->IsHeiPing())
            out += "H ";
        if (owner->IsShunYiing())
            out += "S ";
        if (enemy->IsHitedByFloating())
            out += "F ";
        if (enemy->IsHitedByRepeling())
            out += "R ";
        // Drops the trailing space; pop_back on an empty string would be undefined, hence the
        // test.
        if (!out.empty())
            out.pop_back();
        return out;
    }

    std::unique_ptr<FakeCharacterWorld> w;
    FakeCharacter* owner = nullptr;
    FakeCharacter* enemy = nullptr;
};

TEST_F(InterfaceCharAnimatorTest, TrackEventTable)
{
    struct Case {
        const char* name;
        bool hero;
        int32_t comboIndex;   // the owner's combo (multi-hit) index before the event
        bool handled;
        const char* observed;
        int32_t comboAfter;
        int32_t floatAfter;
        int32_t repelAfter;
    };
    // A numbered hit reports the combo index it found and then raises it: a hero's
    // "Event_attackframe2" at 4 gives "B1102/4" and leaves 5. Without hero status the same name
    // acts as the plain attack frame and leaves 4. In the shake names a missing or unreadable
    // number counts as 0, and one too large for 32 bits is held at 2147483647.
    const Case cases[] = {
        {"Event_attackframe", false, 0, true, "B1101/1", 0, 0, 0},
        {"Event_attackframe2", false, 4, true, "B1101/1", 4, 0, 0},
        {"Event_attackframe2", true, 4, true, "B1102/4", 5, 0, 0},
        {"Event_attackframe", true, 4, true, "B1101/1", 4, 0, 0},
        {"Event_attackball", false, 0, true, "M500", 0, 0, 0},
        {"Event_attackball1", true, 2, true, "M500", 3, 0, 0},
        // Both names: the earlier rule (the ball) wins.
        {"Event_attackball_Event_effecthit", false, 0, true, "M500", 0, 0, 0},
        {"Event_effectstart", false, 0, true, "M700", 0, 0, 0},
        {"Event_effecthit", true, 3, true, "B1103/1", 3, 0, 0},
        {"Event_effecthit3", false, 2, true, "B1103/2", 3, 0, 0},
        {"Event_foot1", false, 0, true, "OnFootEffect(1)", 0, 0, 0},
        {"Event_stop1", false, 0, true, "H", 0, 0, 0},
        {"Event_float", false, 0, true, "F", 0, 1, 0},
        {"Event_repel", false, 0, true, "R", 0, 0, 1},
        {"Event_teleportstart", false, 0, true, "M700 S", 0, 0, 0},
        {"Event_restore", false, 0, true, "", 0, 0, 0},
        {"Event_shake30-5", false, 0, true, "DealShock(30,5)", 0, 0, 0},
        {"Event_shake7", false, 0, true, "DealShock(7,0)", 0, 0, 0},
        {"Event_shake", false, 0, true, "DealShock(0,0)", 0, 0, 0},
        {"hit_Event_shake12-3", false, 0, true, "DealShock(12,3)", 0, 0, 0},
        {"Event_shakeab-x", false, 0, true, "DealShock(0,0)", 0, 0, 0},
        {"Event_shake99999999999-2", false, 0, true, "DealShock(2147483647,2)", 0, 0, 0},
        {"music_12", false, 0, false, "", 0, 0, 0},
        {"", false, 0, false, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Runs on top of the call the test framework already made. Without a new world per case,
        // the black screen of "Event_stop1" would add an "H" to the rows after it, and combo and
        // knock indices would carry over.
        SetUp();
        owner->SetBeHero(c.hero);
        // The attack is running and has hit the enemy, as the knock-ups expect.
        owner->SetActionNumber(ActionNumber::kAttack);
        owner->AddActionHitTarget(10);
        for (int32_t i = 0; i < c.comboIndex; ++i)
            owner->TakeComboIndex();
        // Both sizes are taken after the preparation, so nothing logged while setting up counts as
        // the event's work.
        const size_t buffs = w->map.buffMgr.skillBuffs.size();
        const size_t calls = w->calls.size();
        EXPECT_EQ(Animator().OnTrackEvent(0, c.name), c.handled) << c.name;
        EXPECT_EQ(Observe(buffs, calls), c.observed) << c.name;
        EXPECT_EQ(owner->GetComboIndex(), c.comboAfter) << c.name;
        EXPECT_EQ(owner->GetFloatIndex(), c.floatAfter) << c.name;
        EXPECT_EQ(owner->GetRepelIndex(), c.repelAfter) << c.name;
    }
}

TEST_F(InterfaceCharAnimatorTest, AttackFrameForgetsTheAttacksTargetsAndEffectHitTheActionsHits)
{
    owner->SetActionNumber(ActionNumber::kAttack);
    // No unit has the id 99, so it can only be a leftover. If the event merely added its targets,
    // 99 would still be in the set next to the enemy's 10.
    owner->MarkLastAttackTarget(99);
    Animator().OnTrackEvent(0, "Event_attackframe");
    EXPECT_EQ(owner->GetLastAttackTargets().count(99), 0u);
    EXPECT_EQ(owner->GetLastAttackTargets().count(10), 1u);

    // The same check for the other set: the effect hit empties the action's hit targets before it
    // enters the enemy again.
    owner->AddActionHitTarget(99);
    Animator().OnTrackEvent(0, "Event_effecthit");
    EXPECT_EQ(owner->GetActionHitTargets().count(99), 0u);
    EXPECT_EQ(owner->GetActionHitTargets().count(10), 1u);
}

TEST_F(InterfaceCharAnimatorTest, WithoutOwnerNothingIsHandled)
{
    CallLog log;
    // The orphan writes to its own log, so the empty check below sees only its calls and not those
    // of the fixture's world.
    FakeCharAnimator orphan(nullptr, log, &w->map);
    EXPECT_FALSE(orphan.OnTrackEvent(0, "Event_attackframe"));
    EXPECT_FALSE(orphan.OnTrackEvent(0, "Event_shake3-4"));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(orphan.IsHeiPing());
    EXPECT_EQ(orphan.GetBattelPosition(), NPoint());
    orphan.AddEvent(5, 1, 95, "e");
    // Starting an action needs no owner: the event is queued as usual, and the step that follows
    // must take it out of the queue without touching a character.
    EXPECT_EQ(orphan.SetAnimation(5, false), 1);
    orphan.UpdateAnimation(0, false, 1); // an event without owner goes nowhere
    EXPECT_TRUE(orphan.GetPendingEvents().empty());
}

TEST_F(InterfaceCharAnimatorTest, ActionNamesAndActionsOutsideTheTable)
{
    // The position in this list is the action number, and several actions share a clip: 12 plays
    // "stand" like 1, while 13 and 14 play "hit" like 4.
    const char* expected[16] = {"none",    "stand",   "run",     "win",    "hit",   "attack", "attack1", "attack2",
                                "attack3", "attack4", "attack5", "skill1", "stand", "hit",    "hit",     "hit2"};
    for (int32_t action = 0; action < 16; ++action)
        EXPECT_STREQ(InterfaceCharAnimator::GetActionAnimationName(action), expected[action]) << action;
    EXPECT_EQ(InterfaceCharAnimator::GetActionAnimationName(16), nullptr);
    EXPECT_EQ(InterfaceCharAnimator::GetActionAnimationName(-1), nullptr);

    FakeCharAnimator& animator = Animator();
    animator.AddEvent(1, 2, 95, "queued");
    ASSERT_EQ(animator.SetAnimation(1, false), 1);
    // The number just past the table, a negative one and a distant one. The refusal has to come
    // before any state changes, so action 1 keeps both its place and its queued event.
    for (int32_t action : {16, -1, 1000}) {
        EXPECT_EQ(animator.SetAnimation(action, false), 0) << action;
        EXPECT_EQ(animator.GetCurAction(), 1) << "nothing played for " << action;
        EXPECT_EQ(animator.GetPendingEvents().size(), 1u) << "the queue stays for " << action;
    }
    EXPECT_EQ(animator.played, (std::vector<std::string>{"stand"}));
}

TEST_F(InterfaceCharAnimatorTest, EventsFireOnceAtTheirFrameInRegistrationOrder)
{
    FakeCharAnimator& animator = Animator();
    animator.AddEvent(5, 1, 95, "hide");
    animator.AddEvent(5, 3, 96, "show");
    animator.AddEvent(5, 0, 95, "frame zero"); // the counter is raised before the test: never fires
    ASSERT_EQ(animator.GetEventTable().at(5).size(), 3u);
    EXPECT_EQ(animator.GetEventTable().at(5)[0].name, "hide");
    EXPECT_EQ(animator.GetEventTable().at(5)[1].name, "show");

    ASSERT_EQ(animator.SetAnimation(5, false), 1);
    EXPECT_EQ(animator.GetFrameCounter(), 0);
    EXPECT_FALSE(owner->HasColor(Color::kHidden));
    animator.UpdateAnimation(0, false, 1);
    EXPECT_TRUE(owner->HasColor(Color::kHidden)) << "frame 1";
    ASSERT_EQ(animator.GetPendingEvents().size(), 2u);
    EXPECT_TRUE(animator.GetPendingEvents()[0].marked) << "the kind-95 event marks the kind-96 one";
    animator.UpdateAnimation(0, false, 4); // one step whatever the frame count
    EXPECT_TRUE(owner->HasColor(Color::kHidden)) << "frame 2";
    // The counter has gone 1, 2, 3 over the three steps, which shows that the frame count of 4
    // above moved it by one only.
    animator.UpdateAnimation(0, false, 1);
    EXPECT_FALSE(owner->HasColor(Color::kHidden)) << "frame 3";
    // The colour is put back by hand so that a second firing of "show" would be seen as its
    // removal.
    owner->GetBodyColor().AddColor(Color::kHidden);
    for (int i = 0; i < 5; ++i)
        animator.UpdateAnimation(0, false, 1);
    EXPECT_TRUE(owner->HasColor(Color::kHidden)) << "the frame-3 event fired once only";
    EXPECT_EQ(animator.GetPendingEvents().size(), 1u) << "only the frame-0 event is left";
}

// The due events leave the queue and the rest keep their order; the same action started again
// queues its own events afresh, whatever earlier steps left in the animator's buffers.
TEST_F(InterfaceCharAnimatorTest, DueEventsLeaveTheQueueAndTheRestKeepTheirOrder)
{
    FakeCharAnimator& animator = Animator();
    // Each name gives the order of registration by its letter and the due frame by its digit: "c2"
    // is third in and due at frame 2.
    const char* const names[] = {"a2", "b1", "c2", "d3", "e1", "f2"};
    const int32_t frames[] = {2, 1, 2, 3, 1, 2};
    for (int i = 0; i < 6; ++i)
        animator.AddEvent(5, frames[i], 0, names[i]);
    auto pendingNames = [&animator]() {
        std::string out;
        for (const EventData& event : animator.GetPendingEvents())
            out += event.name + " ";
        return out;
    };
    // Round 0 plays the queue to its end, round 1 stops with four events left, and round 2 must
    // still begin with exactly six, neither missing any nor keeping the old four.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(animator.SetAnimation(5, false), 1);
        EXPECT_EQ(pendingNames(), "a2 b1 c2 d3 e1 f2 ") << "round " << round;
        animator.UpdateAnimation(0, false, 1);
        EXPECT_EQ(pendingNames(), "a2 c2 d3 f2 ") << "round " << round;
        if (round == 1)
            continue; // the next start takes over a half-played queue
        animator.UpdateAnimation(0, false, 1);
        EXPECT_EQ(pendingNames(), "d3 ") << "round " << round;
        animator.UpdateAnimation(0, false, 1);
        EXPECT_EQ(pendingNames(), "") << "round " << round;
    }
    for (const EventData& event : animator.GetEventTable().at(5))
        EXPECT_FALSE(event.marked) << "the registered events are never touched";
    // An action without events, started after ones with events, queues nothing.
    for (int round = 0; round < 2; ++round) {
        // Action 5 fills the queue with six events, and action 4 has none registered, so its start
        // must leave the queue empty. The second round repeats this with buffers already used.
        ASSERT_EQ(animator.SetAnimation(5, false), 1);
        ASSERT_EQ(animator.SetAnimation(4, false), 1);
        EXPECT_EQ(pendingNames(), "") << "round " << round;
    }
}

TEST_F(InterfaceCharAnimatorTest, ClearEventDataHandsOverOnlyMarkedEvents)
{
    FakeCharAnimator& animator = Animator();
    animator.AddEvent(5, 9, 96, "show");
    ASSERT_EQ(animator.SetAnimation(5, false), 1);
    // Set by hand, since no kind-95 event has run. If the hand-over fired the unmarked "show",
    // this colour would be gone.
    owner->GetBodyColor().AddColor(Color::kHidden);
    animator.clearEventData();
    EXPECT_TRUE(owner->HasColor(Color::kHidden)) << "an unmarked event is dropped unseen";
    EXPECT_TRUE(animator.GetPendingEvents().empty());
    owner->GetBodyColor().RemoveColor(Color::kHidden);

    // Moves on to action 6, because action 5 still has its lone "show" registered.
    animator.AddEvent(6, 1, 95, "hide");
    animator.AddEvent(6, 9, 96, "show");
    ASSERT_EQ(animator.SetAnimation(6, false), 1);
    // Frame 1 fires "hide", which marks "show". Frame 9 is never reached, so only clearEventData
    // can take the colour away again.
    animator.UpdateAnimation(0, false, 1);
    ASSERT_TRUE(owner->HasColor(Color::kHidden));
    animator.clearEventData();
    EXPECT_FALSE(owner->HasColor(Color::kHidden)) << "the marked event ends what its action began";
    EXPECT_TRUE(animator.GetPendingEvents().empty());
}

// A new action always drops the events of the action it replaces, with or without events of
// its own, in every animator: an interrupted attack's frames must not fire during the hit that
// interrupted it.
TEST_F(InterfaceCharAnimatorTest, ANewActionWithoutEventsDropsTheOldOnesInBothAnimators)
{
    // The headless animator over a model without a timeline: it still starts every action.
    CServerCharAnimator headless(owner, "nomodel", 0);
    FakeCharAnimator& fake = Animator();
    // The casts give both entries the single pointer type a braced list needs, and the same calls
    // then run through the shared base.
    for (InterfaceCharAnimator* animator : {static_cast<InterfaceCharAnimator*>(&fake),
                                            static_cast<InterfaceCharAnimator*>(&headless)}) {
        animator->AddEvent(5, 2, 95, "hide");
        ASSERT_EQ(animator->SetAnimation(5, false), 1);
        ASSERT_EQ(animator->GetPendingEvents().size(), 1u);
        ASSERT_EQ(animator->SetAnimation(4, false), 1);
        EXPECT_TRUE(animator->GetPendingEvents().empty());
        EXPECT_EQ(animator->GetCurAction(), 4);
        // Three steps go past frame 2, where the dropped "hide" would have fired. Both animators
        // have the same owner, so a colour left by the first would also spoil the second pass.
        for (int i = 0; i < 3; ++i)
            animator->UpdateAnimation(0, false, 1);
        EXPECT_FALSE(animator->GetOwner()->HasColor(Color::kHidden));
    }
}

TEST_F(InterfaceCharAnimatorTest, ARefusedActionKeepsTheQueuedEvents)
{
    owner->realActions = true;
    FakeCharAnimator& animator = Animator();
    animator.AddEvent(ActionNumber::kAttack, 3, 95, "hide");
    animator.AddEvent(ActionNumber::kAttack, 9, 96, "show");
    ASSERT_NE(owner->DoAction(ActionNumber::kAttack, false, false), 0);
    ASSERT_EQ(animator.GetPendingEvents().size(), 2u);

    EXPECT_EQ(owner->DoAction(ActionNumber::kMove, false, false), 0) << "refused by priority";
    EXPECT_EQ(animator.GetPendingEvents().size(), 2u);
    animator.animationAnswer = 0;
    EXPECT_EQ(owner->DoAction(ActionNumber::kUltimate, false, false), 0) << "refused by the animator";
    EXPECT_EQ(animator.GetPendingEvents().size(), 2u);
    // The third step fires "hide", which also marks the "show" waiting for frame 9. The hand-over
    // checked at the end depends on that mark.
    for (int i = 0; i < 3; ++i)
        animator.UpdateAnimation(0, false, 1);
    EXPECT_TRUE(owner->HasColor(Color::kHidden)) << "the running attack's event still fires";

    animator.animationAnswer = 1;
    // No events are registered for the ultimate, so the empty queue shows that the attack's
    // remaining event has left it.
    ASSERT_NE(owner->DoAction(ActionNumber::kUltimate, false, false), 0);
    EXPECT_TRUE(animator.GetPendingEvents().empty());
    EXPECT_FALSE(owner->HasColor(Color::kHidden)) << "the accepted action handed the marked event over";
}

TEST_F(InterfaceCharAnimatorTest, OwnerForwarding)
{
    FakeCharAnimator& animator = Animator();
    EXPECT_EQ(animator.GetBattelPosition(), NPoint(500, 300));
    EXPECT_FALSE(animator.IsHeiPing());
    owner->SetHeiPingFlag(true);
    EXPECT_TRUE(animator.IsHeiPing());
    // The mound's delete frame is on the level counter, which runs behind the logic counter.
    w->map.State().m_logicFrames = 77;
    // The two counters get different values so that reading the wrong one would give 77 instead of
    // 40.
    w->map.State().m_levelFrames = 40;
    animator.OnReliveFinish();
    EXPECT_EQ(owner->GetMoundDeleteFrame(), 40u);
    owner->SetActionNumber(ActionNumber::kAttack);
    // Finishing moves the running attack to the previous action and leaves none as the current
    // one.
    animator.OnFinishCurAction();
    EXPECT_TRUE(owner->IsActioning(ActionNumber::kNone));
    EXPECT_EQ(owner->GetPreAction().m_wAction, ActionNumber::kAttack);
}

} // namespace
