// The battle map's own names for the level and map readers reach the readers.

#include "ConstConfig.h"
#include "FileUtils.h"
#include "InterfaceGameMap.h"
#include "LevelXmlWriter.h"
#include "TempDir.h"
#include "TmxWriter.h"

#include <gtest/gtest.h>

using testsupport::LevelXmlWriter;

namespace {

class GameMapReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        platform::FileUtils::GetInstance().setSearchPaths({m_dir.path()});
    }
    void TearDown() override
    {
        platform::FileUtils::GetInstance().reset();
        GCONST.Reset();
    }

    testsupport::TempDir m_dir;
    PXLevelData m_data;
};

TEST_F(GameMapReadersTest, TheBattleMapReadsLevelsAndMapsUnderItsOwnNames)
{
    LevelXmlWriter level;
    level.level("failtime", "12");
    ASSERT_TRUE(level.write(m_dir.file("Chapter/experience/Chapter_3_level_4.xml")));
    EXPECT_TRUE(InterfaceGameMap::ReadPXLevel(3, 4, 4, m_data));
    EXPECT_EQ(m_data.failtime, 12);
    LevelXmlWriter other;
    other.level("failtime", "13");
    ASSERT_TRUE(other.write(m_dir.file("Chapter/other.xml")));
    EXPECT_TRUE(InterfaceGameMap::ReadPXLevel("Chapter/other.xml", m_data));
    EXPECT_EQ(m_data.failtime, 13);

    GCONST.MAPBLOCKWIDTH = 32;
    GCONST.CAMERAWIDTH = 1136;
    ASSERT_TRUE(testsupport::TmxWriter(53, 40, 32, 32).write(m_dir.file("PXMap/pic/m1/m1.tmx")));
    PXMapTmxData tmx;
    EXPECT_TRUE(InterfaceGameMap::LoadPXMap("m1", tmx));
    EXPECT_EQ(tmx.mapName, "m1");
    EXPECT_EQ(tmx.mapHeight, 1280);
    EXPECT_FALSE(InterfaceGameMap::LoadPXMap("../m1", tmx));
}

} // namespace
