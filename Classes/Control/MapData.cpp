#include "MapData.h"

bool MapData::isWellFormed() const
{
    if (m_cellSize <= 0 || m_row <= 0 || m_col <= 0)
        return false;
    const int64_t cells = int64_t(m_row) * int64_t(m_col);
    return cells <= kMaxCells && size_t(cells) <= m_cur.size();
}

unsigned char MapData::getCellByte(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_row || col >= m_col)
        return 0;
    const size_t index = size_t(row) + size_t(col) * size_t(m_row);
    return index < m_cur.size() ? m_cur[index] : 0;
}
