// The headless map and its managers: id buckets and cell lists, off-grid units, the unit pool
// per map, the camera's steps, level start and end resets, and the preparation's refusal of
// missing files.

#include <gtest/gtest.h>

#include <vector>

#include "CServerGameMap.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "InterfaceCmdMgr.h"
#include "Log.h"
#include "TempDir.h"

namespace {

class CServerGameMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        GCONST.MAPBLOCKWIDTH = 40;
        GCONST.MAPBLOCKHEIGHT = 16;
        GCONST.CAMERAWIDTH = 960;
        g_ServerCmdMgr.Clear();
    }
    void TearDown() override
    {
        g_ServerCmdMgr.Clear();
        GCONST.Reset();
    }

    // Ids of the cell's list, head first.
    std::vector<uint32_t> Cell(int column, int row)
    {
        std::vector<uint32_t> ids;
        for (InterfaceBaseCharacter* u = mgr().GetSimpleCharacterHead(column, row); u; u = u->GetMapNext())
            ids.push_back(u->GetID());
        return ids;
    }
    CServerCharacterMgr& mgr() { return *map.GetServerCharMgr(); }

    CServerGameMap map;
};

TEST_F(CServerGameMapTest, IdsSharingABucketAreBothFound)
{
    InterfaceBaseCharacter* a = mgr().AddPXCharacter(1, 1, 7);
    InterfaceBaseCharacter* b = mgr().AddPXCharacter(2, 1, 207);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(mgr().FindPXCharacterByID(7), a);
    EXPECT_EQ(mgr().FindPXCharacterByID(207), b);
    EXPECT_EQ(mgr().FindPXCharacterByID(0), nullptr);
    EXPECT_EQ(mgr().FindPXCharacterByID(407), nullptr);
    mgr().RemovePXCharacter(a);
    EXPECT_EQ(mgr().FindPXCharacterByID(7), nullptr);
    EXPECT_EQ(mgr().FindPXCharacterByID(207), b);
    EXPECT_EQ(mgr().GetCreatedCount(), 1);
    EXPECT_EQ(mgr().GetCharacterMap().size(), 1u);
}

// Small ids are found through the direct table, large ones through the buckets alone; both
// forget a removed unit, a cleared manager finds nothing, and an id taken again finds the new unit.
TEST_F(CServerGameMapTest, SmallAndLargeIdsAreFoundUntilRemovedOrCleared)
{
    const uint32_t direct = CServerCharacterMgr::kDirectIds;
    const uint32_t buckets = CServerCharacterMgr::kIdBuckets;
    const uint32_t ids[] = {1000, direct - 1, direct, direct + buckets, direct + 2 * buckets, 0xFFFFFFF0u};
    std::vector<InterfaceBaseCharacter*> units;
    for (uint32_t id : ids) {
        units.push_back(mgr().AddPXCharacter(1, 1, id));
        ASSERT_NE(units.back(), nullptr) << id;
    }
    for (size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(mgr().FindPXCharacterByID(ids[i]), units[i]) << ids[i];
    EXPECT_EQ(mgr().FindPXCharacterByID(direct + 3 * buckets), nullptr);
    EXPECT_EQ(mgr().FindPXCharacterByID(1001), nullptr);

    // Remove one small and one large id sharing a bucket with others.
    mgr().RemovePXCharacter(units[1]);
    mgr().RemovePXCharacter(units[3]);
    EXPECT_EQ(mgr().FindPXCharacterByID(direct - 1), nullptr);
    EXPECT_EQ(mgr().FindPXCharacterByID(direct + buckets), nullptr);
    EXPECT_EQ(mgr().FindPXCharacterByID(direct), units[2]);
    EXPECT_EQ(mgr().FindPXCharacterByID(direct + 2 * buckets), units[4]);
    EXPECT_EQ(mgr().FindPXCharacterByID(1000), units[0]);

    InterfaceBaseCharacter* again = mgr().AddPXCharacter(2, 2, direct - 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(mgr().FindPXCharacterByID(direct - 1), again);

    mgr().Clear();
    for (uint32_t id : ids)
        EXPECT_EQ(mgr().FindPXCharacterByID(id), nullptr) << id;
    EXPECT_EQ(mgr().GetCreatedCount(), 0);
}

TEST_F(CServerGameMapTest, AddingAnExistingIdMovesItToTheNewCell)
{
    mgr().AddPXCharacter(3, 4, 11);
    mgr().AddPXCharacter(3, 4, 12);
    mgr().AddPXCharacter(3, 4, 13);
    EXPECT_EQ(Cell(3, 4), (std::vector<uint32_t>{13, 12, 11}));
    InterfaceBaseCharacter* moved = mgr().AddPXCharacter(5, 6, 12);
    EXPECT_EQ(moved, mgr().FindPXCharacterByID(12));
    EXPECT_EQ(Cell(3, 4), (std::vector<uint32_t>{13, 11}));
    EXPECT_EQ(Cell(5, 6), std::vector<uint32_t>{12});
    EXPECT_EQ(mgr().GetCreatedCount(), 3);
    EXPECT_EQ(mgr().AddPXCharacter(-1, 0, 14), nullptr);
    EXPECT_EQ(mgr().AddPXCharacter(0, -1, 14), nullptr);
}

TEST_F(CServerGameMapTest, UnitOffTheGridIsCreatedButInNoCellList)
{
    platform::ScopedLogCapture log;
    InterfaceBaseCharacter* unit =
        mgr().CreatePXHuman(21, "nomodel", 5, 10000, 60 * GCONST.MAPBLOCKWIDTH, 50 * GCONST.MAPBLOCKHEIGHT, 1, false, 1007);
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(log.text().find("nomodel hero positon out of map"), std::string::npos);
    EXPECT_EQ(mgr().FindPXCharacterByID(21), unit);
    EXPECT_EQ(unit->GetDressID(), 7);
    EXPECT_EQ(unit->GetFullDressID(), 1007);
    EXPECT_LT(unit->GetRealBlockX(), InterfaceGameMap::kBlockColumns);
    EXPECT_LT(unit->GetRealBlockY(), InterfaceGameMap::kBlockRows);
    for (int column = 0; column < InterfaceGameMap::kBlockColumns; ++column)
        for (int row = 0; row < InterfaceGameMap::kBlockRows; ++row)
            ASSERT_TRUE(Cell(column, row).empty());
    // It has an animator (without a sidecar) and goes away cleanly.
    EXPECT_NE(unit->GetAnimator(), nullptr);
    mgr().RemovePXHuman(unit);
    EXPECT_EQ(mgr().FindPXCharacterByID(21), nullptr);
}

TEST_F(CServerGameMapTest, EveryMapHasItsOwnPool)
{
    CServerGameMap other;
    InterfaceBaseCharacter* here = mgr().AddPXCharacter(1, 1, 7);
    InterfaceBaseCharacter* there = other.GetServerCharMgr()->AddPXCharacter(1, 1, 7);
    ASSERT_NE(here, there);
    EXPECT_EQ(here->GetFitGameMap(), &map);
    EXPECT_EQ(there->GetFitGameMap(), &other);
    EXPECT_EQ(there->GetCharMgr(), other.GetFitCharMgr());
    uint32_t inUse = 0, peak = 0, bytes = 0;
    map.GetDebugInfo_CServerBaseCharacter(inUse, peak, bytes);
    EXPECT_EQ(inUse, 1u);
    other.GetServerCharMgr()->Clear();
    other.GetDebugInfo_CServerBaseCharacter(inUse, peak, bytes);
    EXPECT_EQ(inUse, 0u);
    map.GetDebugInfo_CServerBaseCharacter(inUse, peak, bytes);
    EXPECT_EQ(inUse, 1u);
    EXPECT_EQ(other.GetServerCharMgr()->GetCreatedCount(), 0);
    EXPECT_EQ(mgr().GetCreatedCount(), 1);
}

TEST_F(CServerGameMapTest, CameraStepsTowardTheNewestMove)
{
    CServerCamera& camera = *map.GetServerCamera();
    // Past frame 0, where every black-screen end frame still counts as running.
    map.AddMapSuperFrames();
    map.AddMapLogicFrames();
    camera.SetXY(400, 300);
    CameraMove move;
    move.move = true;
    move.x = 500;
    move.y = 300;
    move.endFrame = 4;
    camera.AddMoveCamera(move);
    std::vector<int32_t> xs;
    for (int i = 0; i < 4; ++i) {
        camera.Update();
        xs.push_back(camera.GetX());
        map.AddMapLevelFrames();
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{425, 450, 475, 500}));

    // Past its frame the move jumps; a black screen holds the camera.
    camera.SetXY(0, 0);
    camera.Update();
    EXPECT_EQ(camera.GetX(), 500);
    camera.SetXY(0, 0);
    map.SetHeiPingFrame(InterfaceGameMap::kHeiPingOther, 100);
    camera.Update();
    EXPECT_EQ(camera.GetX(), 0);

    camera.SetCameraFix(true, 1000, 320);
    EXPECT_EQ(camera.GetValidLeft(), 520);
    EXPECT_EQ(camera.GetValidRight(), 1480);
    EXPECT_EQ(camera.GetValidCenter(), 1000);
}

TEST_F(CServerGameMapTest, LevelStartBeginsFromNothing)
{
    map.SetRandomSeedText("[5,6]");
    map.SetLevelStart(true);
    const float fresh = map.GetMapRand_0_1();

    // A dirty level: grid and alert counters, queued commands, frames, phases, draws.
    map.AddMapBlock(0, false, 10, 10, 3, false);
    mgr().AddAlert(1, 10, 10, 2);
    g_ServerCmdMgr.addCommand(0, 0, 0, 1);
    map.AddMapSuperFrames();
    map.AddMapLevelFrames();
    map.WhenLevelEnd(1);
    map.GetMapRand_0_1();
    map.GetFitCamera()->SetX(777);

    map.SetLevelStart(true);
    for (int column = 0; column < InterfaceGameMap::kBlockColumns; ++column)
        for (int row = 0; row < InterfaceGameMap::kBlockRows; ++row) {
            for (int counter = 0; counter < InterfaceGameMap::kBlockCounters; ++counter)
                ASSERT_FALSE(map.IsBlock(counter % 2, false, column, row));
            for (int range = 0; range < InterfaceCharacterMgr::kAlertRanges; ++range)
                ASSERT_EQ(mgr().GetAlertCounter(1, range, column, row), 0);
        }
    EXPECT_TRUE(g_ServerCmdMgr.IsEmpty());
    EXPECT_EQ(map.GetMapSuperFrames(), 0u);
    EXPECT_EQ(map.GetMapLevelFrames(), 0u);
    EXPECT_FALSE(map.IsLevelEnd());
    EXPECT_FALSE(map.IsLogicLevelEnd());
    EXPECT_TRUE(map.IsLevelStart());
    EXPECT_EQ(map.GetFitCamera()->GetX(), 0);
    EXPECT_EQ(map.GetMapRand_0_1(), fresh);
}

TEST_F(CServerGameMapTest, LevelEndClearsWhatTheLevelLeft)
{
    map.AddLuckyOfSide(0, 300);
    map.AddLuckyOfSide(1, 100);
    map.AddRegisterData("k", "v");
    map.AddBattelBuff(9);
    map.SetLevelPause(true);
    map.SetLinkSkillPause(true);
    map.SetSynWithClient(true);
    map.SetLevelStart(false);
    EXPECT_EQ(map.GetCopySideAttr(0).nLucky, 0);
    EXPECT_EQ(map.GetCopySideAttr(0).nLuckyPercent, 0);
    EXPECT_EQ(map.GetCopySideAttr(0).nLastLucky, 0);
    EXPECT_EQ(map.GetCopySideAttr(1).nLucky, 0);
    EXPECT_FALSE(map.IsMoreLucky(0));
    EXPECT_TRUE(map.GetRegisterData().empty());
    EXPECT_FALSE(map.IsLevelPause());
    EXPECT_FALSE(map.IsLinkSkillPause());
    EXPECT_FALSE(map.IsSynWithClient());
    EXPECT_FALSE(map.IsLevelStart());

    map.SetSynWithClient(false);
    EXPECT_TRUE(map.IsAutoFight());
}

TEST_F(CServerGameMapTest, PreparationFailsWithoutTheLevelFiles)
{
    testsupport::TempDir dir;
    platform::FileUtils::GetInstance().reset();
    platform::FileUtils::GetInstance().setSearchPaths({dir.path()});
    platform::ScopedLogCapture log;
    EXPECT_FALSE(map.StartPrepare());
    EXPECT_NE(log.text().find("cannot be loaded"), std::string::npos);
    platform::FileUtils::GetInstance().reset();
}

TEST_F(CServerGameMapTest, BattleLogOpensOnItsPathAndStaysEmpty)
{
    testsupport::TempDir dir;
    map.OpenBattleLog(dir.file("battle.log"), "a");
    EXPECT_TRUE(map.IsBattleLogOpen());
    map.SaveToFile("line\r\n");
    map.CloseBattleLog();
    EXPECT_FALSE(map.IsBattleLogOpen());
    std::FILE* f = std::fopen(dir.file("battle.log").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), EOF);
    std::fclose(f);
}

} // namespace

namespace {

// The headless map ends a forced-target mark by the client's rule, so that both play the same
// battle: once the level frame has passed the mark's end frame.
TEST_F(CServerGameMapTest, AForcedTargetMarkEndsOnceTheLevelFramePassedItsEnd)
{
    GCONST.FORCEATTACKFRAMES = 3;
    map.SetLevelStart(true);
    InterfaceBaseCharacter* unit = mgr().AddPXCharacter(1, 1, 5);
    ASSERT_NE(unit, nullptr);
    unit->SetHpMax(100);
    unit->SetHp(100);
    unit->SetShowForceAttack(true);
    ASSERT_EQ(unit->GetForceAttackEndFrame(), 3u);
    ASSERT_EQ(mgr().GetForceAttackSet().count(5), 1u);
    std::vector<bool> shown;
    for (int frame = 1; frame <= 5; ++frame) {
        map.AddMapLevelFrames();
        mgr().PXUpdate(true);
        shown.push_back(unit->IsShowForceAttack());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(mgr().GetForceAttackSet().count(5), 0u);
    EXPECT_TRUE(unit->IsHasShowForceAttack());
}

TEST_F(CServerGameMapTest, MoundTakesTheDeadUnitsPlaceAndTime)
{
    GCONST.CHARACTERZORDER = 100;
    GCONST.CHARACTERLAYERNUMBER = 4;
    GCONST.MOUNDLASTFRAME = 90;
    map.SetLevelStart(true);
    for (int i = 0; i < 7; ++i)
        map.AddMapLevelFrames();
    InterfaceBaseCharacter* hero = mgr().AddPXCharacter(1, 1, 5);
    hero->SetXY(300, 20);
    hero->SetSide(3);
    hero->SetBeHero(true);
    InterfaceBaseCharacter* soldier = mgr().AddPXCharacter(1, 1, 6);

    InterfaceBaseCharacter* heroMound = mgr().CreateMound(hero);
    InterfaceBaseCharacter* soldierMound = mgr().CreateMound(soldier);
    ASSERT_NE(heroMound, nullptr);
    EXPECT_EQ(heroMound->GetModelName(), "Effect_fx_siwangmubei");
    EXPECT_EQ(soldierMound->GetModelName(), "Effect_fx_boomdeath");
    EXPECT_EQ(heroMound->GetX(), 300);
    EXPECT_EQ(heroMound->GetY(), 20);
    EXPECT_EQ(heroMound->GetBattleZorder(), 100 + 2 - 20 * 4);
    EXPECT_EQ(heroMound->GetMoundDeleteFrame(), 97u);
    EXPECT_EQ(heroMound->GetMoundMasterID(), 5u);
    EXPECT_EQ(heroMound->GetSide(), 3);
    EXPECT_EQ(heroMound->GetOriginalSide(), 3);
    EXPECT_EQ(heroMound->GetID(), static_cast<uint32_t>(InterfaceCharacterMgr::kFirstAutoID));
    // Mounds are no units of the field.
    EXPECT_EQ(mgr().GetMounds().size(), 2u);
    EXPECT_EQ(mgr().FindPXCharacterByID(heroMound->GetID()), nullptr);
    EXPECT_EQ(mgr().GetCreatedCount(), 2);
    mgr().Clear();
    EXPECT_TRUE(mgr().GetMounds().empty());
    uint32_t inUse = 0, peak = 0, bytes = 0;
    map.GetDebugInfo_CServerBaseCharacter(inUse, peak, bytes);
    EXPECT_EQ(inUse, 0u);
}

} // namespace
