// The sample level and map shipped under samples/ read as their authors meant them. They are
// read from the source tree, found from this file's own location.

#include "ConstConfig.h"
#include "FileUtils.h"
#include "Log.h"
#include "PXLevelReader.h"
#include "PXMapReader.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string sampleFolder()
{
    std::string here = __FILE__; // .../tests/Battle/SampleLevelMapTest.cpp
    size_t tests = here.rfind("/tests/");
    return tests == std::string::npos ? std::string("samples") : here.substr(0, tests) + "/samples";
}

class SampleLevelMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        GCONST.MAPBLOCKWIDTH = 32;
        GCONST.MAPBLOCKHEIGHT = 32;
        GCONST.CAMERAWIDTH = 1136;
        platform::FileUtils::GetInstance().setSearchPaths({sampleFolder()});
    }
    void TearDown() override
    {
        platform::FileUtils::GetInstance().reset();
        GCONST.Reset();
    }
};

TEST_F(SampleLevelMapTest, ChapterOneLevelOne)
{
    PXLevelData level;
    platform::ScopedLogCapture log;
    ASSERT_TRUE(PXLevelReader::ReadPXLevel(1, 1, 1, level)) << sampleFolder() << ": " << log.text();
    EXPECT_EQ(log.lines(), 0) << log.text();
    EXPECT_TRUE(level.selfbuild);
    EXPECT_TRUE(level.targetbuild);
    EXPECT_EQ(level.selfbuildID, 9001);
    EXPECT_EQ(level.targetbuildID, 9002);
    EXPECT_EQ(level.failedcondition, 0x10 | 0x40 | 0x80);
    EXPECT_EQ(level.failtime, 180);
    EXPECT_EQ(level.successcondition, 0x1 | 0x8);
    ASSERT_EQ(level.npcWaves.size(), 2u);
    EXPECT_EQ(level.npcWaves.at(1).nodes.size(), 3u);
    EXPECT_EQ(level.npcWaves.at(1).nextFrame, 60);
    EXPECT_EQ(level.npcWaves.at(2).roundnum, 2);
    ASSERT_EQ(level.armyWaves.size(), 1u);
    EXPECT_EQ(level.armyWaves.at(3).nextFrame, 150);
    ASSERT_EQ(level.triggers.size(), 1u);
    EXPECT_EQ(level.triggers.at(0).triggeraction, 1);
    EXPECT_EQ(level.triggers.at(0).createnpc_position, 1);
    EXPECT_TRUE(level.inherit.empty());
}

TEST_F(SampleLevelMapTest, ThePlainPingyuan)
{
    PXMapTmxData map;
    platform::ScopedLogCapture log;
    ASSERT_TRUE(PXMapReader::LoadPXMap("pingyuan", map)) << sampleFolder() << ": " << log.text();
    EXPECT_EQ(log.lines(), 0) << log.text();
    EXPECT_EQ(map.mapWidth, 1696);
    EXPECT_EQ(map.mapHeight, 1280);
    EXPECT_EQ(map.layers, (std::vector<int>{1, 2}));

    // Seven cross lines between the two range lines, lanes from y 100 up to y 500.
    ASSERT_EQ(map.roadLines.size(), 9u);
    for (size_t i = 0; i < map.roadLines.size(); ++i) {
        const RoadLineNode& line = map.roadLines[i];
        EXPECT_EQ(line.id, static_cast<int>(i));
        EXPECT_EQ(line.range, (i == 0 || i == 8) ? 1 : 0);
        EXPECT_EQ(line.a.y, 100);
        EXPECT_EQ(line.b.y, 500);
        if (i > 0) {
            EXPECT_LT(map.roadLines[i - 1].a.x, line.a.x);
        }
    }
    EXPECT_EQ(map.roadLines.back().a.x, 1695);

    EXPECT_EQ(map.selfBuildPos, NPoint(32, 296));
    EXPECT_EQ(map.targetBuildPos, NPoint(1600, 296));
    EXPECT_LT(map.heroBack0.x, map.heroFront0.x);
    EXPECT_GT(map.heroBack1.x, map.heroFront1.x);
    EXPECT_EQ(map.armyBornPos0.size(), 2u);
    EXPECT_EQ(map.npcBornPos.size(), 3u);
    EXPECT_EQ(map.armyBornPos1.size(), 1u);
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 9; ++slot)
            EXPECT_NE(map.formationSlots[side][slot], NPoint::ZERO) << side << " " << slot;

    EXPECT_EQ(map.cameraBottom, 0);
    EXPECT_EQ(map.cameraHeight, 640);
    EXPECT_EQ(map.centerLeft, 568);
    EXPECT_EQ(map.centerRight, 1128);
    EXPECT_EQ(map.cameraRoute, (std::vector<NPoint>{NPoint(0, 280), NPoint(848, 320), NPoint(1696, 280)}));
    EXPECT_FALSE(map.fixCenter);
    EXPECT_FLOAT_EQ(map.sceneScale, 1.0f);

    ASSERT_EQ(map.triggers.size(), 1u);
    EXPECT_EQ(map.triggers.at(1).leftBottom, NPoint(30, 3));
    EXPECT_EQ(map.triggers.at(1).rightTop, NPoint(34, 13));
}

} // namespace
