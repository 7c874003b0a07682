#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "BattleSide.h"
#include "MapBlockGrid.h"

namespace {

// Cells of the grid whose counter `counter` is not 0.
int changedCells(const MapBlockGrid& grid, int counter)
{
    int n = 0;
    for (int c = 0; c < MapBlockGrid::kColumns; ++c) {
        for (int r = 0; r < MapBlockGrid::kRows; ++r)
            n += grid.GetCounter(c, r, counter) != 0;
    }
    return n;
}

// Non-zero counters of any kind over the whole grid.
int changedCounters(const MapBlockGrid& grid)
{
    int n = 0;
    for (int k = 0; k < MapBlockGrid::kCounters; ++k)
        n += changedCells(grid, k);
    return n;
}

// ---------------------------------------------------------------- which counter a unit uses

TEST(MapBlockGridTest, EachSideGroupKindAndPurposeHasItsOwnCounter)
{
    struct Case {
        int side;
        bool leader;
        bool attack;
        int counter;
    };
    const std::vector<Case> cases = {
        {0, false, false, 0}, {2, false, false, 0}, {1, false, false, 1}, {3, false, false, 1},
        {0, true, false, 2},  {2, true, false, 2},  {1, true, false, 3},  {3, true, false, 3},
        {0, false, true, 4},  {2, false, true, 4},  {1, false, true, 5},  {3, false, true, 5},
        {0, true, true, 6},   {2, true, true, 6},   {1, true, true, 7},   {3, true, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side) + (c.leader ? " leader" : " unit") +
                     (c.attack ? " attack" : " standing"));
        EXPECT_EQ(MapBlockGrid::CounterIndex(c.side, c.leader, c.attack), c.counter);

        MapBlockGrid grid;
        grid.AddMapBlock(c.side, c.leader, 26, 20, 1, c.attack);
        EXPECT_EQ(grid.GetCounter(26, 20, c.counter), 1);
        // Nothing but that counter moved.
        EXPECT_EQ(changedCounters(grid), changedCells(grid, c.counter));

        // Standing and attack placement are read apart; both sides of a group read the same.
        const int partner = c.side ^ 2;
        EXPECT_EQ(grid.IsBlock(partner, c.leader, 26, 20), !c.attack);
        EXPECT_EQ(grid.IsAttackBlock(partner, c.leader, 26, 20), c.attack);
        EXPECT_FALSE(grid.IsBlock(c.side, !c.leader, 26, 20));
        EXPECT_FALSE(grid.IsBlock(c.side ^ 1, c.leader, 26, 20)); // the other side group
    }
}

TEST(MapBlockGridTest, SidesWithoutCountersChangeNothingAndAreNeverBlocked)
{
    MapBlockGrid grid;
    for (int side : {-1, 4, 5, 100}) {
        EXPECT_EQ(SideGroup(side), -1);
        grid.AddMapBlock(side, false, 26, 20, 1, false);
        grid.AddMapBlock(side, true, 26, 20, 1, true);
    }
    EXPECT_EQ(changedCounters(grid), 0);

    grid.AddMapBlock(0, false, 26, 20, 1, false);
    grid.AddMapBlock(1, true, 26, 20, 1, true);
    EXPECT_FALSE(grid.IsBlock(5, false, 26, 20));
    EXPECT_FALSE(grid.IsAttackBlock(5, true, 26, 20));
}

// ---------------------------------------------------------------- the pattern of cells

TEST(MapBlockGridTest, OrdinaryUnitsCoverAPlusPatternCutAtTheGridEdges)
{
    struct Case {
        int column;
        int row;
        bool leader;
        int cells;
    };
    const std::vector<Case> cases = {
        {26, 20, false, 11}, // middle: 5 in its column, 3 in each neighbour
        {0, 0, false, 5},    // own column rows 0-2, right column rows 0-1
        {52, 39, false, 5},
        {0, 20, false, 8},   // left edge: no left column
        {26, 1, false, 10},  // row -1 is off the grid
        {26, 39, false, 7},
        {26, 20, true, 1},   // a group leader takes its own cell only
        {0, 0, true, 1},
        {52, 39, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row) +
                     (c.leader ? " leader" : " unit"));
        MapBlockGrid grid;
        grid.AddMapBlock(0, c.leader, c.column, c.row, 1, false);
        EXPECT_EQ(changedCounters(grid), c.cells);
    }

    MapBlockGrid grid;
    grid.AddMapBlock(1, false, 10, 10, 1, false);
    for (int row : {8, 9, 10, 11, 12})
        EXPECT_TRUE(grid.IsBlock(1, false, 10, row)) << row;
    for (int column : {9, 11}) {
        for (int row : {9, 10, 11})
            EXPECT_TRUE(grid.IsBlock(1, false, column, row)) << column << "," << row;
        EXPECT_FALSE(grid.IsBlock(1, false, column, 8));
        EXPECT_FALSE(grid.IsBlock(1, false, column, 12));
    }
    EXPECT_FALSE(grid.IsBlock(1, false, 10, 13));
    EXPECT_FALSE(grid.IsBlock(1, false, 12, 10));

    // Taking the unit away again leaves the grid empty.
    grid.AddMapBlock(1, false, 10, 10, -1, false);
    EXPECT_EQ(changedCounters(grid), 0);
}

TEST(MapBlockGridTest, OffGridCellsAreNeverWrittenAndNeverBlocked)
{
    struct Cell {
        int column;
        int row;
    };
    // Each cell lies off the grid, some right beside it (a neighbour of the pattern would be on
    // it): a unit whose own cell is off the grid changes nothing at all.
    const std::vector<Cell> cells = {
        {-1, 3}, {3, -1}, {53, 20}, {20, 40}, {-1, -1}, {53, 40},
        {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, INT_MIN}, {1000000, -1000000},
    };
    MapBlockGrid grid;
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        EXPECT_FALSE(MapBlockGrid::IsOnGrid(c.column, c.row));
        for (bool leader : {false, true}) {
            for (bool attack : {false, true})
                grid.AddMapBlock(0, leader, c.column, c.row, 1, attack);
        }
        EXPECT_FALSE(grid.IsBlock(0, false, c.column, c.row));
        EXPECT_FALSE(grid.IsAttackBlock(0, true, c.column, c.row));
        EXPECT_EQ(grid.GetCounter(c.column, c.row, 0), 0);
    }
    EXPECT_EQ(changedCounters(grid), 0);

    // The four corners are on the grid.
    for (const Cell& c : std::vector<Cell>{{0, 0}, {52, 0}, {0, 39}, {52, 39}})
        EXPECT_TRUE(MapBlockGrid::IsOnGrid(c.column, c.row));
}

TEST(MapBlockGridTest, CounterOutsideTheEightReadsZero)
{
    MapBlockGrid grid;
    grid.AddMapBlock(1, true, 5, 5, 1, true); // counter 7
    EXPECT_EQ(grid.GetCounter(5, 5, 7), 1);
    EXPECT_EQ(grid.GetCounter(5, 5, 8), 0);
    EXPECT_EQ(grid.GetCounter(5, 5, -1), 0);
}

// ---------------------------------------------------------------- counting

TEST(MapBlockGridTest, CountersSaturateInsteadOfWrapping)
{
    MapBlockGrid grid;
    for (int i = 0; i < 130; ++i)
        grid.AddMapBlock(0, true, 7, 7, 1, false);
    EXPECT_EQ(grid.GetCounter(7, 7, 2), 127);
    EXPECT_TRUE(grid.IsBlock(0, true, 7, 7));

    // A large step stops at the bounds too.
    grid.AddMapBlock(0, true, 7, 7, -100000, false);
    EXPECT_EQ(grid.GetCounter(7, 7, 2), -128);
    EXPECT_TRUE(grid.IsBlock(0, true, 7, 7));
    grid.AddMapBlock(0, true, 7, 7, INT_MIN, false);
    EXPECT_EQ(grid.GetCounter(7, 7, 2), -128);
    grid.AddMapBlock(0, true, 7, 7, INT_MAX, false);
    EXPECT_EQ(grid.GetCounter(7, 7, 2), 127);

    // Below the bounds counting is exact, and a counter back at 0 is free.
    grid.AddMapBlock(1, false, 30, 30, 3, false);
    grid.AddMapBlock(1, false, 30, 30, -2, false);
    EXPECT_EQ(grid.GetCounter(30, 30, 1), 1);
    grid.AddMapBlock(1, false, 30, 30, -1, false);
    EXPECT_FALSE(grid.IsBlock(1, false, 30, 30));
}

TEST(MapBlockGridTest, OverlappingUnitsAddUpAndClearEmptiesTheGrid)
{
    MapBlockGrid grid;
    grid.AddMapBlock(0, false, 10, 10, 1, false);
    grid.AddMapBlock(2, false, 10, 12, 1, false);
    EXPECT_EQ(grid.GetCounter(10, 11, 0), 2);
    EXPECT_EQ(grid.GetCounter(10, 10, 0), 2);
    EXPECT_EQ(grid.GetCounter(10, 14, 0), 1);
    EXPECT_EQ(grid.GetCounter(10, 8, 0), 1);

    grid.Clear();
    EXPECT_EQ(changedCounters(grid), 0);
}

// ---------------------------------------------------------------- block geometry

TEST(MapBlockGridTest, BlockCentreAndCellOfAPoint)
{
    EXPECT_EQ(MapBlockGrid::GetBlockPos(0, 0, 32, 32), NPoint(16, 16));
    EXPECT_EQ(MapBlockGrid::GetBlockPos(52, 39, 32, 32), NPoint(1680, 1264));
    EXPECT_EQ(MapBlockGrid::GetBlockPos(3, 2, 31, 21), NPoint(108, 52));
    // Zero sizes (constants not read) give the origin, never a division.
    EXPECT_EQ(MapBlockGrid::GetBlockPos(7, 9, 0, 0), NPoint(0, 0));
    // Far-off cells stay within 32 bits.
    EXPECT_EQ(MapBlockGrid::GetBlockPos(INT_MAX, INT_MIN, 32, 32), NPoint(INT_MAX, INT_MIN));

    struct Case {
        int value;
        int size;
        int cell;
    };
    const std::vector<Case> cases = {
        {0, 32, 0}, {31, 32, 0}, {32, 32, 1}, {1695, 32, 52}, {1696, 32, 53},
        {-10, 32, 0},  // truncation toward zero: just left of the map still counts as column 0
        {-32, 32, -1}, {100, 0, -1}, {100, -32, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapBlockGrid::ColumnOf(c.value, c.size), c.cell) << c.value << "/" << c.size;
        EXPECT_EQ(MapBlockGrid::RowOf(c.value, c.size), c.cell) << c.value << "/" << c.size;
    }
}

// A unit's recorded cell is the grid's column or row held in the unit's 8-bit cell: left of the
// map it is column 0 (where the plain column is off the grid), far right it stops at 255 instead
// of wrapping back onto the grid.
TEST(MapBlockGridTest, UnitCellsHoldTheColumnWithinTheUnitsCellRange)
{
    struct Case {
        int value;
        int size;
        int cell;
    };
    const std::vector<Case> cases = {
        {0, 32, 0}, {31, 32, 0}, {32, 32, 1}, {1695, 32, 52}, {1696, 32, 53},
        {-100, 32, 0}, {INT_MIN, 32, 0}, {255 * 32, 32, 255}, {256 * 32, 32, 255}, {INT_MAX, 32, 255},
        {100, 0, 0}, {100, -32, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapBlockGrid::UnitCellOf(c.value, c.size), c.cell) << c.value << "/" << c.size;
}

} // namespace
