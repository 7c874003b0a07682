#include "ConstConfig.h"
#include "FileUtils.h"
#include "Log.h"
#include "PXMapReader.h"
#include "TempDir.h"
#include "TmxWriter.h"

#include <climits>
#include <gtest/gtest.h>

using testsupport::TmxWriter;
using testsupport::XmlElementWriter;

namespace {

// 53 x 40 tiles of 32 pixels: 1696 x 1280 map pixels.
const int kMapHeight = 1280;

class PXMapReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        GCONST.MAPBLOCKWIDTH = 32;
        GCONST.MAPBLOCKHEIGHT = 32;
        GCONST.CAMERAWIDTH = 1136;
        GCONST.GAMESCENELAYERSCALE = 0.75f;
        GCONST.CURRENTSCALE = 0.75f;
        platform::FileUtils::GetInstance().setSearchPaths({m_dir.path()});
    }
    void TearDown() override
    {
        platform::FileUtils::GetInstance().reset();
        GCONST.Reset();
    }

    bool load(const TmxWriter& map, const std::string& name = "plain", int windowWidth = 1136,
              int windowHeight = 640)
    {
        EXPECT_TRUE(map.write(m_dir.file("PXMap/pic/" + name + "/" + name + ".tmx")));
        return PXMapReader::LoadPXMap(name, m_tmx, windowWidth, windowHeight);
    }

    testsupport::TempDir m_dir;
    PXMapTmxData m_tmx;
};

TmxWriter plainMap()
{
    return TmxWriter(53, 40, 32, 32);
}

TEST_F(PXMapReaderTest, SizeSheetsAndLayers)
{
    TmxWriter map = plainMap();
    map.layer("layer1").layer("layer12").layer("Xlayer12").layer("layer").layer("background");
    ASSERT_TRUE(load(map));
    EXPECT_EQ(m_tmx.mapName, "plain");
    EXPECT_EQ(m_tmx.mapWidth, 1696);
    EXPECT_EQ(m_tmx.mapHeight, kMapHeight);
    EXPECT_EQ(m_tmx.plistFiles, (std::vector<std::string>{"PXMap/pic/plain/plain_plist0.plist",
                                                            "PXMap/pic/plain/plain_plist1.plist",
                                                            "PXMap/pic/plain/plain_plist2.plist"}));
    // The number is what follows the first five characters, wherever "layer" stands; "layer"
    // alone has none.
    EXPECT_EQ(m_tmx.layers, (std::vector<int>{1, 12, 0}));
}

TEST_F(PXMapReaderTest, RoadLinesAreOrderedByIdBetweenTheTwoRangeLines)
{
    TmxWriter map = plainMap();
    // Drawn downward in TMX, so the polyline end is the lower map end (A).
    map.object("roadline", "L0003", 900, 200, 0, 0, {{0, 0}, {10, 600}});
    map.object("roadline", "L0001", 300, 800, 0, 0, {{0, 0}, {-20, -600}});
    map.object("roadline", "L0002", 600, 200, 0, 0, {{0, 0}, {5, 300}, {0, 600}});
    map.object("roadrange", "range1", 0, 180, 0, 0, {{0, 0}, {1695, 40}});
    map.object("roadrange", "range2", 0, 820, 0, 0, {{0, 0}, {800, 30}, {1695, -20}});
    ASSERT_TRUE(load(map));

    const std::vector<RoadLineNode>& lines = m_tmx.roadLines;
    ASSERT_EQ(lines.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[i].id, i);
    EXPECT_EQ(lines[0].range, 1);
    EXPECT_EQ(lines[4].range, 1);
    EXPECT_EQ(lines[2].range, 0);
    // Range line 0: A from range 2's first point, B from range 1's first point.
    EXPECT_EQ(lines[0].a, NPoint(0, kMapHeight - 820));
    EXPECT_EQ(lines[0].b, NPoint(0, kMapHeight - 180));
    // The right range line sits on the last pixel of 53 blocks.
    EXPECT_EQ(lines[4].a, NPoint(1695, kMapHeight - 800));
    EXPECT_EQ(lines[4].b, NPoint(1695, kMapHeight - 220));
    EXPECT_EQ(lines[1].a, NPoint(300, kMapHeight - 800));
    EXPECT_EQ(lines[1].b, NPoint(280, kMapHeight - 200));
    EXPECT_EQ(lines[2].a, NPoint(600, kMapHeight - 800)); // last point, not the middle one
    EXPECT_EQ(lines[3].a, NPoint(910, kMapHeight - 800));
    EXPECT_EQ(lines[3].b, NPoint(900, kMapHeight - 200));
}

TEST_F(PXMapReaderTest, RangeLinesExistWithoutRangesAndShortNamesGiveIdZero)
{
    TmxWriter map = plainMap();
    map.object("roadline", "L12", 100, 0, 0, 0, {{0, 100}});
    map.object("roadline", "line3", 200, 0, 0, 0, {{0, 100}});
    map.object("roadline", "L0007", 300, 0);
    map.object("roadrange", "range", 0, 0, 0, 0, {{0, 0}, {10, 10}});
    platform::ScopedLogCapture log;
    ASSERT_TRUE(load(map));
    const std::vector<RoadLineNode>& lines = m_tmx.roadLines;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].a, NPoint(0, 0));
    EXPECT_EQ(lines[0].b, NPoint(0, 0));
    // "L12" is too short and "line3" has no number after its first character: both id 0,
    // in file order after the range line.
    EXPECT_EQ(lines[1].id, 0);
    EXPECT_EQ(lines[1].a.x, 100);
    EXPECT_EQ(lines[2].id, 0);
    EXPECT_EQ(lines[2].a.x, 200);
    EXPECT_EQ(lines[3].id, 1);
    EXPECT_EQ(lines[3].a, NPoint(1695, 0));
    EXPECT_TRUE(log.contains("road line \"L0007\" has no polyline")) << log.text();
}

TEST_F(PXMapReaderTest, CampObjectsByName)
{
    TmxWriter map = plainMap();
    struct Case {
        const char* name;
        int x;
        NPoint PXMapTmxData::*field;
    };
    const Case cases[] = {
        {"ta", 10, &PXMapTmxData::selfBuildPos},  {"tb", 20, &PXMapTmxData::targetBuildPos},
        {"ha1", 30, &PXMapTmxData::heroFront0},   {"ha2", 40, &PXMapTmxData::heroBack0},
        {"hb1", 50, &PXMapTmxData::heroFront1},   {"hb2", 60, &PXMapTmxData::heroBack1},
    };
    for (const Case& c : cases)
        map.object("camp", c.name, c.x, 0, 32, 64);
    map.object("camp", "a2", 70, 100, 32, 64);
    map.object("camp", "b11", 80, 100, 32, 64);
    map.object("camp", "c1", 90, 100, 32, 64);
    map.object("camp", "pa1", 100, 200, 0, 0);
    map.object("camp", "pb9", 110, 200, 0, 0);
    for (const char* ignored : {"pa0", "pa10", "pb", "a", "ax", "x1"})
        map.object("camp", ignored, 999, 999);
    ASSERT_TRUE(load(map));

    for (const Case& c : cases)
        EXPECT_EQ(m_tmx.*c.field, NPoint(c.x, kMapHeight - 64)) << c.name; // y 0, height 64 -> 1216
    EXPECT_EQ(m_tmx.armyBornPos0, (std::map<int, NPoint>{{2, NPoint(70, kMapHeight - 164)}}));
    EXPECT_EQ(m_tmx.npcBornPos, (std::map<int, NPoint>{{11, NPoint(80, kMapHeight - 164)}}));
    EXPECT_EQ(m_tmx.armyBornPos1, (std::map<int, NPoint>{{1, NPoint(90, kMapHeight - 164)}}));
    EXPECT_EQ(m_tmx.formationSlots[0][0], NPoint(100, kMapHeight - 200));
    EXPECT_EQ(m_tmx.formationSlots[1][8], NPoint(110, kMapHeight - 200));
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 9; ++slot)
            EXPECT_NE(m_tmx.formationSlots[side][slot].x, 999);
}

TEST_F(PXMapReaderTest, CameraRouteFixedCentreAndTriggerCells)
{
    TmxWriter map = plainMap();
    map.object("camera", "camera", 0, 0, 1696, 1280);
    map.object("camera", "route", 10, 1000, 0, 0, {{0, 0}, {100, -100}, {200, 0}});
    map.object("camera", "fixcenter", 848, 600, 2, 40);
    map.object("triggers", "trigger1", 64, 0, 64, 64);
    map.object("triggers", "trigger12", 0, 1248, 32, 32);
    map.object("triggers", "trigger", 0, 0, 32, 32); // no id after seven characters
    ASSERT_TRUE(load(map));

    EXPECT_EQ(m_tmx.cameraLeft, 0);
    EXPECT_EQ(m_tmx.cameraBottom, 0);
    EXPECT_EQ(m_tmx.cameraWidth, 1696);
    EXPECT_EQ(m_tmx.cameraHeight, 1280);
    EXPECT_EQ(m_tmx.centerLeft, 568);
    EXPECT_EQ(m_tmx.centerRight, 1128);
    EXPECT_EQ(m_tmx.centerBottom, 0);
    EXPECT_EQ(m_tmx.centerTop, 1280);
    EXPECT_EQ(m_tmx.cameraRoute, (std::vector<NPoint>{NPoint(10, 280), NPoint(110, 380), NPoint(210, 280)}));
    EXPECT_TRUE(m_tmx.fixCenter);
    EXPECT_EQ(m_tmx.fixCenterPos, NPoint(848, 640));

    ASSERT_EQ(m_tmx.triggers.size(), 2u);
    const TriggerNode& t = m_tmx.triggers.at(1);
    EXPECT_EQ(t.leftBottom, NPoint(2, 38));
    EXPECT_EQ(t.rightBottom, NPoint(4, 38));
    EXPECT_EQ(t.leftTop, NPoint(2, 40)); // the top row can lie one past the grid
    EXPECT_EQ(t.rightTop, NPoint(4, 40));
    EXPECT_EQ(m_tmx.triggers.at(12).leftBottom, NPoint(0, 0));
    EXPECT_EQ(m_tmx.triggers.at(12).rightTop, NPoint(1, 1));
}

TEST_F(PXMapReaderTest, SceneScaleStaysInTheMapData)
{
    struct Case {
        int windowWidth, windowHeight, cameraHeight;
        float scale;
    };
    const Case cases[] = {
        {1136, 640, 1280, 1.0f},
        {2272, 1280, 640, 2.0f},
        {1136, 1000, 640, 1000.0f / 640.0f}, // the height rule takes over
        {1136, 640, 0, 1.0f},                // no camera object
    };
    for (const Case& c : cases) {
        TmxWriter map = plainMap();
        if (c.cameraHeight != 0)
            map.object("camera", "camera", 0, 0, 1696, c.cameraHeight);
        ASSERT_TRUE(load(map, "plain", c.windowWidth, c.windowHeight));
        EXPECT_FLOAT_EQ(m_tmx.sceneScale, c.scale) << c.windowWidth << "x" << c.windowHeight;
    }
    EXPECT_EQ(GCONST.GAMESCENELAYERSCALE, 0.75f);
    EXPECT_EQ(GCONST.CURRENTSCALE, 0.75f);

    // The two-argument form uses the design window.
    TmxWriter map = plainMap();
    map.object("camera", "camera", 0, 0, 1696, 640);
    ASSERT_TRUE(map.write(m_dir.file("PXMap/pic/plain/plain.tmx")));
    ASSERT_TRUE(PXMapReader::LoadPXMap("plain", m_tmx));
    EXPECT_FLOAT_EQ(m_tmx.sceneScale, 1.0f);
}

TEST_F(PXMapReaderTest, ZeroBlockSizeAndCameraWidthNeverDivide)
{
    GCONST.MAPBLOCKWIDTH = 0;
    GCONST.MAPBLOCKHEIGHT = 0;
    GCONST.CAMERAWIDTH = 0;
    TmxWriter map = plainMap();
    map.object("camera", "camera", 0, 0, 1696, 800);
    map.object("triggers", "trigger1", 64, 0, 64, 64);
    platform::ScopedLogCapture log;
    ASSERT_TRUE(load(map, "plain", 1136, 640));
    EXPECT_TRUE(m_tmx.triggers.empty());
    EXPECT_TRUE(log.contains("block size 0x0")) << log.text();
    EXPECT_FLOAT_EQ(m_tmx.sceneScale, 640.0f / 800.0f);
    EXPECT_EQ(m_tmx.roadLines.back().a.x, -1);

    PXMapTmxData bare;
    TmxWriter noCamera = plainMap();
    ASSERT_TRUE(noCamera.write(m_dir.file("PXMap/pic/bare/bare.tmx")));
    ASSERT_TRUE(PXMapReader::LoadPXMap("bare", bare));
    EXPECT_FLOAT_EQ(bare.sceneScale, 1.0f);
    EXPECT_TRUE(log.contains("no scene scale")) << log.text();
}

TEST_F(PXMapReaderTest, HostileOrUnreadableMapsAreRefusedAndLeaveTheDataCleared)
{
    ASSERT_TRUE(plainMap().write(m_dir.file("PXMap/pic/plain/plain.tmx")));
    ASSERT_TRUE(testsupport::writeTextFile(m_dir.file("PXMap/pic/broken/broken.tmx"), "<map width=\"2\">"));
    struct Case {
        std::string name;
        bool keepsName;
    };
    const Case cases[] = {
        {"../plain", false}, {"plain/../plain", false}, {"a/b", false}, {"..", false},
        {"pl..ain", false},  {"plain\\x", false},       {"", false},    {std::string(52, 'm'), false},
        {"missing", true},   {"broken", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PXMapReader::LoadPXMap("plain", m_tmx));
        ASSERT_FALSE(m_tmx.roadLines.empty());
        platform::ScopedLogCapture log;
        EXPECT_FALSE(PXMapReader::LoadPXMap(c.name, m_tmx)) << c.name;
        EXPECT_GE(log.lines(), 1) << c.name;
        EXPECT_TRUE(m_tmx.roadLines.empty()) << c.name;
        EXPECT_EQ(m_tmx.mapWidth, 0) << c.name;
        EXPECT_EQ(m_tmx.mapName, c.keepsName ? c.name : "") << c.name;
        EXPECT_EQ(m_tmx.plistFiles.size(), c.keepsName ? 3u : 0u) << c.name;
    }
    // The longest name whose sheet paths still fit.
    EXPECT_FALSE(PXMapReader::LoadPXMap(std::string(51, 'm'), m_tmx));
    EXPECT_EQ(m_tmx.plistFiles.size(), 3u);
}

TEST_F(PXMapReaderTest, OddObjectsAndHugeNumbersStayInRange)
{
    TmxWriter map(INT_MAX, 3, 2, 32);
    map.rawObject("camp", XmlElementWriter("object").attr("x", "5"));
    map.rawObject("roadline", XmlElementWriter("object").attr("name", "L0001").add(XmlElementWriter("polyline")));
    map.rawObject("camp", XmlElementWriter("object").attr("name", "ta").attr("x", "12.75").attr("y", "-2147483648")
                              .attr("height", "99999999999"));
    map.object("camera", "route", 0, 0, 0, 0, {{INT_MAX, INT_MAX}});
    map.object("triggers", "trigger1", INT_MAX, INT_MIN, INT_MAX, INT_MAX);
    ASSERT_TRUE(load(map));
    EXPECT_EQ(m_tmx.mapWidth, INT_MAX);
    EXPECT_EQ(m_tmx.mapHeight, 96);
    EXPECT_EQ(m_tmx.selfBuildPos.x, 12);
    EXPECT_EQ(m_tmx.roadLines.size(), 2u);
    ASSERT_EQ(m_tmx.cameraRoute.size(), 1u);
    EXPECT_EQ(m_tmx.cameraRoute[0].x, INT_MAX);
    EXPECT_EQ(m_tmx.triggers.size(), 1u);
}

} // namespace
