#pragma once
// One walkability grid of a free-movement map: the square cell size in pixels, the grid's
// rows and columns, and one byte per cell stored column by column (the byte of row r and
// column c is at r + c x rows; bit 0 set means blocked). Scripts may build one by hand through
// the setters, so a MapData is not trusted to be consistent: isWellFormed says whether the
// shape and the bytes agree. It has a script identity, so that a map a script still holds reads
// as dead once the manager has dropped it, instead of pointing at freed memory.

#include "ZRLuaHandler.h"

#include <cstdint>
#include <string>
#include <vector>

class MapData : public ZRLuaHandler {
public:
    // A search table holds one entry per cell, so grids are limited to this many cells.
    static constexpr int kMaxCells = 65536;

    MapData() = default;
    ~MapData() override = default;

    int getCellSize() const { return m_cellSize; }
    int getRow() const { return m_row; }
    int getCol() const { return m_col; }
    // The cell bytes, column by column.
    const std::vector<unsigned char>& getCur() const { return m_cur; }

    void setCellSize(int cellSize) { m_cellSize = cellSize; }
    void setRow(int row) { m_row = row; }
    void setCol(int col) { m_col = col; }
    void setCur(std::vector<unsigned char> cur) { m_cur = std::move(cur); }

    // Positive cell size, rows and columns, at most kMaxCells cells and a byte for each.
    bool isWellFormed() const;
    // The file byte of the cell; 0 outside the grid or the bytes.
    unsigned char getCellByte(int row, int col) const;

private:
    int32_t m_cellSize = 0;
    int32_t m_row = 0;
    int32_t m_col = 0;
    std::vector<unsigned char> m_cur;
};
