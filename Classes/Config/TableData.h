#pragma once
// One typed configuration table: the file names and types its own columns and flags its key
// columns, so that scripts can read any table by row key and column name. Rows are keyed by
// the text of their key columns joined with "_" (or by their first cell without key columns);
// a repeated key keeps the first row.

#include "TableCell.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BinaryCursor;
class CTableData;

struct TableColumnInfo {
    std::string name;
    int32_t type = 0; // the file's type byte: 0 int, 1 and 3 string, 2 float, 4 nested table
    bool isKey = false;
};

// One row: a cell per column. It knows its table, so that it can resolve column names.
class CTableRow : public std::vector<CTableCell> {
public:
    const CTableData* getTable() const { return m_table; }
    // The cell in the named column, or null.
    const CTableCell* getValue(const std::string& colName) const;

private:
    friend class CTableData;
    const CTableData* m_table = nullptr;
};

class CTableData {
public:
    // Tables nest at most this deep below a top-level table; deeper files are refused.
    static const int kMaxNesting = 32;
    static const size_t kMinKeyCopyCells = 65536;

    CTableData() = default;
    CTableData(const CTableData& other);
    CTableData(CTableData&& other) noexcept;
    CTableData& operator=(const CTableData& other);
    CTableData& operator=(CTableData&& other) noexcept;
    ~CTableData() = default;

    // Reads the whole file through the platform's file search and parses it as a top-level
    // table. False (and an empty table) when the file is missing or malformed.
    bool loadFile(const std::string& path);
    // Parses one table at the cursor and moves the cursor past it. Any over-run, unknown type,
    // column count below 1, nesting deeper than kMaxNesting or row keys copying more nested
    // cells than kMinKeyCopyCells plus one per byte left fails and leaves the table empty.
    bool loadFromBytes(BinaryCursor& cursor, bool nested);

    int getCols() const { return m_colCount; }
    int getRows() const { return m_rowCount; }
    const std::vector<TableColumnInfo>& getTableHead() const { return m_columns; }
    // Empty, or 0, when i is not a column.
    std::string getColName(int i) const;
    int getColType(int i) const;
    // The column of a name (the first column when names repeat), or -1.
    int getColIndex(const std::string& colName) const;
    // The key columns in column order.
    const std::vector<int>& getKeyColumns() const { return m_keyColumns; }
    // The key a top-level table with key columns files a row under, from the cells of its key
    // columns in column order: ints as "%d", floats as "%.3f" cut to 11 characters, strings as
    // they are, each key column but the table's first one preceded by "_".
    CTableCell rowKeyFromKeyCells(const std::vector<CTableCell>& keyCells) const;

    // The i-th row key in load order (repeats included), or null.
    const CTableCell* getIdByRowIndex(int i) const;
    const CTableRow* getRowValue(const CTableCell& key) const;
    const CTableRow* getRowValueByRowIndex(int i) const;

    const CTableCell* getValueByIdColIndex(const CTableCell& key, int colIndex) const;
    const CTableCell* getValueByRowIndexColIndex(int i, int colIndex) const;
    const CTableCell* getValueByStringIdColIndex(const std::string& id, int colIndex) const;
    const CTableCell* getValue(const CTableCell& key, const std::string& colName) const;
    const CTableCell* getValueByRowIndexColName(int i, const std::string& colName) const;
    const CTableCell* getValueByStringId(const std::string& id, const std::string& colName) const;

    // The value when the cell exists and has that type, else "", 0 or 0.0.
    std::string getStringValue(const std::string& id, const std::string& colName) const;
    int getIntValue(const std::string& id, const std::string& colName) const;
    float getFloatValue(const std::string& id, const std::string& colName) const;

    // Drops everything: columns, rows, row keys and counts.
    void clear();

private:
    // copyBudget: the cells that row keys copied from nested-table cells may still take. Each
    // nesting level copies its key table twice more, so without a bound a file of a few hundred
    // bytes asks for billions of cells.
    bool parse(BinaryCursor& cursor, bool nested, int depth, size_t& copyBudget);
    // The cells of this table, nested ones included, counted until the count passes limit.
    size_t cellCount(size_t limit) const;
    // Rows copied or moved from another table must point at this one.
    void adoptRows();

    std::vector<TableColumnInfo> m_columns;
    std::vector<int> m_keyColumns;
    std::map<std::string, int> m_colIndex;
    std::map<CTableCell, CTableRow> m_rows;
    std::vector<CTableCell> m_rowKeys;
    int32_t m_colCount = 0;
    int32_t m_rowCount = 0;
};
