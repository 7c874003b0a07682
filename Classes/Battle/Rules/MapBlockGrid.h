#pragma once
// Where units stand on a battle map: 53 x 40 blocks, each with eight signed 8-bit occupancy
// counters (standing and attack placement, for each side group, ordinary units and group
// leaders apart). Walking and attack placement read it to avoid crowding.

#include <cstdint>

#include "NPoint.h"

class MapBlockGrid {
public:
    static constexpr int kColumns = 53;
    static constexpr int kRows = 40;
    static constexpr int kCounters = 8;
    // Counter values stop here instead of wrapping: more units on one block than this is outside
    // what the grid can count, and a wrapped counter would read as free.
    static constexpr int kCounterMax = INT8_MAX;
    static constexpr int kCounterMin = INT8_MIN;

    // Every counter 0 (a level start zeroes the grid).
    void Clear();

    // Column 0..52 and row 0..39; everything else is off the grid, negative values included.
    static bool IsOnGrid(int column, int row);
    // Counter 0..7 of a cell for that side group and kind: standing 0-3, attack placement 4-7;
    // within each, ordinary units of groups 0 and 1, then group leaders of groups 0 and 1. -1 for
    // a side without counters.
    static int CounterIndex(int side, bool isGroupLeader, bool attack);

    // Adds `delta` to the standing counters (`attack` false) or the attack-placement counters. A
    // group leader changes only its own cell; any other unit changes its own column rows - 2 to
    // + 2 and the two neighbouring columns rows - 1 to + 1, each cell only when on the grid.
    // Nothing for an own cell off the grid or a side without counters.
    void AddMapBlock(int side, bool isGroupLeader, int column, int row, int delta, bool attack);
    // The standing counter of the side group and kind in that cell is not 0; false off the grid
    // or for a side without counters.
    bool IsBlock(int side, bool isGroupLeader, int column, int row) const;
    // The same for the attack-placement counters.
    bool IsAttackBlock(int side, bool isGroupLeader, int column, int row) const;
    // One counter of a cell; 0 off the grid or for a counter outside 0..7.
    int GetCounter(int column, int row, int counter) const;

    // Block geometry; the sizes are MAPBLOCKWIDTH and MAPBLOCKHEIGHT. The centre of a block,
    // (column x width + width / 2, row x height + height / 2), kept within 32 bits.
    static NPoint GetBlockPos(int column, int row, int blockWidth, int blockHeight);
    // The column of a map x (x / width, truncated toward zero, so x = -10 is column 0); -1, off
    // the grid, when the width is not above 0.
    static int ColumnOf(int x, int blockWidth);
    // The row of a map y, as ColumnOf.
    static int RowOf(int y, int blockHeight);
    // The cell a unit records for one coordinate (x with the block width, y with the height):
    // its column or row held within 0..255, the range of the unit's 8-bit cell, so that a unit
    // far right or above the grid stays off it instead of wrapping back in; a negative
    // coordinate gives 0. 0 when the size is not above 0.
    static uint8_t UnitCellOf(int coordinate, int blockSize);

private:
    bool IsSet(int side, bool isGroupLeader, int column, int row, bool attack) const;
    void AddToCell(int column, int row, int counter, int delta);

    // Column-major: cell = column x kRows + row.
    int8_t m_cells[kColumns * kRows][kCounters] = {};
};
