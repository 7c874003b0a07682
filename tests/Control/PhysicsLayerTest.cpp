#include "PhysicsLayer.h"

#include "GridFileWriter.h"
#include "MapData.h"
#include "MapFolderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <utility>

using testsupport::GridPicture;

namespace {

using Cell = std::pair<int, int>; // (row, column)
using Cells = std::vector<Cell>;

// 'S' and 'E' are free cells that mark the endpoints of a search.
const std::map<char, unsigned char> kLegend = {{'S', 0}, {'E', 0}};

class PhysicsLayerTest : public MapFolderFixture {
protected:
    // Writes the picture as map 1, loads it and makes it the navigation grid of m_layer; the
    // endpoints are set from the 'S' and 'E' cells when the picture has them.
    void useGrid(const GridPicture& picture, int cellSize = 32)
    {
        MapDataManager::Destroy();
        ASSERT_TRUE(testsupport::writeGridFile(m_dir.path(), 1, cellSize, picture, kLegend));
        MapData* map = MapDataManager::sharedManager()->getMapDataByMapID(1);
        ASSERT_NE(map, nullptr);
        m_layer.init(map);
        m_layer.createMapNavigationInfo(map, true);
        for (size_t r = 0; r < picture.size(); ++r)
            for (size_t c = 0; c < picture[r].size(); ++c) {
                const float x = float(c) * float(cellSize) + 1.0f;
                const float y = float(r) * float(cellSize) + 1.0f;
                if (picture[r][c] == 'S')
                    m_layer.setStart(x, y);
                if (picture[r][c] == 'E')
                    m_layer.setEnd(x, y);
            }
    }
    // The stored path as cells, read back through the pixel centres.
    Cells path() const
    {
        Cells cells;
        for (int i = 0; i < m_layer.getPathLength(); ++i) {
            float x = -1.0f;
            float y = -1.0f;
            m_layer.getPathPos(i, x, y);
            const platform::Vec2 cell = m_layer.pointPixelToCell(platform::Vec2(x, y));
            cells.emplace_back(int(cell.y), int(cell.x));
        }
        return cells;
    }

    CPhysicsLayer m_layer;
};

} // namespace

// Expected cell lists follow the search's rules by hand: straight cost 10, diagonal 14, f = g +
// 10 x Manhattan distance, equal f broken by the smaller g, a binary heap whose pushes and pops
// move an entry only past strictly greater ones, and no diagonal past a blocked straight cell.
TEST_F(PhysicsLayerTest, SearchFindsTheExpectedPaths)
{
    struct Case {
        const char* what;
        GridPicture picture;
        int answer;
        Cells cells;
    };
    const Case cases[] = {
        {"an open corridor", {"S...E"}, 1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"a diagonal between two blocked straight cells", {"S#", "#E"}, 0, {}},
        {"a diagonal beside one blocked straight cell", {"S#.", ".E."}, 1, {{0, 0}, {1, 0}, {1, 1}}},
        {"a diagonal above one blocked straight cell", {"S.", "#E"}, 1, {{0, 0}, {0, 1}, {1, 1}}},
        // From (0, 0) both straight neighbours have f 80 and g 10; then (0, 2) (f 80, g 20) waits
        // behind (1, 0) (f 80, g 10), so the search turns down first and finds the lower route.
        {"a 5 x 5 grid with an obstacle",
         {"S....", ".###.", "...#.", ".#...", "....E"},
         1,
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 2}, {4, 3}, {4, 4}}},
        // The heuristic is not admissible: this path costs 64, a shortest one 58.
        {"a path that is not a shortest one",
         {"....E", ".....", ".#...", "S..#."},
         1,
         {{3, 0}, {2, 0}, {1, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useGrid(c.picture);
        EXPECT_EQ(m_layer.astarSearch(), c.answer);
        EXPECT_EQ(path(), c.cells);
    }
}

TEST_F(PhysicsLayerTest, StartEqualToEndIsAOneCellPath)
{
    useGrid({"....", "....", "...."});
    m_layer.setStart(70, 40);
    m_layer.setEnd(80, 50);
    EXPECT_EQ(m_layer.astarSearch(), 1);
    EXPECT_EQ(path(), (Cells{{1, 2}}));
    EXPECT_EQ(m_layer.getIterationCount(), 1);
}

TEST_F(PhysicsLayerTest, AWalledOffEndExpandsEveryReachableCell)
{
    useGrid({"S..#.", "...#.", "####E"});
    EXPECT_EQ(m_layer.astarSearch(), 0);
    EXPECT_EQ(m_layer.getPathLength(), 0);
    // Six reachable cells; stale entries are popped and counted too.
    EXPECT_GE(m_layer.getIterationCount(), 6);

    // Without an end cell the search expands everything and finds nothing.
    CPhysicsLayer noEnd;
    noEnd.setStart(1, 1);
    EXPECT_EQ(noEnd.astarSearch(), 0);
    EXPECT_GE(noEnd.getIterationCount(), 6);
}

TEST_F(PhysicsLayerTest, ASearchWithoutAUsableStartAnswersZero)
{
    useGrid({"S...", "...E"});
    CPhysicsLayer unset;
    unset.setEnd(40, 40);
    m_log.clear();
    EXPECT_EQ(unset.astarSearch(), 0);
    EXPECT_TRUE(m_log.contains("without a start cell")) << m_log.text();

    // The shape is shared: a second layer that builds a smaller grid leaves the first layer's
    // endpoints outside it.
    useGrid({"......", "......", "S.....", ".....E"});
    CPhysicsLayer other;
    ASSERT_TRUE(testsupport::writeGridFile(m_dir.path(), 2, 32, {".."}));
    other.createMapNavigationInfo(MapDataManager::sharedManager()->getMapDataByMapID(2), true);
    EXPECT_EQ(m_layer.astarSearch(), 0);
    EXPECT_EQ(m_layer.getPathLength(), 0);

    // Without any grid nothing is searched.
    MapDataManager::Destroy();
    EXPECT_EQ(m_layer.astarSearch(), 0);
    EXPECT_FALSE(m_layer.isPointReachable(40, 40));
    EXPECT_EQ(m_layer.getMapNavigationInfo(0, 0), -1);
}

TEST_F(PhysicsLayerTest, PixelsAndCellsConvert)
{
    useGrid({"....", "....", "....", "...."});
    m_layer.setStart(-5, 10000);
    EXPECT_EQ(m_layer.getStartCell(), 0 + 3 * 4);
    m_layer.setEnd(1e30f, -1e30f);
    EXPECT_EQ(m_layer.getEndCell(), 3);
    m_layer.setEnd(100, 70);
    EXPECT_EQ(m_layer.getEndCell(), 3 + 2 * 4);

    const platform::Vec2 origin = m_layer.pointCellToPixel(platform::Vec2(0, 0));
    EXPECT_EQ(origin.x, 0.0f);
    EXPECT_EQ(origin.y, 0.0f);
    const platform::Vec2 centre = m_layer.pointCellToPixel(platform::Vec2(2, 1));
    EXPECT_EQ(centre.x, 80.0f);
    EXPECT_EQ(centre.y, 48.0f);
    const platform::Vec2 firstRow = m_layer.pointCellToPixel(platform::Vec2(1, 0));
    EXPECT_EQ(firstRow.x, 48.0f);
    EXPECT_EQ(firstRow.y, 16.0f);

    const platform::Vec2 cell = m_layer.pointPixelToCell(platform::Vec2(-3, 70));
    EXPECT_EQ(cell.x, 0.0f);
    EXPECT_EQ(cell.y, 2.0f);
}

TEST_F(PhysicsLayerTest, PointTestsExcludeTheFirstRowAndColumn)
{
    useGrid({"....", "..#.", "...."});
    EXPECT_FALSE(m_layer.isPointReachable(40, 10));   // row 0
    EXPECT_FALSE(m_layer.isPointReachable(10, 40));   // column 0
    EXPECT_FALSE(m_layer.isPointReachable(-40, 40));  // negative: column 0
    EXPECT_TRUE(m_layer.isPointReachable(40, 40));
    EXPECT_FALSE(m_layer.isPointReachable(platform::Vec2(70, 40)));
    EXPECT_TRUE(m_layer.isPointReachable(platform::Vec2(100, 70)));
    EXPECT_FALSE(m_layer.isPointReachable(130, 70));  // beyond the grid
    EXPECT_FALSE(m_layer.isPointReachable(100, 100));
}

TEST_F(PhysicsLayerTest, AByteOfTwoBlocksPointsAndSearchButNotRectangles)
{
    useGrid({"S....", ".....", "....E"});
    m_layer.updatePhysicsLayer({platform::Vec2(40, 40), platform::Vec2(-10, 40), platform::Vec2(40, 1000)}, 2);
    EXPECT_EQ(m_layer.getMapNavigationInfo(1, 1), 2);
    // The negative point is ignored, not put in column 0.
    EXPECT_EQ(m_layer.getMapNavigationInfo(1, 0), 0);
    EXPECT_FALSE(m_layer.isPointReachable(40, 40));
    // Cells (1..2, 1..2): the 2 lies on the border and does not block.
    EXPECT_TRUE(m_layer.isPointReachable(platform::Rect(32, 32, 32, 32)));

    ASSERT_EQ(m_layer.astarSearch(), 1);
    for (const Cell& cell : path())
        EXPECT_NE(cell, Cell(1, 1));

    // A wall of 2s cuts the search off entirely; 0 opens a cell again.
    m_layer.updatePhysicsLayer({platform::Vec2(70, 10), platform::Vec2(70, 40), platform::Vec2(70, 70)}, 2);
    EXPECT_EQ(m_layer.astarSearch(), 0);
    m_layer.updatePhysicsLayer({platform::Vec2(70, 70)}, 0);
    EXPECT_EQ(m_layer.astarSearch(), 1);
}

TEST_F(PhysicsLayerTest, RectanglesTestTheirBorderOnly)
{
    useGrid({".....", ".....", "..#..", ".....", "....."});
    // Columns 1..3, rows 1..3: the blocked cell (2, 2) is inside.
    EXPECT_TRUE(m_layer.isPointReachable(platform::Rect(32, 32, 64, 64)));
    // Columns 2..4, rows 1..3: it lies on the left border.
    EXPECT_FALSE(m_layer.isPointReachable(platform::Rect(64, 32, 64, 64)));
    // Clamped into the grid: columns 0..2 for a negative origin, rows 2..4 for a tall rectangle.
    EXPECT_FALSE(m_layer.isPointReachable(platform::Rect(-100, 64, 64, 1000)));
    EXPECT_TRUE(m_layer.isPointReachable(platform::Rect(-100, -100, 32, 32)));
    // A zero-size rectangle is its one cell.
    EXPECT_FALSE(m_layer.isPointReachable(platform::Rect(70, 70, 0, 0)));
}

TEST_F(PhysicsLayerTest, RandomPointsAreFreeCells)
{
    useGrid({"###", "###"});
    const platform::Vec2 none = m_layer.getRandomPoint();
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);

    ::srand48(7);
    useGrid({"###", "##."});
    for (int i = 0; i < 5; ++i) {
        const platform::Vec2 p = m_layer.getRandomPoint();
        EXPECT_EQ(p.x, 80.0f);
        EXPECT_EQ(p.y, 48.0f);
    }
}

TEST_F(PhysicsLayerTest, ScriptPathsAreBounded)
{
    useGrid({"....", "....", "...."});
    m_layer.updatePath({platform::Vec2(1, 2), platform::Vec2(3, 0), platform::Vec2(-2, 1)});
    ASSERT_EQ(m_layer.getPathLength(), 3);
    const platform::Vec2 expected[] = {{48, 80}, {112, 16}, {16, 48}};
    for (int i = 0; i < 3; ++i) {
        const platform::Vec2 p = m_layer.getPathPos(i);
        EXPECT_EQ(p.x, expected[i].x) << i;
        EXPECT_EQ(p.y, expected[i].y) << i;
    }
    m_log.clear();
    for (int i : {3, -1, 1000000}) {
        const platform::Vec2 p = m_layer.getPathPos(i);
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
    }
    EXPECT_TRUE(m_log.contains("outside the path")) << m_log.text();

    m_layer.updatePath(std::vector<platform::Vec2>(CPhysicsLayer::kMaxPath + 5, platform::Vec2(1, 1)));
    EXPECT_EQ(m_layer.getPathLength(), CPhysicsLayer::kMaxPath);

    // A search replaces the path; init forgets it.
    m_layer.setStart(40, 40);
    m_layer.setEnd(100, 40);
    ASSERT_EQ(m_layer.astarSearch(), 1);
    EXPECT_EQ(path(), (Cells{{1, 1}, {1, 2}, {1, 3}}));
    m_layer.init(nullptr);
    EXPECT_EQ(m_layer.getPathLength(), 0);
    EXPECT_EQ(m_layer.getStartCell(), -1);
}

// Scripts reach diff with any cell, and before any end is set; the distance saturates instead
// of overflowing.
TEST_F(PhysicsLayerTest, DistanceToTheEndSaturates)
{
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    CPhysicsLayer fresh; // no end: the end cell reads as (-1, -1)
    EXPECT_EQ(fresh.diff(kMax, 0), kMax);
    EXPECT_EQ(fresh.diff(kMin, kMin), kMax);
    EXPECT_EQ(fresh.diff(1, 2), 2 + 3);

    useGrid({"....", "....", "...E"});
    EXPECT_EQ(m_layer.diff(0, 0), 2 + 3);
    EXPECT_EQ(m_layer.diff(kMin, 3), kMax);
    EXPECT_EQ(m_layer.diff(kMax, kMax), kMax);
}
