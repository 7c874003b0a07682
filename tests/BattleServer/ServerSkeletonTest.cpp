// Skeleton-event sidecars and the headless skeletons: the reader and its cache, the timeline
// clock, the skeletons' listeners (a restart from a completion listener included) and the
// headless animator's frame events. Sidecars are written by the fixture writer into a folder on
// the file search path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "CServerCharAnimator.h"
#include "CServerCharSkeleton.h"
#include "CServerLogicSkeleton.h"
#include "CServerMagicSkeleton.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"
#include "CServerProxyAnimation.h"
#include "ConstConfig.h"
#include "FakeCharacterWorld.h"
#include "FileUtils.h"
#include "Log.h"
#include "SidecarWriter.h"
#include "SpineMetaData.h"
#include "TempDir.h"

using namespace testsupport;

namespace {

class ServerSkeletonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CServerProxyAnimation::ClearMetaData();
        platform::FileUtils::GetInstance().reset();
        platform::FileUtils::GetInstance().setSearchPaths({dir.path()});
        GCONST.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
    }
    void TearDown() override
    {
        CServerProxyAnimation::ClearMetaData();
        platform::FileUtils::GetInstance().reset();
        GCONST.Reset();
    }
    // The sample attack timeline: an attack frame at 0, the end at 3; "stand" has no event.
    static SidecarWriter AttackAndStand()
    {
        SidecarWriter w;
        w.animation("attack").event(0, "Event_attackframe").event(3, "ZREND123");
        w.animation("stand");
        return w;
    }
    void Write(const std::string& relative, const std::vector<unsigned char>& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(dir.file(relative)).parent_path());
        std::FILE* f = std::fopen(dir.file(relative).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    TempDir dir;
};

// A skeleton that records what its timeline fires.
class RecordingSkeleton : public CServerLogicSkeleton {
public:
    using CServerLogicSkeleton::CServerLogicSkeleton;
    void OnTrackComplete(int32_t, int32_t) override
    {
        log.push_back("complete");
        if (!restartWith.empty()) {
            const std::string next = restartWith;
            restartWith.clear();
            setAnimation(0, next, false);
        }
    }
    bool OnTrackEvent(int32_t, const std::string& name) override
    {
        log.push_back(name);
        return true;
    }
    std::vector<std::string> log;
    std::string restartWith; // the completion listener starts this animation
};

TEST_F(ServerSkeletonTest, ReaderGivesEveryAnimationsFramesInFileOrder)
{
    SidecarWriter w = AttackAndStand();
    w.animation("attack").event(2, "Event_effecthit").event(2, "Event_shake3-4"); // replaces the first
    SpineMetaData data;
    std::string error;
    const std::vector<unsigned char> bytes = w.bytes();
    ASSERT_TRUE(SpineMetaData::Parse(bytes.data(), bytes.size(), data, error)) << error;
    ASSERT_EQ(data.animations.size(), 2u);
    const SpineMetaData::FrameEvents expected = {{2, {"Event_effecthit", "Event_shake3-4"}}};
    EXPECT_EQ(data.animations.at("attack"), expected);
    EXPECT_TRUE(data.animations.at("stand").empty());

    // Names fill their whole field without a NUL.
    SidecarWriter full;
    full.animation(std::string(32, 'a')).event(1, std::string(64, 'e'));
    const std::vector<unsigned char> fullBytes = full.bytes();
    ASSERT_TRUE(SpineMetaData::Parse(fullBytes.data(), fullBytes.size(), data, error)) << error;
    EXPECT_EQ(data.animations.at(std::string(32, 'a')).at(1).at(0), std::string(64, 'e'));
}

TEST_F(ServerSkeletonTest, CacheReadsEachSidecarOnce)
{
    Write("PXBody/m/m.metadata", AttackAndStand().bytes());
    const SpineMetaData* first = CServerProxyAnimation::GetMetaData("PXBody/m/m.metadata");
    ASSERT_NE(first, nullptr);
    // Gone from the disk, still answered from the cache.
    std::filesystem::remove(dir.file("PXBody/m/m.metadata"));
    EXPECT_EQ(CServerProxyAnimation::GetMetaData("PXBody/m/m.metadata"), first);
    CServerProxyAnimation::ClearMetaData();
    EXPECT_EQ(CServerProxyAnimation::GetMetaData("PXBody/m/m.metadata"), nullptr);
    EXPECT_EQ(CServerProxyAnimation::GetMetaDataCount(), 0u);
}

TEST_F(ServerSkeletonTest, CorruptSidecarsCacheNothingAndGiveNoSkeletonTimeline)
{
    const std::vector<unsigned char> good = AttackAndStand().bytes();
    std::vector<std::vector<unsigned char>> bad;
    for (size_t cut : {size_t(1), size_t(31), size_t(35), size_t(36), size_t(50), size_t(67), size_t(72),
                       size_t(100), size_t(140), good.size() - 1})
        bad.emplace_back(good.begin(), good.begin() + cut);
    bad.push_back(AttackAndStand().bytes(0xFFFFFFFFLL)); // N = -1
    bad.push_back(AttackAndStand().bytes(1000000));     // N = 1e6
    std::vector<unsigned char> hugeEvents = AttackAndStand().bytes();
    hugeEvents[32 + 4 + 32] = 0xFF; // M of the first animation: 0x7FFFFFFF-ish garbage
    hugeEvents[32 + 4 + 32 + 3] = 0x7F;
    bad.push_back(hugeEvents);

    platform::ScopedLogCapture log;
    for (size_t i = 0; i < bad.size(); ++i) {
        const std::string path = "PXBody/bad" + std::to_string(i) + "/bad.metadata";
        Write(path, bad[i]);
        EXPECT_EQ(CServerProxyAnimation::GetMetaData(path), nullptr) << "case " << i;
    }
    EXPECT_EQ(CServerProxyAnimation::GetMetaDataCount(), 0u);
    EXPECT_NE(log.text().find("refused timeline"), std::string::npos);

    // A skeleton over a refused sidecar has no timeline and plays nothing, without crashing.
    CServerLogicSkeleton skeleton("PXBody/bad0/bad.skel", "PXBody/bad0/bad.atlas", 1.0f);
    EXPECT_EQ(skeleton.GetProxy(), nullptr);
    EXPECT_FALSE(skeleton.setAnimation(0, "attack", false));
    skeleton.UpdateAnimation(0);
}

// Every record is counted, so a file cut at any byte short of its end is refused whole, and
// the parse leaves no half-read animation behind.
TEST_F(ServerSkeletonTest, EveryTruncationOfASidecarIsRefused)
{
    const std::vector<unsigned char> good = AttackAndStand().bytes();
    for (size_t cut = 0; cut < good.size(); ++cut) {
        const std::vector<unsigned char> part(good.begin(), good.begin() + cut);
        SpineMetaData data;
        data.animations["stale"];
        std::string error;
        EXPECT_FALSE(SpineMetaData::Parse(part.data(), part.size(), data, error)) << "cut at " << cut;
        EXPECT_TRUE(data.animations.empty()) << "cut at " << cut;
        EXPECT_FALSE(error.empty()) << "cut at " << cut;
    }
}

TEST_F(ServerSkeletonTest, SidecarPathEndsAtTheFirstSkel)
{
    EXPECT_EQ(CServerProxyAnimation::SidecarPathOf("PXBody/a/a.skel"), "PXBody/a/a.metadata");
    EXPECT_EQ(CServerProxyAnimation::SidecarPathOf("PXMagic/x.skel.skel"), "PXMagic/x.metadata");
    EXPECT_EQ(CServerCharSkeleton::SkelPathOf("guanyu", 0), "PXBody/guanyu/guanyu.skel");
    EXPECT_EQ(CServerCharSkeleton::SkelPathOf("guanyu", 7), "PXBody/guanyu007/guanyu007.skel");
    EXPECT_EQ(CServerCharSkeleton::AtlasPathOf("guanyu", 7), "PXBody/guanyu007/guanyu007.atlas");
    // No silent cut at 63 characters.
    const std::string longModel(60, 'm');
    EXPECT_EQ(CServerCharSkeleton::SkelPathOf(longModel, 0), "PXBody/" + longModel + "/" + longModel + ".skel");
}

// A skeleton finds the sidecar of the same name rules, one path after another.
TEST_F(ServerSkeletonTest, SkeletonsFindTheirSidecarsByThoseRules)
{
    const std::string longName(80, 'n');
    Write("PXMagic/x.metadata", AttackAndStand().bytes());
    Write("PXBody/" + longName + "/" + longName + ".metadata", AttackAndStand().bytes());
    Write("PXBody/q/q.metadata", AttackAndStand().bytes());
    struct Case {
        std::string skelPath;
        bool found;
    };
    const Case cases[] = {
        {"PXBody/" + longName + "/" + longName + ".skel", true},
        {"PXMagic/x.skel.skel", true},
        {"PXBody/q/q", true}, // no ".skel": the whole path, then ".metadata"
        {"PXBody/q/q.skel", true},
        {"PXMagic/y.skel", false},
        {"PXMagic/x.skel", true},
    };
    for (const Case& c : cases) {
        CServerLogicSkeleton skeleton(c.skelPath, "", 1.0f);
        EXPECT_EQ(skeleton.GetProxy() != nullptr, c.found) << c.skelPath;
        EXPECT_EQ(skeleton.GetSkelPath(), c.skelPath);
        // A path handed over (moved) finds the same.
        CServerLogicSkeleton handedOver(std::string(c.skelPath), "", 1.0f);
        EXPECT_EQ(handedOver.GetProxy() != nullptr, c.found) << c.skelPath;
        EXPECT_EQ(handedOver.GetSkelPath(), c.skelPath);
        EXPECT_EQ(CServerProxyAnimation::createWithFile(c.skelPath, "", 1.0f) != nullptr, c.found) << c.skelPath;
    }
    EXPECT_EQ(CServerProxyAnimation::GetMetaDataCount(), 3u);
}

struct ClockCase {
    const char* name;
    int32_t speed;             // deviation from normal, ten-thousandths
    std::vector<int32_t> frames; // current frame after each update
    int completeOnUpdate;      // 1-based
};

class ServerSkeletonClockTest : public ServerSkeletonTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ServerSkeletonClockTest, EventsFireOnTheUpdateAfterTheClockReachesThem)
{
    const ClockCase& c = GetParam();
    Write("PXBody/m/m.metadata", AttackAndStand().bytes());
    RecordingSkeleton skeleton("PXBody/m/m.skel", "PXBody/m/m.atlas", 1.0f);
    ASSERT_TRUE(skeleton.setAnimation(0, "attack", false));
    int completedOn = 0;
    for (size_t update = 1; update <= c.frames.size(); ++update) {
        skeleton.UpdateAnimation(c.speed);
        EXPECT_EQ(skeleton.GetProxy()->GetCurrentFrame(), c.frames[update - 1]) << "update " << update;
        if (update == 1) {
            EXPECT_EQ(skeleton.log, std::vector<std::string>{"Event_attackframe"});
        }
        if (completedOn == 0 && !skeleton.log.empty() && skeleton.log.back() == "complete")
            completedOn = static_cast<int>(update);
    }
    EXPECT_EQ(completedOn, c.completeOnUpdate);
    // The end fired once; a timeline never repeats.
    EXPECT_EQ(std::count(skeleton.log.begin(), skeleton.log.end(), "complete"), 1);
}

const ClockCase kClockCases[] = {
    {"Normal", 0, {1, 2, 3, 4, 5}, 4},
    {"HalfFaster", 5000, {1, 3, 4, 6}, 3},
    {"RoundedDownToAThousand", 5999, {1, 3, 4, 6}, 3},
    {"NegativeRoundsTowardMinusInfinity", -500, {0, 1, 2, 3, 4, 5}, 5},
};

INSTANTIATE_TEST_SUITE_P(Speeds, ServerSkeletonClockTest, ::testing::ValuesIn(kClockCases),
                         [](const ::testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

// The time handed to update follows every change of the speed and of the frame rate.
TEST_F(ServerSkeletonTest, StepTimeFollowsSpeedAndFrameRate)
{
    class TimedSkeleton : public CServerLogicSkeleton {
    public:
        using CServerLogicSkeleton::CServerLogicSkeleton;
        void update(float dt, int32_t speed) override
        {
            times.push_back(dt);
            speeds.push_back(speed);
        }
        std::vector<float> times;
        std::vector<int32_t> speeds;
    };
    struct Step {
        int32_t speed;
        uint8_t fps;
        int32_t timelineSpeed;
        float dt;
    };
    const Step steps[] = {
        {0, 30, 10000, static_cast<float>(10000.0 * (1.0 / 30) / 10000.0)},
        {0, 30, 10000, static_cast<float>(10000.0 * (1.0 / 30) / 10000.0)},
        {5000, 30, 15000, static_cast<float>(15000.0 * (1.0 / 30) / 10000.0)},
        {5000, 20, 15000, static_cast<float>(15000.0 * (1.0 / 20) / 10000.0)},
        {0, 20, 10000, static_cast<float>(10000.0 * (1.0 / 20) / 10000.0)},
        {-20000, 20, -10000, static_cast<float>(-10000.0 * (1.0 / 20) / 10000.0)},
        {-500, 20, 9000, static_cast<float>(9000.0 * (1.0 / 20) / 10000.0)},
        {-1, 20, 9000, static_cast<float>(9000.0 * (1.0 / 20) / 10000.0)},
        {5999, 20, 15000, static_cast<float>(15000.0 * (1.0 / 20) / 10000.0)},
        {5000, 20, 15000, static_cast<float>(15000.0 * (1.0 / 20) / 10000.0)},
        {INT32_MAX, 20, INT32_MAX, static_cast<float>(2147493000.0 * (1.0 / 20) / 10000.0)},
        {INT32_MAX, 20, INT32_MAX, static_cast<float>(2147493000.0 * (1.0 / 20) / 10000.0)},
        {0, 20, 10000, static_cast<float>(10000.0 * (1.0 / 20) / 10000.0)},
        {0, 0, 10000, 0.0f},
        {0, 0, 10000, 0.0f},
    };
    TimedSkeleton skeleton("PXBody/none/none.skel", "PXBody/none/none.atlas", 1.0f);
    for (const Step& step : steps) {
        GCONST.CURRENTFRAMEPERSECOND = step.fps;
        skeleton.UpdateAnimation(step.speed);
    }
    ASSERT_EQ(skeleton.times.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(skeleton.times[i], steps[i].dt) << "step " << i;
        EXPECT_EQ(skeleton.speeds[i], steps[i].timelineSpeed) << "step " << i;
    }
}

TEST_F(ServerSkeletonTest, MissingAnimationFailsAndSetsNoListener)
{
    Write("PXBody/m/m.metadata", AttackAndStand().bytes());
    CServerLogicSkeleton skeleton("PXBody/m/m.skel", "PXBody/m/m.atlas", 1.0f);
    ASSERT_NE(skeleton.GetProxy(), nullptr);
    EXPECT_FALSE(skeleton.setAnimation(0, "missing", false));
    EXPECT_FALSE(skeleton.GetProxy()->HasListeners());
    EXPECT_EQ(skeleton.GetProxy()->GetCurrentAnimation(), "missing");
    EXPECT_TRUE(skeleton.setAnimation(0, "stand", true));
    EXPECT_TRUE(skeleton.GetProxy()->HasListeners());

    // A model without a sidecar: no proxy, and starting an animation is refused, not a crash.
    EXPECT_EQ(CServerProxyAnimation::createWithFile("PXBody/none/none.skel", "", 1.0f), nullptr);
    CServerLogicSkeleton bare("PXBody/none/none.skel", "PXBody/none/none.atlas", 1.0f);
    EXPECT_FALSE(bare.setAnimation(0, "attack", false));
    bare.update(0.1f, 10000);
}

TEST_F(ServerSkeletonTest, RestartFromTheCompletionListenerStartsCleanly)
{
    SidecarWriter w;
    // The end and a later event on the same frame: the later one belongs to the old animation.
    w.animation("attack").event(0, "ZREND123").event(0, "Event_attackframe").event(1, "Event_float");
    w.animation("next").event(0, "Event_effecthit").event(1, "Event_repel");
    Write("PXBody/m/m.metadata", w.bytes());
    RecordingSkeleton skeleton("PXBody/m/m.skel", "PXBody/m/m.atlas", 1.0f);
    ASSERT_TRUE(skeleton.setAnimation(0, "attack", false));
    skeleton.restartWith = "next";
    skeleton.UpdateAnimation(0);
    EXPECT_EQ(skeleton.log, std::vector<std::string>{"complete"});
    EXPECT_EQ(skeleton.GetProxy()->GetCurrentAnimation(), "next");
    EXPECT_EQ(skeleton.GetProxy()->GetCurrentFrame(), 0);
    skeleton.UpdateAnimation(0);
    skeleton.UpdateAnimation(0);
    EXPECT_EQ(skeleton.log, (std::vector<std::string>{"complete", "Event_effecthit", "Event_repel"}));
}

// The timeline remembers where the last step stopped: frames the clock jumped over still fire
// (on the next step, in order), frames before 0 never do, and a new start replays from frame 0.
TEST_F(ServerSkeletonTest, SkippedFramesFireInOrderAndARestartReplaysTheTimeline)
{
    SidecarWriter w;
    w.animation("walk").event(-1, "Event_before").event(1, "Event_a").event(2, "Event_b").event(2, "Event_c")
        .event(4, "Event_d");
    w.animation("stand").event(0, "Event_stand");
    Write("PXBody/m/m.metadata", w.bytes());
    RecordingSkeleton skeleton("PXBody/m/m.skel", "PXBody/m/m.atlas", 1.0f);
    ASSERT_TRUE(skeleton.setAnimation(0, "walk", false));
    const int32_t doubleSpeed = 10000; // two frames a step
    skeleton.UpdateAnimation(doubleSpeed);
    EXPECT_TRUE(skeleton.log.empty()) << "frame 0 has no event and -1 never fires";
    EXPECT_EQ(skeleton.GetProxy()->GetCurrentFrame(), 2);
    skeleton.UpdateAnimation(doubleSpeed);
    EXPECT_EQ(skeleton.log, (std::vector<std::string>{"Event_a", "Event_b", "Event_c"}));
    EXPECT_EQ(skeleton.GetProxy()->GetLastFiredFrame(), 2);
    skeleton.UpdateAnimation(doubleSpeed);
    skeleton.UpdateAnimation(doubleSpeed);
    EXPECT_EQ(skeleton.log, (std::vector<std::string>{"Event_a", "Event_b", "Event_c", "Event_d"}));

    // Another animation and back: each starts from its own frame 0.
    skeleton.log.clear();
    ASSERT_TRUE(skeleton.setAnimation(0, "stand", true));
    skeleton.UpdateAnimation(0);
    ASSERT_TRUE(skeleton.setAnimation(0, "walk", false));
    for (int i = 0; i < 5; ++i)
        skeleton.UpdateAnimation(0);
    EXPECT_EQ(skeleton.log,
              (std::vector<std::string>{"Event_stand", "Event_a", "Event_b", "Event_c", "Event_d"}));

    // The same animation again, part-way through and after its end.
    skeleton.log.clear();
    ASSERT_TRUE(skeleton.setAnimation(0, "walk", false));
    skeleton.UpdateAnimation(0);
    skeleton.UpdateAnimation(0);
    ASSERT_TRUE(skeleton.setAnimation(0, "walk", false));
    for (int i = 0; i < 5; ++i)
        skeleton.UpdateAnimation(0);
    EXPECT_EQ(skeleton.log, (std::vector<std::string>{"Event_a", "Event_a", "Event_b", "Event_c", "Event_d"}));

    // A missing animation fails every time it is asked for; the one before it still starts.
    skeleton.log.clear();
    EXPECT_FALSE(skeleton.setAnimation(0, "missing", false));
    EXPECT_FALSE(skeleton.setAnimation(0, "missing", false));
    EXPECT_EQ(skeleton.GetProxy()->GetCurrentAnimation(), "missing");
    ASSERT_TRUE(skeleton.setAnimation(0, "walk", false));
    EXPECT_EQ(skeleton.GetProxy()->GetCurrentAnimation(), "walk");
    for (int i = 0; i < 3; ++i)
        skeleton.UpdateAnimation(0);
    EXPECT_EQ(skeleton.log, (std::vector<std::string>{"Event_a", "Event_b", "Event_c"}));
}

// A listener that asks for an animation the timeline lacks starts nothing: the step goes on
// through the rest of the frame's events.
TEST_F(ServerSkeletonTest, AFailedStartFromAListenerLeavesTheStepRunning)
{
    class StartingSkeleton : public RecordingSkeleton {
    public:
        using RecordingSkeleton::RecordingSkeleton;
        bool OnTrackEvent(int32_t track, const std::string& name) override
        {
            RecordingSkeleton::OnTrackEvent(track, name);
            if (name == "Event_a") {
                EXPECT_FALSE(setAnimation(0, "missing", false));
            }
            return true;
        }
    };
    SidecarWriter w;
    w.animation("walk").event(1, "Event_a").event(1, "Event_b").event(2, "Event_c");
    Write("PXBody/m/m.metadata", w.bytes());
    StartingSkeleton skeleton("PXBody/m/m.skel", "PXBody/m/m.atlas", 1.0f);
    ASSERT_TRUE(skeleton.setAnimation(0, "walk", false));
    for (int i = 0; i < 4; ++i)
        skeleton.UpdateAnimation(0);
    EXPECT_EQ(skeleton.log, (std::vector<std::string>{"Event_a", "Event_b", "Event_c"}));
}

TEST_F(ServerSkeletonTest, CharacterSkeletonDeathAndReliveReachTheAnimator)
{
    SidecarWriter w;
    w.animation("death").event(1, "ZREND123");
    w.animation("fuhuo").event(0, "ZREND123");
    Write("PXBody/m/m.metadata", w.bytes());
    FakeCharacterWorld world;
    FakeCharacter& unit = world.AddUnit(7, false);
    CServerCharAnimator* animator = CServerCharAnimator::CreateWithName("m", &unit);
    ASSERT_EQ(unit.GetAnimator(), animator);
    ASSERT_NE(animator->GetSkeleton()->GetProxy(), nullptr);
    animator->SetReliveAnimation();
    EXPECT_EQ(animator->GetSkeleton()->GetProxy()->GetCurrentAnimation(), "fuhuo");
    animator->SetDeadAnimation();
    EXPECT_EQ(animator->GetSkeleton()->GetProxy()->GetCurrentAnimation(), "death");
    EXPECT_EQ(animator->GetSkeleton()->GetSkelPath(), "PXBody/m/m.skel");
}

TEST_F(ServerSkeletonTest, AnimatorHandsQueuedEventsOverByFrameAndIgnoresUnknownActions)
{
    SidecarWriter w;
    w.animation("attack").event(9, "ZREND123");
    w.animation("stand");
    Write("PXBody/m/m.metadata", w.bytes());
    FakeCharacterWorld world;
    FakeCharacter& unit = world.AddUnit(7, false);
    CServerCharAnimator* animator = CServerCharAnimator::CreateWithName("m", &unit);
    animator->AddEvent(5, 1, 0, "first");
    animator->AddEvent(5, 2, 0, "second");
    EXPECT_EQ(animator->SetAnimation(5, false), 1);
    EXPECT_EQ(animator->GetSkeleton()->GetProxy()->GetCurrentAnimation(), "attack");
    ASSERT_EQ(animator->GetPendingEvents().size(), 2u);
    animator->UpdateAnimation(0, false, 1);
    ASSERT_EQ(animator->GetPendingEvents().size(), 1u);
    EXPECT_EQ(animator->GetPendingEvents()[0].name, "second");
    animator->UpdateAnimation(0, false, 1);
    EXPECT_TRUE(animator->GetPendingEvents().empty());

    // An action outside the action table plays nothing and is refused; the current stays.
    EXPECT_EQ(animator->SetAnimation(16, false), 0);
    EXPECT_EQ(animator->SetAnimation(-1, false), 0);
    EXPECT_EQ(animator->GetCurAction(), 5);
    EXPECT_EQ(animator->GetSkeleton()->GetProxy()->GetCurrentAnimation(), "attack");
}

} // namespace

namespace {

TEST_F(ServerSkeletonTest, MagicSkeletonPlaysItsShowsTimeline)
{
    SidecarWriter w;
    w.animation("play").event(0, "Event_effecthit").event(1, "Event_shoehit").event(1, "Event_teleportstart").event(2,
                                                                                                              "ZREND123");
    Write("PXMagic/Effect_x.metadata", w.bytes());
    Magic_Ref_s ref;
    Magic_Show_s show;
    show.reference = &ref;
    CServerMagicSkeleton* skeleton = CServerMagicSkeleton::createWithName("Effect_x", &show);
    ASSERT_NE(skeleton->GetProxy(), nullptr);
    EXPECT_EQ(skeleton->GetSkelPath(), "PXMagic/Effect_x.skel");
    ASSERT_TRUE(skeleton->setAnimation(0, "play", false));
    for (int i = 0; i < 3; ++i)
        skeleton->UpdateAnimation(0);
    // The hit and the shoe hit share the cast's counter; the unnumbered blink is ignored.
    EXPECT_EQ(ref.hitCounter, 2);
    EXPECT_EQ(show.completedPlays, 1);
    show.reference = nullptr;

    // Back in the pool it is the one a show of that name gets next.
    CServerMagicSkeleton::BackToPool(skeleton);
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_x"), 1);
    Magic_Show_s other;
    EXPECT_EQ(CServerMagicSkeleton::createWithName("Effect_x", &other), skeleton);
    CServerMagicSkeleton::BackToPool(skeleton);
    CServerMagicSkeleton::ClearPool();
    EXPECT_EQ(CServerMagicSkeleton::GetMagicCaCheNum("Effect_x"), 0);
}

} // namespace

namespace {

// What an animator shows of itself after a step: enough to tell a fresh one from a used one.
struct AnimatorState {
    int32_t action;
    int32_t frameCounter;
    size_t pending;
    size_t registeredActions;
    std::string animation;
    int32_t timelineFrame;
    int32_t lastFired;
    bool listeners;
    bool operator==(const AnimatorState& o) const
    {
        return std::tie(action, frameCounter, pending, registeredActions, animation, timelineFrame, lastFired,
                        listeners) == std::tie(o.action, o.frameCounter, o.pending, o.registeredActions,
                                               o.animation, o.timelineFrame, o.lastFired, o.listeners);
    }
    bool operator!=(const AnimatorState& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& out, const AnimatorState& s)
{
    return out << "{action " << s.action << ", counter " << s.frameCounter << ", pending " << s.pending
               << ", registered " << s.registeredActions << ", '" << s.animation << "' frame " << s.timelineFrame
               << " fired " << s.lastFired << ", listeners " << s.listeners << "}";
}

AnimatorState StateOf(const CServerCharAnimator& animator)
{
    const CServerProxyAnimation* proxy = animator.GetSkeleton()->GetProxy();
    return {animator.GetCurAction(),
            animator.GetFrameCounter(),
            animator.GetPendingEvents().size(),
            animator.GetEventTable().size(),
            proxy ? proxy->GetCurrentAnimation() : "<none>",
            proxy ? proxy->GetCurrentFrame() : -2,
            proxy ? proxy->GetLastFiredFrame() : -2,
            proxy && proxy->HasListeners()};
}

// The same life of an animator: its start, events registered, an attack stepped, a death.
std::vector<AnimatorState> PlayALife(CServerCharAnimator& animator)
{
    std::vector<AnimatorState> trace{StateOf(animator)};
    animator.AddEvent(5, 2, 0, "first");
    animator.AddEvent(5, 6, 0, "late");
    EXPECT_EQ(animator.SetAnimation(5, false), 1);
    trace.push_back(StateOf(animator));
    for (int i = 0; i < 4; ++i) {
        animator.UpdateAnimation(i == 2 ? 5000 : 0, false, 1);
        trace.push_back(StateOf(animator));
    }
    animator.SetDeadAnimation();
    animator.UpdateAnimation(0, false, 1);
    trace.push_back(StateOf(animator));
    return trace;
}

TEST_F(ServerSkeletonTest, AnAnimatorInTheMemoryOfADeletedOneStartsAndPlaysAsANewOne)
{
    SidecarWriter w;
    w.animation("attack").event(1, "Event_quiet").event(3, "ZREND123");
    w.animation("death").event(1, "ZREND123");
    Write("PXBody/m/m.metadata", w.bytes());
    CServerCharAnimator::ReleaseFreeAnimators();
    FakeCharacterWorld world;

    FakeCharacter& first = world.AddUnit(1, false);
    CServerCharAnimator* fresh = CServerCharAnimator::CreateWithName("m", &first);
    ASSERT_NE(fresh->GetSkeleton()->GetProxy(), nullptr);
    const std::vector<AnimatorState> freshLife = PlayALife(*fresh);
    EXPECT_NE(freshLife.front(), freshLife.back());

    // Deleted in the middle of an attack, with events still queued and listeners set.
    FakeCharacter& second = world.AddUnit(2, false);
    CServerCharAnimator* used = CServerCharAnimator::CreateWithName("m", &second);
    used->AddEvent(5, 9, 0, "never");
    used->AddEvent(3, 1, 0, "other");
    ASSERT_EQ(used->SetAnimation(5, false), 1);
    used->UpdateAnimation(5000, false, 1);
    used->UpdateAnimation(5000, false, 1);
    ASSERT_FALSE(used->GetPendingEvents().empty());
    const void* block = used;
    second.SetAnimator(nullptr);
    EXPECT_EQ(CServerCharAnimator::GetFreeAnimatorCount(), 1);

    FakeCharacter& third = world.AddUnit(3, false);
    CServerCharAnimator* reused = CServerCharAnimator::CreateWithName("m", &third);
    ASSERT_EQ(static_cast<const void*>(reused), block);
    EXPECT_EQ(CServerCharAnimator::GetFreeAnimatorCount(), 0);
    EXPECT_EQ(reused->GetOwner(), &third);
    EXPECT_EQ(PlayALife(*reused), freshLife);

    third.SetAnimator(nullptr);
    first.SetAnimator(nullptr);
    EXPECT_EQ(CServerCharAnimator::GetFreeAnimatorCount(), 2);
    CServerCharAnimator::ReleaseFreeAnimators();
    EXPECT_EQ(CServerCharAnimator::GetFreeAnimatorCount(), 0);
}

// A model's path and timeline are looked up once; later skeletons of it read no file and build
// no path, missing sidecars included, until the sidecar cache is cleared.
TEST_F(ServerSkeletonTest, TheModelTableLooksEachModelUpOnceUntilTheCacheIsCleared)
{
    Write("PXBody/m/m.metadata", AttackAndStand().bytes());
    Write("PXBody/m007/m007.metadata", AttackAndStand().bytes());
    const CServerCharSkeleton::ModelFiles& plain = CServerCharSkeleton::FilesOf("m", 0);
    const CServerCharSkeleton::ModelFiles& dressed = CServerCharSkeleton::FilesOf("m", 7);
    const CServerCharSkeleton::ModelFiles& missing = CServerCharSkeleton::FilesOf("gone", 0);
    EXPECT_EQ(plain.skelPath, "PXBody/m/m.skel");
    EXPECT_EQ(dressed.skelPath, "PXBody/m007/m007.skel");
    EXPECT_EQ(missing.skelPath, "PXBody/gone/gone.skel");
    ASSERT_NE(plain.timeline, nullptr);
    ASSERT_NE(dressed.timeline, nullptr);
    EXPECT_NE(plain.timeline, dressed.timeline);
    EXPECT_EQ(missing.timeline, nullptr);
    EXPECT_EQ(CServerCharSkeleton::GetModelCount(), 3u);

    // The files change on disk: the table still answers what it found.
    std::filesystem::remove(dir.file("PXBody/m/m.metadata"));
    Write("PXBody/gone/gone.metadata", AttackAndStand().bytes());
    EXPECT_EQ(&CServerCharSkeleton::FilesOf("m", 0), &plain);
    EXPECT_EQ(CServerCharSkeleton::FilesOf("gone", 0).timeline, nullptr);
    EXPECT_EQ(CServerCharSkeleton::GetModelCount(), 3u);

    // An animator's skeleton refers to its model's entry.
    FakeCharacterWorld world;
    FakeCharacter& unit = world.AddUnit(7, false);
    CServerCharAnimator* animator = CServerCharAnimator::CreateWithName("m", &unit);
    EXPECT_EQ(&animator->GetSkeleton()->GetSkelPath(), &plain.skelPath);
    ASSERT_NE(animator->GetSkeleton()->GetProxy(), nullptr);
    EXPECT_TRUE(animator->GetSkeleton()->setCharAnimation(0, "attack", false));
    unit.SetAnimator(nullptr);

    // Cleared with the cache, the table reads the disk again.
    CServerProxyAnimation::ClearMetaData();
    EXPECT_EQ(CServerCharSkeleton::GetModelCount(), 0u);
    EXPECT_EQ(CServerCharSkeleton::FilesOf("m", 0).timeline, nullptr);
    EXPECT_NE(CServerCharSkeleton::FilesOf("gone", 0).timeline, nullptr);
    EXPECT_EQ(CServerCharSkeleton::GetModelCount(), 2u);
}

} // namespace

namespace {

// An action started through the model table's frames starts what a start by the action's name
// starts: same answer, same animation, same clock, for every action number and for restarts;
// and the animator's step moves the clock as the general step does.
TEST_F(ServerSkeletonTest, ActionStartsFromTheModelTableMatchStartsByName)
{
    SidecarWriter w;
    w.animation("attack").event(1, "Event_quiet").event(3, "ZREND123");
    w.animation("stand").event(2, "Event_quiet");
    w.animation("hit").event(0, "ZREND123");
    Write("PXBody/m/m.metadata", w.bytes());
    FakeCharacterWorld world;
    FakeCharacter& unit = world.AddUnit(7, false);
    CServerCharAnimator* animator = CServerCharAnimator::CreateWithName("m", &unit);
    CServerCharSkeleton& byTable = *animator->GetSkeleton();
    CServerCharSkeleton byName("PXBody/m/m.skel", "PXBody/m/m.atlas", animator);
    ASSERT_NE(byTable.GetProxy(), nullptr);
    ASSERT_NE(byName.GetProxy(), nullptr);

    // Every action, then restarts and switches back and forth, a death between them.
    std::vector<int32_t> actions;
    for (int32_t action = 0; action < InterfaceCharAnimator::kActionCount; ++action)
        actions.push_back(action);
    for (int32_t action : {5, 5, 1, 12, 1, 4, 13, 2, -1, 5, 0, 5})
        actions.push_back(action);
    for (size_t i = 0; i < actions.size(); ++i) {
        const int32_t action = actions[i];
        if (action < 0) {
            EXPECT_EQ(byTable.setDeadAnimation(), byName.setDeadAnimation());
        } else {
            const char* name = InterfaceCharAnimator::GetActionAnimationName(action);
            EXPECT_EQ(byTable.setActionAnimation(action, false), byName.setCharAnimation(0, name, false))
                << "start " << i << " action " << action;
        }
        // The animator's own step (no virtual call) against the general one, at two speeds.
        for (int step = 0; step < 2; ++step) {
            const int32_t speed = (i + step) % 3 == 0 ? 5000 : 0;
            byTable.StepAnimation(speed);
            byName.UpdateAnimation(speed);
        }
        const CServerProxyAnimation& a = *byTable.GetProxy();
        const CServerProxyAnimation& b = *byName.GetProxy();
        EXPECT_EQ(a.GetCurrentAnimation(), b.GetCurrentAnimation()) << "start " << i;
        EXPECT_EQ(a.GetCurrentFrame(), b.GetCurrentFrame()) << "start " << i;
        EXPECT_EQ(a.GetLastFiredFrame(), b.GetLastFiredFrame()) << "start " << i;
        EXPECT_EQ(a.HasListeners(), b.HasListeners()) << "start " << i;
    }
    EXPECT_EQ(byTable.GetProxy()->GetCurrentAnimation(), "attack");
}

} // namespace
