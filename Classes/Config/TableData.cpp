#include "TableData.h"

#include "BinaryCursor.h"
#include "FileUtils.h"
#include "Log.h"

#include <cstdio>
#include <utility>

const CTableCell* CTableRow::getValue(const std::string& colName) const
{
    if (m_table == nullptr)
        return nullptr;
    int index = m_table->getColIndex(colName);
    if (index < 0 || size_t(index) >= size())
        return nullptr;
    return &(*this)[size_t(index)];
}

CTableData::CTableData(const CTableData& other)
    : m_columns(other.m_columns)
    , m_keyColumns(other.m_keyColumns)
    , m_colIndex(other.m_colIndex)
    , m_rows(other.m_rows)
    , m_rowKeys(other.m_rowKeys)
    , m_colCount(other.m_colCount)
    , m_rowCount(other.m_rowCount)
{
    adoptRows();
}

CTableData::CTableData(CTableData&& other) noexcept
    : m_columns(std::move(other.m_columns))
    , m_keyColumns(std::move(other.m_keyColumns))
    , m_colIndex(std::move(other.m_colIndex))
    , m_rows(std::move(other.m_rows))
    , m_rowKeys(std::move(other.m_rowKeys))
    , m_colCount(other.m_colCount)
    , m_rowCount(other.m_rowCount)
{
    adoptRows();
    other.clear();
}

CTableData& CTableData::operator=(const CTableData& other)
{
    if (this != &other) {
        // Copy first: other may be nested inside one of this table's own cells.
        CTableData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CTableData& CTableData::operator=(CTableData&& other) noexcept
{
    if (this != &other) {
        // Take other's contents before dropping ours: other may be nested inside them.
        CTableData taken;
        taken.m_columns = std::move(other.m_columns);
        taken.m_keyColumns = std::move(other.m_keyColumns);
        taken.m_colIndex = std::move(other.m_colIndex);
        taken.m_rows = std::move(other.m_rows);
        taken.m_rowKeys = std::move(other.m_rowKeys);
        taken.m_colCount = other.m_colCount;
        taken.m_rowCount = other.m_rowCount;
        other.clear();
        std::swap(m_columns, taken.m_columns);
        std::swap(m_keyColumns, taken.m_keyColumns);
        std::swap(m_colIndex, taken.m_colIndex);
        std::swap(m_rows, taken.m_rows);
        std::swap(m_rowKeys, taken.m_rowKeys);
        m_colCount = taken.m_colCount;
        m_rowCount = taken.m_rowCount;
        adoptRows();
    }
    return *this;
}

void CTableData::adoptRows()
{
    for (auto& entry : m_rows)
        entry.second.m_table = this;
}

void CTableData::clear()
{
    m_columns.clear();
    m_keyColumns.clear();
    m_colIndex.clear();
    m_rows.clear();
    m_rowKeys.clear();
    m_colCount = 0;
    m_rowCount = 0;
}

bool CTableData::loadFile(const std::string& path)
{
    clear();
    std::vector<unsigned char> bytes = platform::FileUtils::GetInstance().getDataFromFile(path);
    if (bytes.empty()) {
        platform::log("CTableData: %s is missing or empty", path.c_str());
        return false;
    }
    BinaryCursor cursor(bytes);
    if (!loadFromBytes(cursor, false)) {
        platform::log("CTableData: %s is malformed (at byte %zu of %zu)", path.c_str(), cursor.offset(), bytes.size());
        return false;
    }
    return true;
}

bool CTableData::loadFromBytes(BinaryCursor& cursor, bool nested)
{
    clear();
    // A cell costs at least four bytes of the file, so this allows every cell read to be copied
    // into row keys several times over.
    size_t copyBudget = kMinKeyCopyCells + cursor.remaining();
    if (!parse(cursor, nested, 0, copyBudget)) {
        cursor.fail();
        clear();
        return false;
    }
    return true;
}

namespace {
std::string intText(int32_t v)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", v);
    return text;
}

// "%.3f" cut to at most 11 characters. Large values lose their tail, so keys such as 1e10
// and 1e10 + 1 come out equal and the first row wins, as the data has always been read.
std::string floatText(float v)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.3f", double(v));
    std::string s(text);
    if (s.size() > 11)
        s.resize(11);
    return s;
}

std::string keyPartText(const CTableCell& cell)
{
    switch (cell.getTag()) {
    case CTableCell::TAG_INT:
        return intText(cell.getInt());
    case CTableCell::TAG_FLOAT:
        return floatText(cell.getFloat());
    case CTableCell::TAG_STRING:
        return cell.stringValue();
    default:
        return std::string();
    }
}

// Every key column but the first one of the table is preceded by "_".
void appendKeyPart(std::string& keyText, int column, const CTableCell& cell)
{
    if (column != 0)
        keyText += '_';
    keyText += keyPartText(cell);
}
} // namespace

CTableCell CTableData::rowKeyFromKeyCells(const std::vector<CTableCell>& keyCells) const
{
    std::string keyText;
    for (size_t k = 0; k < keyCells.size() && k < m_keyColumns.size(); ++k)
        appendKeyPart(keyText, m_keyColumns[k], keyCells[k]);
    return CTableCell(keyText);
}

size_t CTableData::cellCount(size_t limit) const
{
    size_t n = 0;
    auto add = [&](const CTableCell& cell) {
        ++n;
        if (const CTableData* inner = cell.getTable())
            n += inner->cellCount(limit);
    };
    for (const auto& entry : m_rows) {
        add(entry.first);
        for (const CTableCell& cell : entry.second) {
            add(cell);
            if (n > limit)
                return n;
        }
    }
    for (const CTableCell& key : m_rowKeys) {
        add(key);
        if (n > limit)
            return n;
    }
    return n;
}

bool CTableData::parse(BinaryCursor& cursor, bool nested, int depth, size_t& copyBudget)
{
    if (depth > kMaxNesting) {
        platform::log("CTableData: tables nested deeper than %d levels", kMaxNesting);
        return false;
    }
    int32_t colCount = 0;
    if (!cursor.readInt(colCount) || colCount < 1)
        return false;
    for (int32_t i = 0; i < colCount; ++i) {
        TableColumnInfo column;
        uint8_t type = 0;
        uint8_t key = 0;
        if (!cursor.readString(column.name) || !cursor.readByte(type) || !cursor.readByte(key))
            return false;
        column.type = int8_t(type);
        column.isKey = key != 0;
        if (column.isKey)
            m_keyColumns.push_back(int(i));
        m_colIndex.emplace(column.name, int(i));
        m_columns.push_back(std::move(column));
    }

    int32_t rowCount = 0;
    if (!cursor.readInt(rowCount))
        return false;
    // Every value takes at least 4 bytes, so a row count beyond the bytes left cannot be met;
    // the loop still stops at the first over-run.
    for (int32_t j = 0; j < rowCount; ++j) {
        CTableRow row;
        std::string keyText;
        int keyParts = 0;
        for (int32_t i = 0; i < colCount; ++i) {
            const TableColumnInfo& column = m_columns[size_t(i)];
            switch (column.type) {
            case 0: {
                int32_t v = 0;
                if (!cursor.readInt(v))
                    return false;
                row.emplace_back(int(v));
                break;
            }
            case 2: {
                float v = 0.0f;
                if (!cursor.readFloat(v))
                    return false;
                row.emplace_back(v);
                break;
            }
            case 1:
            case 3: {
                std::string v;
                if (!cursor.readString(v))
                    return false;
                row.emplace_back(v);
                break;
            }
            case 4: {
                CTableData inner;
                if (!inner.parse(cursor, true, depth + 1, copyBudget))
                    return false;
                row.push_back(CTableCell::tableValue(std::move(inner)));
                break;
            }
            default:
                platform::log("CTableData: column %d has unknown type %d", int(i), int(column.type));
                return false;
            }
            if (column.isKey) {
                appendKeyPart(keyText, int(i), row.back());
                ++keyParts;
            }
        }

        const bool keyIsFirstCell = nested ? keyParts == 1 : keyParts == 0;
        if (keyIsFirstCell && row[0].getTable() != nullptr) {
            // The key is copied here and again into the rows map.
            const size_t cells = row[0].getTable()->cellCount(copyBudget);
            if (cells > copyBudget / 2) {
                platform::log("CTableData: row keys copy more nested-table cells than the file can hold; refused");
                return false;
            }
            copyBudget -= 2 * cells;
        }

        CTableCell key;
        if (!nested)
            key = keyParts >= 1 ? CTableCell(keyText) : row[0];
        else if (keyParts == 0)
            key = CTableCell(int(j + 1));
        else if (keyParts == 1)
            key = row[0];
        else
            key = CTableCell(keyText);

        auto inserted = m_rows.emplace(key, std::move(row));
        if (inserted.second)
            inserted.first->second.m_table = this;
        m_rowKeys.push_back(std::move(key));
    }
    m_colCount = colCount;
    m_rowCount = int32_t(m_rowKeys.size());
    return true;
}

std::string CTableData::getColName(int i) const
{
    return i >= 0 && i < m_colCount && size_t(i) < m_columns.size() ? m_columns[size_t(i)].name : std::string();
}

int CTableData::getColType(int i) const
{
    return i >= 0 && i < m_colCount && size_t(i) < m_columns.size() ? m_columns[size_t(i)].type : 0;
}

int CTableData::getColIndex(const std::string& colName) const
{
    auto it = m_colIndex.find(colName);
    return it != m_colIndex.end() ? it->second : -1;
}

const CTableCell* CTableData::getIdByRowIndex(int i) const
{
    if (i < 0 || i >= m_rowCount || size_t(i) >= m_rowKeys.size())
        return nullptr;
    return &m_rowKeys[size_t(i)];
}

const CTableRow* CTableData::getRowValue(const CTableCell& key) const
{
    auto it = m_rows.find(key);
    return it != m_rows.end() ? &it->second : nullptr;
}

const CTableRow* CTableData::getRowValueByRowIndex(int i) const
{
    const CTableCell* key = getIdByRowIndex(i);
    return key != nullptr ? getRowValue(*key) : nullptr;
}

namespace {
const CTableCell* cellAt(const CTableRow* row, int colIndex)
{
    if (row == nullptr || colIndex < 0 || size_t(colIndex) >= row->size())
        return nullptr;
    return &(*row)[size_t(colIndex)];
}
} // namespace

const CTableCell* CTableData::getValueByIdColIndex(const CTableCell& key, int colIndex) const
{
    return cellAt(getRowValue(key), colIndex);
}

const CTableCell* CTableData::getValueByRowIndexColIndex(int i, int colIndex) const
{
    return cellAt(getRowValueByRowIndex(i), colIndex);
}

const CTableCell* CTableData::getValueByStringIdColIndex(const std::string& id, int colIndex) const
{
    return cellAt(getRowValue(CTableCell(id)), colIndex);
}

const CTableCell* CTableData::getValue(const CTableCell& key, const std::string& colName) const
{
    int index = getColIndex(colName);
    return index >= 0 ? cellAt(getRowValue(key), index) : nullptr;
}

const CTableCell* CTableData::getValueByRowIndexColName(int i, const std::string& colName) const
{
    int index = getColIndex(colName);
    return index >= 0 ? cellAt(getRowValueByRowIndex(i), index) : nullptr;
}

const CTableCell* CTableData::getValueByStringId(const std::string& id, const std::string& colName) const
{
    return getValue(CTableCell(id), colName);
}

std::string CTableData::getStringValue(const std::string& id, const std::string& colName) const
{
    const CTableCell* cell = getValueByStringId(id, colName);
    return cell != nullptr ? cell->stringValue() : std::string();
}

int CTableData::getIntValue(const std::string& id, const std::string& colName) const
{
    const CTableCell* cell = getValueByStringId(id, colName);
    return cell != nullptr ? cell->getInt() : 0;
}

float CTableData::getFloatValue(const std::string& id, const std::string& colName) const
{
    const CTableCell* cell = getValueByStringId(id, colName);
    return cell != nullptr ? cell->getFloat() : 0.0f;
}
