#pragma once
// Builds typed table files (column count, column headers with type and key flag, row count,
// rows; nested tables in the same layout) from readable values, for tests and for the sample
// data generator. Each value is written by its own kind, whatever its column says, so that a
// test can make mismatched or corrupt files on purpose.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class TypedTable;

// One value of a row: an int32, a float32, a string or a nested table.
class TypedValue {
public:
    enum Kind { INT, FLOAT, STRING, TABLE };
    TypedValue(int v) : m_kind(INT), m_int(v) {}
    TypedValue(float v) : m_kind(FLOAT), m_float(v) {}
    TypedValue(const char* v) : m_kind(STRING), m_string(v) {}
    TypedValue(std::string v) : m_kind(STRING), m_string(std::move(v)) {}
    TypedValue(const TypedTable& table);

    void writeTo(std::vector<unsigned char>& out) const;

private:
    Kind m_kind;
    int32_t m_int = 0;
    float m_float = 0.0f;
    std::string m_string;
    std::shared_ptr<const TypedTable> m_table;
};

class TypedTable {
public:
    // The column type bytes of the format.
    enum : int8_t { T_INT = 0, T_STRING = 1, T_FLOAT = 2, T_STRING3 = 3, T_TABLE = 4 };

    TypedTable& column(const std::string& name, int8_t type, bool key = false);
    TypedTable& row(std::vector<TypedValue> values);

    std::vector<unsigned char> bytes() const;
    void writeTo(std::vector<unsigned char>& out) const;
    // Writes the bytes to path, creating parent folders; false on failure.
    bool writeFile(const std::string& path) const;

private:
    struct Column {
        std::string name;
        int8_t type;
        bool key;
    };
    std::vector<Column> m_columns;
    std::vector<std::vector<TypedValue>> m_rows;
};

// Raw pieces of the format, for hand-made corrupt files.
void putInt(std::vector<unsigned char>& out, int32_t v);
void putFloat(std::vector<unsigned char>& out, float v);
void putByte(std::vector<unsigned char>& out, uint8_t v);
// Length (size + 1), the bytes, a NUL.
void putString(std::vector<unsigned char>& out, const std::string& s);

// The master table format: columns "fileName" (key) and "filePath", one row per table.
TypedTable masterTable(const std::vector<std::pair<std::string, std::string>>& nameAndPath);

// The tutorial tables: "guidegroup" (key "id"; "guideType", "steps", "nextGroup") and
// "guidespeak" (key "id"; "stepType").
struct GuideGroupRow {
    int group;
    int guideType;
    std::string steps;
    int nextGroup;
};
TypedTable guideGroupTable(const std::vector<GuideGroupRow>& rows);
TypedTable guideSpeakTable(const std::vector<std::pair<int, int>>& stepAndType);

// Writes a small sample set under dataDir: "dbc/configfiles.dbc" listing three typed tables,
// "ItemInfo" (one int key column), "ShopGoods" (two key columns, keys like "1_2") and
// "GuideStep" (a nested table of actions per step), and the tutorial tables "guidegroup" and
// "guidespeak" of a three-group tutorial. For the sample data generator and tests;
// false when a file cannot be written.
bool writeSampleTypedTables(const std::string& dataDir);

} // namespace testsupport
