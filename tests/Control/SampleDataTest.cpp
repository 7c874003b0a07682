#include "ConfigDataEx.h"
#include "FileUtils.h"
#include "GuideData.h"
#include "MapDataManager.h"
#include "PhysicsLayer.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The sample data ships a path grid and a tutorial; both must be usable as they are.
class ControlSampleData : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("DAWNPIKE_SAMPLE_DATA");
        if (dir == nullptr)
            GTEST_SKIP() << "DAWNPIKE_SAMPLE_DATA is not set";
        platform::FileUtils::GetInstance().reset();
        platform::FileUtils::GetInstance().setSearchPaths({dir});
    }
    void TearDown() override
    {
        MapDataManager::Destroy();
        g_GuideData.ClearAllData();
        g_ConfigEx.clear();
        platform::FileUtils::GetInstance().reset();
    }
};

TEST_F(ControlSampleData, TheGridConnectsItsRooms)
{
    MapData* map = MapDataManager::sharedManager()->getMapDataByMapID(12);
    ASSERT_NE(map, nullptr);
    CPhysicsLayer layer;
    layer.init(map);
    layer.createMapNavigationInfo(map, true);
    EXPECT_EQ(CPhysicsLayer::row, 12);
    EXPECT_EQ(CPhysicsLayer::col, 16);
    // From the top-left room to the bottom-right one.
    layer.setStart(40, 40);
    layer.setEnd(16 * 32 - 40, 12 * 32 - 40);
    ASSERT_EQ(layer.astarSearch(), 1);
    EXPECT_GT(layer.getPathLength(), 14);
    for (int i = 0; i < layer.getPathLength(); ++i) {
        const platform::Vec2 p = layer.getPathPos(i);
        EXPECT_TRUE(layer.isPointReachable(p)) << i;
    }
}

TEST_F(ControlSampleData, TheTutorialPlaysThrough)
{
    ASSERT_TRUE(g_ConfigEx.init());
    g_GuideData.setFlagsData({0x80000000u}, {0}, {0});
    ASSERT_TRUE(g_GuideData.DoGroup(1));
    for (int step : {1, 2, 3}) {
        ASSERT_TRUE(g_GuideData.TryOpenStep(1, step)) << step;
        ASSERT_TRUE(g_GuideData.FinishStep(1, step, true)) << step;
    }
    EXPECT_TRUE(g_GuideData.isGroupFinish(1));
    EXPECT_TRUE(g_GuideData.IsCriticalStepFinish(1));
    EXPECT_TRUE(g_GuideData.isGroupOpen(2));
    EXPECT_EQ(g_GuideData.GetCurOpenGroup(), 2);
}
