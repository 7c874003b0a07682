#include "MapDataManager.h"

#include "GridFileWriter.h"
#include "MapFolderFixture.h"
#include "PhysicsLayer.h"
#include "TableWriter.h"

#include <gtest/gtest.h>

using testsupport::GridPicture;

namespace {

class MapDataManagerTest : public MapFolderFixture {
protected:
    bool writeRaw(int mapId, const std::vector<unsigned char>& bytes)
    {
        return testsupport::writeFile(m_dir.file("physicsBin/" + std::to_string(mapId) + "iPad.map"), bytes);
    }
};

const GridPicture kFiveBySix = {
    "..#..x",
    "#....#",
    "..##..",
    "x.....",
    ".....#",
};

} // namespace

TEST_F(MapDataManagerTest, AGridFileRoundTripsColumnByColumn)
{
    const std::map<char, unsigned char> legend = {{'x', 0xFE}};
    ASSERT_TRUE(testsupport::writeGridFile(m_dir.path(), 12, 24, kFiveBySix, legend));
    const std::vector<unsigned char> bytes = testsupport::gridFileBytes(24, kFiveBySix, legend);
    // Row 0, column 2 is blocked: byte 0 + 2 x 5 after the header.
    ASSERT_EQ(bytes.size(), 12u + 30u);
    EXPECT_EQ(bytes[12 + 0 + 2 * 5], 1);
    EXPECT_EQ(bytes[12 + 3 + 0 * 5], 0xFE);

    MapData* map = MapDataManager::sharedManager()->getMapDataByMapID(12);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getCellSize(), 24);
    EXPECT_EQ(map->getRow(), 5);
    EXPECT_EQ(map->getCol(), 6);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) {
            const char ch = kFiveBySix[size_t(r)][size_t(c)];
            const unsigned char expected = ch == '#' ? 1 : ch == 'x' ? 0xFE : 0;
            EXPECT_EQ(map->getCellByte(r, c), expected) << r << "," << c;
            EXPECT_EQ(map->getCur()[size_t(r + c * 5)], expected);
        }

    // Only bit 0 blocks: the byte 0xFE gives a free navigation cell.
    CPhysicsLayer layer;
    layer.createMapNavigationInfo(map, true);
    EXPECT_EQ(CPhysicsLayer::row, 5);
    EXPECT_EQ(CPhysicsLayer::col, 6);
    EXPECT_EQ(CPhysicsLayer::cubeSizeWidth, 24);
    EXPECT_EQ(CPhysicsLayer::cubeSizeHeight, 24);
    EXPECT_EQ(layer.getMapNavigationInfo(3, 0), 0);
    EXPECT_EQ(layer.getMapNavigationInfo(0, 5), 0);
    EXPECT_EQ(layer.getMapNavigationInfo(0, 2), 1);
    EXPECT_EQ(layer.getMapNavigationInfo(4, 5), 1);
    EXPECT_EQ(layer.getMapNavigationInfo(5, 0), -1);
    EXPECT_EQ(layer.getMapNavigationInfo(0, -1), -1);
}

TEST_F(MapDataManagerTest, OnlyTheLastMapIsCached)
{
    ASSERT_TRUE(testsupport::writeGridFile(m_dir.path(), 5, 32, {"..", ".#"}));
    ASSERT_TRUE(testsupport::writeGridFile(m_dir.path(), 7, 32, {"..."}));
    MapDataManager* manager = MapDataManager::sharedManager();
    EXPECT_EQ(manager, MapDataManager::sharedManager());
    EXPECT_EQ(manager, MapDataManager::s_pSharedManager);

    MapData* five = manager->getMapDataByMapID(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(manager->getMapDataByMapID(5), five);

    // The file changes; the cached map does not until the id is dropped.
    ASSERT_TRUE(testsupport::writeGridFile(m_dir.path(), 5, 32, {"#", "#", "#"}));
    EXPECT_EQ(manager->getMapDataByMapID(5)->getRow(), 2);
    ASSERT_NE(manager->getMapDataByMapID(7), nullptr);
    EXPECT_EQ(manager->getMapDataByMapID(7)->getCol(), 3);
    MapData* again = manager->getMapDataByMapID(5);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getRow(), 3);
    EXPECT_EQ(again->getCol(), 1);

    MapDataManager::Destroy();
    EXPECT_EQ(MapDataManager::s_pSharedManager, nullptr);
    EXPECT_TRUE(MapDataManager::s_mapsNavInfo.empty());
}

TEST_F(MapDataManagerTest, MalformedGridFilesAreRefused)
{
    const std::vector<unsigned char> valid = testsupport::gridFileBytes(32, {"..#", "#.."});
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases = {
        {"one cell byte extra", testsupport::gridFileHeader(32, 2, 3, 7)},
        {"cell size 0", testsupport::gridFileHeader(0, 2, 3, 6)},
        {"negative cell size", testsupport::gridFileHeader(-32, 2, 3, 6)},
        {"zero rows", testsupport::gridFileHeader(32, 0, 3, 0)},
        {"negative rows and columns", testsupport::gridFileHeader(32, -2, -3, 6)},
        {"65537 cells", testsupport::gridFileHeader(32, 1, 65537, 65537)},
        {"a product that overflows 32 bits", testsupport::gridFileHeader(32, 65536, 65536, 0)},
        {"huge header", testsupport::gridFileHeader(0x7fffffff, 0x7fffffff, 0x7fffffff, 16)},
    };
    for (size_t keep = 0; keep < valid.size(); ++keep)
        cases.push_back({"truncated", std::vector<unsigned char>(valid.begin(), valid.begin() + long(keep))});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + std::string(" (") + std::to_string(c.bytes.size()) + " bytes)");
        m_log.clear();
        EXPECT_EQ(MapDataManager::parseGridFile(c.bytes.data(), c.bytes.size(), "g"), nullptr);
        EXPECT_TRUE(m_log.contains("MapDataManager")) << m_log.text();
        ASSERT_TRUE(writeRaw(9, c.bytes));
        EXPECT_EQ(MapDataManager::sharedManager()->getMapDataByMapID(9), nullptr);
        MapDataManager::Destroy();
    }
    EXPECT_NE(MapDataManager::parseGridFile(valid.data(), valid.size(), "g"), nullptr);
    EXPECT_EQ(MapDataManager::parseGridFile(nullptr, 12, "g"), nullptr);

    // The largest grid the search tables hold is taken.
    const std::vector<unsigned char> largest = testsupport::gridFileHeader(8, 256, 256, 65536);
    EXPECT_NE(MapDataManager::parseGridFile(largest.data(), largest.size(), "g"), nullptr);

    m_log.clear();
    EXPECT_EQ(MapDataManager::sharedManager()->getMapDataByMapID(404), nullptr);
    EXPECT_TRUE(m_log.contains("physicsBin/404iPad.map")) << m_log.text();
}

TEST_F(MapDataManagerTest, AMalformedMapBuildsNoNavigationGrid)
{
    ASSERT_TRUE(testsupport::writeGridFile(m_dir.path(), 3, 16, {"..", ".."}));
    CPhysicsLayer layer;
    layer.createMapNavigationInfo(MapDataManager::sharedManager()->getMapDataByMapID(3), true);
    ASSERT_EQ(CPhysicsLayer::row, 2);

    // A script can make a map by hand whose shape and bytes disagree.
    MapData byHand;
    byHand.setCellSize(16);
    byHand.setRow(4);
    byHand.setCol(4);
    byHand.setCur(std::vector<unsigned char>(15, 0));
    m_log.clear();
    layer.createMapNavigationInfo(&byHand, true);
    layer.createMapNavigationInfo(nullptr, true);
    EXPECT_TRUE(m_log.contains("createMapNavigationInfo refused")) << m_log.text();
    EXPECT_EQ(CPhysicsLayer::row, 2);
    EXPECT_EQ(MapDataManager::s_mapsNavInfo.size(), 4u);

    // build false changes nothing, even for a good map.
    byHand.setCur(std::vector<unsigned char>(16, 1));
    layer.createMapNavigationInfo(&byHand, false);
    EXPECT_EQ(CPhysicsLayer::row, 2);
    layer.createMapNavigationInfo(&byHand, true);
    EXPECT_EQ(CPhysicsLayer::row, 4);
    EXPECT_EQ(layer.getMapNavigationInfo(3, 3), 1);
}
