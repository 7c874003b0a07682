#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConstConfig.h"
#include "FakeBattle.h"
#include "FileUtils.h"
#include "PXMapReader.h"
#include "TempDir.h"
#include "TmxWriter.h"

using testsupport::FakeGameMap;
using testsupport::TmxWriter;

namespace {

// A camera whose valid range a test sets, recording each SetCameraFix.
class RangeCamera : public InterfaceCamera {
public:
    void SetCameraFix(bool fixed, int x, int y) override
    {
        fixes.push_back(std::to_string(fixed) + "," + std::to_string(x) + "," + std::to_string(y));
    }
    void SetValidRange(int left, int right)
    {
        m_validLeft = left;
        m_validRight = right;
    }
    std::vector<std::string> fixes;
};

class LanesMap : public FakeGameMap {
public:
    InterfaceCamera* GetFitCamera() override { return managersPresent ? &rangeCamera : nullptr; }
    RangeCamera rangeCamera;
};

class GameMapGridAndLanesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        GCONST.MAPBLOCKWIDTH = 32;
        GCONST.MAPBLOCKHEIGHT = 32;
        GCONST.CAMERAWIDTH = 1136;
        platform::FileUtils::GetInstance().setSearchPaths({m_dir.path()});
    }
    void TearDown() override
    {
        platform::FileUtils::GetInstance().reset();
        GCONST.Reset();
    }

    // 53 x 40 blocks of 32 pixels (1696 x 1280). Three cross lines at x 212, 424 and 636 run
    // from map y 100 (A) to 500, between the range line at x 0 and the one at x 1695; the
    // camera centre is fixed at (800, 640).
    bool loadRoadMap()
    {
        TmxWriter map(53, 40, 32, 32);
        map.object("roadline", "L0002", 424, 780, 0, 0, {{0, 0}, {0, 400}});
        map.object("roadline", "L0001", 212, 780, 0, 0, {{0, 0}, {0, 400}});
        map.object("roadline", "L0003", 636, 780, 0, 0, {{0, 0}, {0, 400}});
        map.object("roadrange", "range1", 0, 780, 0, 0, {{0, 0}, {1695, 0}});
        map.object("roadrange", "range2", 0, 1180, 0, 0, {{0, 0}, {1695, 0}});
        map.object("camera", "fixcenter", 800, 640);
        EXPECT_TRUE(map.write(m_dir.file("PXMap/pic/road/road.tmx")));
        return PXMapReader::LoadPXMap("road", m_map.GetMapTmxData());
    }

    testsupport::TempDir m_dir;
    LanesMap m_map;
};

int idOf(const RoadLineNode* line)
{
    return line != nullptr ? line->id : -1;
}

TEST_F(GameMapGridAndLanesTest, GridOperationsActOnTheMapsOwnGrid)
{
    m_map.AddMapBlock(3, false, 26, 20, 1, false);
    m_map.AddMapBlock(0, true, 5, 5, 1, true);
    EXPECT_TRUE(m_map.IsBlock(1, false, 26, 22));
    EXPECT_FALSE(m_map.IsBlock(0, false, 26, 22));
    EXPECT_TRUE(m_map.IsAttackBlock(2, true, 5, 5));
    EXPECT_FALSE(m_map.IsBlock(2, true, 5, 5));
    m_map.AddMapBlock(0, false, -1, 3, 1, false);
    EXPECT_FALSE(m_map.IsBlock(0, false, 0, 3));

    // Another map has a grid of its own.
    LanesMap other;
    EXPECT_FALSE(other.IsBlock(1, false, 26, 22));
}

TEST_F(GameMapGridAndLanesTest, BlockCentreUsesTheBlockSizeConstants)
{
    EXPECT_EQ(m_map.GetBlockPos(2, 3), NPoint(80, 112));
    GCONST.MAPBLOCKWIDTH = 0;
    GCONST.MAPBLOCKHEIGHT = 0;
    EXPECT_EQ(m_map.GetBlockPos(2, 3), NPoint(0, 0));
}

TEST_F(GameMapGridAndLanesTest, LanesOfAReadMapLeadEachSideAcrossIt)
{
    ASSERT_TRUE(loadRoadMap());
    ASSERT_EQ(m_map.GetMapTmxData().roadLines.size(), 5u);

    // Side 0 walks the lines left to right, side 1 right to left.
    std::vector<int> walked;
    for (const RoadLineNode* line = m_map.GetNextRoadZone(0, NPoint(-1, 300)); line != nullptr;
         line = m_map.GetNextRoadZone(line, 0))
        walked.push_back(line->id);
    EXPECT_EQ(walked, (std::vector<int>{0, 1, 2, 3, 4}));
    walked.clear();
    for (const RoadLineNode* line = m_map.GetNextRoadZone(1, NPoint(1700, 300)); line != nullptr;
         line = m_map.GetNextRoadZone(line, 3))
        walked.push_back(line->id);
    EXPECT_EQ(walked, (std::vector<int>{4, 3, 2, 1, 0}));

    EXPECT_EQ(idOf(m_map.GetNextRoadZone(0, NPoint(300, 300))), 2);
    EXPECT_EQ(idOf(m_map.GetNextRoadZone(1, NPoint(300, 300))), 1);
    EXPECT_EQ(idOf(m_map.GetNextRoadZone(2, NPoint(1000, 300))), 4);
    EXPECT_EQ(idOf(m_map.GetNextRoadZone(0, NPoint(1695, 300))), -1);

    // Lane points at y 100 + 400 (k - 1) / 14: y 300 is lane 8, everywhere on this road.
    EXPECT_EQ(m_map.GetCloseRoadLine(0, NPoint(1000, 300)), 8);
    EXPECT_EQ(m_map.GetCloseRoadLine(1, NPoint(1000, 300)), 8);
    EXPECT_EQ(m_map.GetCloseRoadLine(0, NPoint(1000, 90)), 1);
    EXPECT_EQ(m_map.GetCloseRoadLine(0, NPoint(1800, 300)), 0);
    EXPECT_EQ(m_map.GetCloseRoadPos(0, 8, 318), NPoint(318, 300));
    EXPECT_EQ(m_map.GetCloseRoadPos(1, 1, 1600), NPoint(1600, 100));
    EXPECT_EQ(m_map.GetCloseRoadPos(0, 8, 1696), NPoint(0, 0));
}

TEST_F(GameMapGridAndLanesTest, MapWithoutRoadHasNoLanes)
{
    EXPECT_EQ(m_map.GetNextRoadZone(0, NPoint(300, 300)), nullptr);
    EXPECT_EQ(m_map.GetCloseRoadLine(1, NPoint(300, 300)), 0);
    EXPECT_EQ(m_map.GetCloseRoadPos(0, 3, 300), NPoint(0, 0));
}

TEST_F(GameMapGridAndLanesTest, InitCameraFixesTheCameraOnlyWhereTheMapSaysSo)
{
    ASSERT_TRUE(loadRoadMap());
    m_map.InitCamera();
    EXPECT_EQ(m_map.rangeCamera.fixes, (std::vector<std::string>{"1,800,640"}));

    m_map.rangeCamera.fixes.clear();
    m_map.GetMapTmxData().fixCenter = false;
    m_map.InitCamera();
    EXPECT_TRUE(m_map.rangeCamera.fixes.empty());

    m_map.GetMapTmxData().fixCenter = true;
    m_map.managersPresent = false;
    m_map.InitCamera(); // no camera: nothing to fix
    EXPECT_TRUE(m_map.rangeCamera.fixes.empty());
}

TEST_F(GameMapGridAndLanesTest, BattleFieldIsTheCamerasValidRangeLessTheMargin)
{
    GCONST.OUTOFBATTLEWIDTH = 50;
    m_map.rangeCamera.SetValidRange(0, 1136);
    struct Case {
        int side;
        int x;
        bool both;
        bool inside;
    };
    const std::vector<Case> cases = {
        {0, 49, false, false}, {0, 50, false, true},   {0, 3000, false, true},
        {1, 1087, false, false}, {1, 1086, false, true}, {1, -3000, false, true},
        {0, 1087, true, false}, {1, 49, true, false},  {4, 600, true, true},
        {4, -3000, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_map.IsInBattelField(c.side, c.x, c.both), c.inside)
            << "side " << c.side << " x " << c.x << (c.both ? " both" : "");
    }

    m_map.managersPresent = false;
    EXPECT_TRUE(m_map.IsInBattelField(0, -3000, true));
}

TEST_F(GameMapGridAndLanesTest, CameraYFollowsTheMapsRoute)
{
    EXPECT_EQ(m_map.CalCameraPos(50), 0);
    m_map.GetMapTmxData().cameraRoute = {{0, 100}, {100, 200}};
    EXPECT_EQ(m_map.CalCameraPos(-5), 100);
    EXPECT_EQ(m_map.CalCameraPos(50), 150);
    EXPECT_EQ(m_map.CalCameraPos(200), 200);
}

TEST_F(GameMapGridAndLanesTest, ResetAutoIdRestartsUnitAndCastIds)
{
    m_map.charMgr.GetAutoID();
    m_map.magicSpriteMgr.GetAutoID();
    m_map.magicSpriteMgr.GetUselessID();
    m_map.ResetAutoID();
    EXPECT_EQ(m_map.charMgr.GetAutoID(), 1000);
    EXPECT_EQ(m_map.charMgr.GetAutoID(), 1001);
    EXPECT_EQ(m_map.magicSpriteMgr.GetAutoID(), 3000);
    EXPECT_EQ(m_map.magicSpriteMgr.GetUselessID(), 65000);
    EXPECT_EQ(m_map.magicSpriteMgr.GetUselessID(), 64999);

    m_map.managersPresent = false;
    m_map.ResetAutoID(); // no managers: nothing to reset
}

TEST_F(GameMapGridAndLanesTest, FormationGettersHandOutSideZeroOrSideOne)
{
    m_map.GetFormationPos(0)[11] = 3;
    m_map.GetFormationPos(1)[12] = 7;
    m_map.GetFormationProperty(0)[11].nAttack = 100;
    EXPECT_EQ(m_map.GetFormationPos(0), (std::map<int, int>{{11, 3}}));
    for (int side : {1, 2, -1, 99}) {
        EXPECT_EQ(m_map.GetFormationPos(side), (std::map<int, int>{{12, 7}})) << side;
        EXPECT_TRUE(m_map.GetFormationProperty(side).empty()) << side;
    }
    EXPECT_EQ(m_map.GetFormationProperty(0).at(11).nAttack, 100);
}

} // namespace
