#pragma once
// One value of a typed configuration table: none, int, float, bool, string or a nested table.
// Cells own their string or table and copy deeply. They are ordered by tag, then by value,
// which is the order of a table's rows map.

#include <cstdint>
#include <string>

class CTableData;

class CTableCell {
public:
    enum Tag : uint8_t { TAG_NONE = 0, TAG_INT = 1, TAG_FLOAT = 2, TAG_BOOL = 3, TAG_STRING = 4, TAG_TABLE = 5 };

    CTableCell() {}
    explicit CTableCell(int value);
    explicit CTableCell(float value);
    explicit CTableCell(bool value);
    explicit CTableCell(const std::string& text);
    // A null pointer makes the empty string.
    explicit CTableCell(const char* text);
    CTableCell(const CTableCell& other);
    CTableCell(CTableCell&& other) noexcept;
    CTableCell& operator=(const CTableCell& other);
    CTableCell& operator=(CTableCell&& other) noexcept;
    ~CTableCell();

    static CTableCell intValue(int value);
    static CTableCell floatValue(float value);
    static CTableCell booleanValue(bool value);
    static CTableCell stringValue(const char* text);
    static CTableCell stringValue(const std::string& text);
    // A table cell holding a deep copy of table (or taking over a temporary one).
    static CTableCell tableValue(const CTableData& table);
    static CTableCell tableValue(CTableData&& table);

    // Frees an owned string or table and makes the cell a none cell again, so that no freed
    // pointer is ever kept.
    void clear();
    // Becomes a deep copy of other (safe when other is this cell).
    void copy(const CTableCell& other);

    Tag getTag() const { return Tag(m_tag); }
    // The value when the cell has that tag, else 0, 0.0, false or null.
    int getInt() const { return m_tag == TAG_INT ? m_value.i : 0; }
    float getFloat() const { return m_tag == TAG_FLOAT ? m_value.f : 0.0f; }
    bool getBool() const { return m_tag == TAG_BOOL ? m_value.b : false; }
    const CTableData* getTable() const { return m_tag == TAG_TABLE ? m_value.table : nullptr; }
    // The string of a string cell; for every other cell one shared empty string.
    const std::string& stringValue() const;

    // Different tags order by tag and are never equal. Ints and floats by value (a NaN after
    // every number and equivalent to another NaN, so that row keys stay well ordered), false
    // before true, strings byte-wise. None and table cells are never less than one another
    // and never equal.
    bool operator<(const CTableCell& other) const;
    bool operator==(const CTableCell& other) const;
    bool operator!=(const CTableCell& other) const { return !(*this == other); }

private:
    void release();

    union Value {
        int32_t i;
        float f;
        bool b;
        std::string* str;
        CTableData* table;
    };
    Value m_value{0};
    uint8_t m_tag = TAG_NONE;
};
