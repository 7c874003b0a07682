#include "MapBlockGrid.h"

#include "BattleSide.h"

#include "BattleHelpers.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

int CellOf(int column, int row)
{
    return column * MapBlockGrid::kRows + row;
}

} // namespace

void MapBlockGrid::Clear()
{
    std::memset(m_cells, 0, sizeof(m_cells));
}

bool MapBlockGrid::IsOnGrid(int column, int row)
{
    return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}

int MapBlockGrid::CounterIndex(int side, bool isGroupLeader, bool attack)
{
    const int group = SideGroup(side);
    if (group < 0)
        return -1;
    return (attack ? 4 : 0) + (isGroupLeader ? 2 : 0) + group;
}

void MapBlockGrid::AddMapBlock(int side, bool isGroupLeader, int column, int row, int delta,
                               bool attack)
{
    const int counter = CounterIndex(side, isGroupLeader, attack);
    if (counter < 0 || !IsOnGrid(column, row))
        return;
    if (isGroupLeader) {
        AddToCell(column, row, counter, delta);
        return;
    }
    for (int dy = -2; dy <= 2; ++dy)
        AddToCell(column, row + dy, counter, delta);
    for (int dx : {-1, 1}) {
        for (int dy = -1; dy <= 1; ++dy)
            AddToCell(column + dx, row + dy, counter, delta);
    }
}

bool MapBlockGrid::IsBlock(int side, bool isGroupLeader, int column, int row) const
{
    return IsSet(side, isGroupLeader, column, row, false);
}

bool MapBlockGrid::IsAttackBlock(int side, bool isGroupLeader, int column, int row) const
{
    return IsSet(side, isGroupLeader, column, row, true);
}

int MapBlockGrid::GetCounter(int column, int row, int counter) const
{
    if (!IsOnGrid(column, row) || counter < 0 || counter >= kCounters)
        return 0;
    return m_cells[CellOf(column, row)][counter];
}

NPoint MapBlockGrid::GetBlockPos(int column, int row, int blockWidth, int blockHeight)
{
    return NPoint{ClampToInt32(int64_t{column} * blockWidth + blockWidth / 2),
                  ClampToInt32(int64_t{row} * blockHeight + blockHeight / 2)};
}

int MapBlockGrid::ColumnOf(int x, int blockWidth)
{
    return blockWidth > 0 ? x / blockWidth : -1;
}

int MapBlockGrid::RowOf(int y, int blockHeight)
{
    return blockHeight > 0 ? y / blockHeight : -1;
}

uint8_t MapBlockGrid::UnitCellOf(int coordinate, int blockSize)
{
    if (blockSize <= 0)
        return 0;
    return static_cast<uint8_t>(std::clamp(ColumnOf(coordinate, blockSize), 0, UINT8_MAX));
}

bool MapBlockGrid::IsSet(int side, bool isGroupLeader, int column, int row, bool attack) const
{
    const int counter = CounterIndex(side, isGroupLeader, attack);
    if (counter < 0 || !IsOnGrid(column, row))
        return false;
    return m_cells[CellOf(column, row)][counter] != 0;
}

void MapBlockGrid::AddToCell(int column, int row, int counter, int delta)
{
    if (!IsOnGrid(column, row))
        return;
    int8_t& value = m_cells[CellOf(column, row)][counter];
    const int64_t sum = int64_t{value} + delta;
    value = static_cast<int8_t>(std::max<int64_t>(kCounterMin, std::min<int64_t>(kCounterMax, sum)));
}
