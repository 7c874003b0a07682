// A link skill used on the headless map during the sample level: the player's three heroes of
// "the oath" (link 6001, skill 4001) start it from a command drained before a step. The strike
// holds the level on its black screen for the skill's 60 frames plus the cut-in timer's one,
// its banner hits on the tenth frame of its timeline, and the banner and the participants'
// after-images end when their timelines complete. Played twice, the battle agrees frame by
// frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CServerMagicSkeleton.h"
#include "CServerProxyAnimation.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "HeadlessBattle.h"
#include "ServerBattleTest.h"
#include "InterfaceCmdMgr.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Log.h"
#include "SampleGameData.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"
#include "PXBehaviorManager.h"

using namespace testsupport;

namespace {

constexpr int kCopy = 101;
constexpr int kLink = 6001;
constexpr int kLinkSkill = 4001;
constexpr int kLinkMagic = 9005;
constexpr int kUseStep = 40;
constexpr int kSteps = kUseStep + 90;

AttrDetail Fighter(int64_t hp, int32_t attack)
{
    AttrDetail attr;
    attr._xLife = hp;
    attr._xCurLife = hp;
    attr.nAttack = attack;
    attr.nDefense = 100;
    return attr;
}

struct LinkRun {
    bool started = false;
    uint32_t startSuper = 0;  // super frame when the command was drained
    uint32_t startLevel = 0;  // level frame then
    uint32_t blackScreenEnd = 0;
    std::vector<uint32_t> participants;
    int32_t cooldownEnd = 0;
    bool usedMarked = false;
    bool stillOffered = true;
    uint32_t firstHitSuper = 0;       // the step in which the banner first struck
    uint32_t levelResumedSuper = 0;   // the first step after the start whose level frame moved
    uint32_t bannerEndedSuper = 0;    // the first step with no live banner show
    uint32_t afterImagesEndedSuper = 0;
    std::vector<std::string> frames;
};

int64_t EnemyHp(CServerGameMap& map)
{
    int64_t sum = 0;
    for (const auto& entry : map.GetFitCharMgr()->GetCharacterMap())
        if (entry.second->GetOriginalSide() == 1)
            sum += entry.second->GetHp();
    return sum;
}

bool PlayWithLink(CServerGameMap& map, LinkRun& run)
{
    HeadlessBattle battle(map);
    if (!battle.PrepareCopy(1, kCopy, 30))
        return false;
    PXPlayerData player;
    player.nSide = 0;
    map.GetPlayers().push_back(player);
    map.SetSynWithClient(false);
    map.SetRandomSeedText("20240611");
    map.SetLevelStart(true);
    g_ServerCmdMgr.Clear();

    const PXMapTmxData& data = map.GetMapTmxData();
    const int x = data.heroFront0.x;
    const int y = data.heroFront0.y;
    if (!battle.CreateHero(1001, 0, x, y, Fighter(90000, 1100), "sanguo_npc") ||
        !battle.CreateHero(1002, 0, x - 60, y + 40, Fighter(60000, 900), "sanguo_npc") ||
        !battle.CreateHero(1003, 0, x - 30, y - 40, Fighter(60000, 900), "sanguo_npc") ||
        !battle.CreateHero(1003, 1, data.heroFront1.x, data.heroFront1.y, Fighter(120000, 1000), "sanguo_npc"))
        return false;
    InterfaceCharacterMgr* mgr = map.GetFitCharMgr();
    mgr->CalculateLinkSkill(0);

    InterfaceMagicSpriteMgr* magic = map.GetFitMagicSpriteMgr();
    uint32_t lastLevel = map.GetMapLevelFrames();
    for (int step = 1; step <= kSteps && !map.IsLogicLevelEnd(); ++step) {
        if (step == kUseStep) {
            // The player's choice on the HUD, as the runner receives it.
            g_ServerCmdMgr.addCommand(0, 0, InputCmd::kLinkSkillChoice, kLink);
            run.startSuper = map.GetMapSuperFrames();
            run.startLevel = map.GetMapLevelFrames();
            g_ServerCmdMgr.DealAllCommands(map);
            if (const LianXieActingInfo* acting = mgr->GetLinkParticipants(0, kLinkSkill)) {
                run.started = true;
                run.participants = acting->attackerIds;
            }
            run.blackScreenEnd = map.GetHeiPingFrame(InterfaceGameMap::kHeiPingLinkSkill);
            const InterfaceCharacterMgr::SideLinkRecord& record = mgr->GetLinkRecord(0);
            run.cooldownEnd = record.cooldownEndFrame;
            run.usedMarked = record.used.count(kLink) == 1;
            run.stillOffered = std::find(record.offers.begin(), record.offers.end(), kLink) != record.offers.end();
            lastLevel = map.GetMapLevelFrames();
        }
        const int64_t hpBefore = EnemyHp(map);
        ServerBattleTest::RunStep(map);
        const uint32_t super = map.GetMapSuperFrames();
        if (run.started) {
            Magic_Show_s* banner = magic->FindMagicByAll(kLinkMagic, -1, nullptr);
            bool struck = false;
            for (Magic_Show_s* show = banner; show; show = magic->FindMagicByAll(kLinkMagic, -1, show))
                struck = struck || (show->reference && !show->reference->hitTargets.empty());
            if (run.firstHitSuper == 0 && (struck || EnemyHp(map) < hpBefore) && super > run.startSuper)
                run.firstHitSuper = super;
            if (run.levelResumedSuper == 0 && map.GetMapLevelFrames() != lastLevel)
                run.levelResumedSuper = super;
            if (run.bannerEndedSuper == 0 && banner == nullptr)
                run.bannerEndedSuper = super;
            if (run.afterImagesEndedSuper == 0 &&
                magic->FindMagicByAll(CServerCharacterMgr::kLinkEndMagic, -1, nullptr) == nullptr)
                run.afterImagesEndedSuper = super;
        }
        lastLevel = map.GetMapLevelFrames();
        std::ostringstream line;
        line << super << " " << map.GetMapLevelFrames() << " hp" << EnemyHp(map) << " type"
             << map.GetHeiPingType();
        for (const auto& entry : mgr->GetCharacterMap())
            line << " " << entry.first << "@" << entry.second->GetX() << "," << entry.second->GetHp();
        line << " draw " << map.GetMapRand_0_1();
        run.frames.push_back(line.str());
    }
    map.GetFitMagicSpriteMgr()->FinishAllMagic();
    map.GetServerCharMgr()->OnLevelEnd();
    map.SetLevelStart(false);
    return true;
}

class HeadlessLinkSkillTest : public testsupport::SampleDataSuite<testsupport::SampleData::kBattleData> {
protected:
    static void TearDownTestSuite()
    {
        g_ServerCmdMgr.Clear();
        SampleDataSuite::TearDownTestSuite();
    }
};

TEST_F(HeadlessLinkSkillTest, StartsHitsAndEndsOnItsFramesTwiceAlike)
{
    LinkRun first;
    {
        CServerGameMap map;
        platform::ScopedLogCapture log;
        ASSERT_TRUE(PlayWithLink(map, first)) << log.text();
    }
    ASSERT_TRUE(first.started);
    const uint32_t s = first.startSuper;
    EXPECT_EQ(first.participants.size(), 3u);
    // Charged at once: the cooldown runs from the level frame of the start.
    EXPECT_EQ(first.cooldownEnd, static_cast<int32_t>(first.startLevel) + GCONST.LINKSKILLCD);
    EXPECT_TRUE(first.usedMarked);
    EXPECT_FALSE(first.stillOffered);
    // The black screen: the skill's 60 frames and the timer unit's one frame, from the start.
    EXPECT_EQ(first.blackScreenEnd, s + 61);
    // The banner plays from the step after the start; its strike is on timeline frame 10, the
    // eleventh step of its animation.
    EXPECT_EQ(first.firstHitSuper, s + 11);
    // The level stands still while the black screen holds (super frames s+1 to s+61).
    EXPECT_EQ(first.levelResumedSuper, s + 62);
    // Banner and after-images complete on timeline frame 30 (their 31st step), are asked to end
    // in the next step and are off the live list in the one after; the timer is the banner's
    // other show and ends after its 60 plays.
    EXPECT_EQ(first.afterImagesEndedSuper, s + 33);
    EXPECT_EQ(first.bannerEndedSuper, s + 61);

    LinkRun second;
    {
        CServerGameMap map;
        ASSERT_TRUE(PlayWithLink(map, second));
    }
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i)
        ASSERT_EQ(first.frames[i], second.frames[i]) << "first difference at step " << i + 1;
    EXPECT_EQ(first.participants, second.participants);
    EXPECT_EQ(first.firstHitSuper, second.firstHitSuper);
}

} // namespace
