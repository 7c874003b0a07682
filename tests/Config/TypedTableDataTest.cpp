#include "TableData.h"

#include "BinaryCursor.h"
#include "FileUtils.h"
#include "Log.h"
#include "TableWriter.h"
#include "TempDir.h"
#include "TypedTableWriter.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::putByte;
using testsupport::putInt;
using testsupport::putString;
using testsupport::TypedTable;

namespace {

bool load(CTableData& data, const std::vector<unsigned char>& bytes, bool nested = false)
{
    BinaryCursor cursor(bytes);
    return data.loadFromBytes(cursor, nested);
}

CTableData loaded(const TypedTable& table, bool nested = false)
{
    CTableData data;
    EXPECT_TRUE(load(data, table.bytes(), nested));
    return data;
}

// A chain of tables each holding one nested table in its only column, depth levels below the
// top; the innermost holds one int.
std::vector<unsigned char> nestingChain(int depth)
{
    std::vector<unsigned char> out;
    for (int level = 0; level < depth; ++level) {
        putInt(out, 1);
        putString(out, "child");
        putByte(out, 4);
        putByte(out, 0);
        putInt(out, 1);
    }
    putInt(out, 1);
    putString(out, "leaf");
    putByte(out, 0);
    putByte(out, 0);
    putInt(out, 1);
    putInt(out, 42);
    return out;
}

} // namespace

TEST(TypedTableData, ReadsColumnsRowsAndValues)
{
    TypedTable t;
    t.column("id", TypedTable::T_INT, true)
        .column("name", TypedTable::T_STRING)
        .column("rate", TypedTable::T_FLOAT)
        .column("icon", TypedTable::T_STRING3);
    t.row({5, "five", 0.5f, "a.png"}).row({7, "seven", 1.25f, ""});
    CTableData data = loaded(t);

    EXPECT_EQ(data.getCols(), 4);
    EXPECT_EQ(data.getRows(), 2);
    ASSERT_EQ(data.getTableHead().size(), 4u);
    EXPECT_TRUE(data.getTableHead()[0].isKey);
    EXPECT_FALSE(data.getTableHead()[1].isKey);
    EXPECT_EQ(data.getColName(2), "rate");
    EXPECT_EQ(data.getColType(2), 2);
    EXPECT_EQ(data.getColType(3), 3);
    EXPECT_EQ(data.getColName(4), "");
    EXPECT_EQ(data.getColType(-1), 0);

    // The key is the key text, a string: "5", never the int cell 5.
    EXPECT_EQ(data.getStringValue("5", "name"), "five");
    EXPECT_EQ(data.getFloatValue("7", "rate"), 1.25f);
    EXPECT_EQ(data.getStringValue("7", "icon"), "");
    EXPECT_EQ(data.getValue(CTableCell(5), "name"), nullptr);
    EXPECT_EQ(data.getIntValue("5", "id"), 5);

    // Wrong kinds and absent rows or columns give empty values.
    EXPECT_EQ(data.getIntValue("5", "name"), 0);
    EXPECT_EQ(data.getStringValue("5", "id"), "");
    EXPECT_EQ(data.getStringValue("6", "name"), "");
    EXPECT_EQ(data.getValueByStringId("5", "nope"), nullptr);

    ASSERT_NE(data.getValueByRowIndexColIndex(1, 1), nullptr);
    EXPECT_EQ(data.getValueByRowIndexColIndex(1, 1)->stringValue(), "seven");
    EXPECT_EQ(data.getValueByRowIndexColIndex(1, 4), nullptr);
    EXPECT_EQ(data.getValueByRowIndexColIndex(2, 0), nullptr);
    EXPECT_EQ(data.getValueByRowIndexColIndex(-1, 0), nullptr);
    EXPECT_EQ(data.getValueByStringIdColIndex("7", 0)->getInt(), 7);
    EXPECT_EQ(data.getValueByIdColIndex(CTableCell("5"), -1), nullptr);
    EXPECT_EQ(data.getIdByRowIndex(2), nullptr);
    EXPECT_EQ(data.getRowValueByRowIndex(-1), nullptr);

    const CTableRow* row = data.getRowValueByRowIndex(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getTable(), &data);
    EXPECT_EQ(row->getValue("icon")->stringValue(), "a.png");
}

struct KeyCase {
    const char* name;
    std::vector<bool> keys; // per column: id int, name string, rate float
    bool nested;
    CTableCell firstKey;
};

TEST(TypedTableData, RowKeysFromKeyColumns)
{
    const std::vector<KeyCase> cases = {
        {"column 0 int", {true, false, false}, false, CTableCell("3")},
        {"columns 0 and 1", {true, true, false}, false, CTableCell("3_abc")},
        {"columns 1 and 2", {false, true, true}, false, CTableCell("_abc_2.500")},
        {"float only", {false, false, true}, false, CTableCell("_2.500")},
        {"no key: first cell, typed", {false, false, false}, false, CTableCell(3)},
        {"nested, no key: row number", {false, false, false}, true, CTableCell(1)},
        {"nested, one key: the first cell", {false, true, false}, true, CTableCell(3)},
        {"nested, two keys: the key text", {true, false, true}, true, CTableCell("3_2.500")},
    };
    for (const KeyCase& c : cases) {
        TypedTable t;
        t.column("id", TypedTable::T_INT, c.keys[0])
            .column("name", TypedTable::T_STRING, c.keys[1])
            .column("rate", TypedTable::T_FLOAT, c.keys[2]);
        t.row({3, "abc", 2.5f}).row({4, "def", 3.0f});
        CTableData data = loaded(t, c.nested);
        ASSERT_EQ(data.getRows(), 2) << c.name;
        const CTableCell* key = data.getIdByRowIndex(0);
        ASSERT_NE(key, nullptr) << c.name;
        EXPECT_TRUE(*key == c.firstKey) << c.name << ": got tag " << int(key->getTag()) << " '" << key->stringValue() << "'";
        const CTableRow* row = data.getRowValue(c.firstKey);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ((*row)[1].stringValue(), "abc") << c.name;
    }
}

TEST(TypedTableData, NestedRowsWithoutKeysCountFromOne)
{
    TypedTable t;
    t.column("v", TypedTable::T_STRING);
    t.row({"a"}).row({"b"}).row({"c"});
    CTableData data = loaded(t, true);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(data.getIdByRowIndex(i), nullptr);
        EXPECT_TRUE(*data.getIdByRowIndex(i) == CTableCell(i + 1));
    }
    EXPECT_EQ(data.getValue(CTableCell(2), "v")->stringValue(), "b");
}

TEST(TypedTableData, FloatKeyTextIsCutToElevenCharacters)
{
    TypedTable t;
    t.column("f", TypedTable::T_FLOAT, true).column("n", TypedTable::T_INT);
    t.row({1e10f, 1}).row({-0.0005f, 2}).row({123456.78f, 3});
    CTableData data = loaded(t);
    EXPECT_EQ(data.getIdByRowIndex(0)->stringValue(), "10000000000");
    EXPECT_EQ(data.getIdByRowIndex(1)->stringValue(), "-0.001");
    EXPECT_EQ(data.getIdByRowIndex(2)->stringValue(), "123456.781");
}

TEST(TypedTableData, RepeatedKeyKeepsTheFirstRow)
{
    TypedTable t;
    t.column("id", TypedTable::T_INT, true).column("name", TypedTable::T_STRING);
    t.row({9, "first"}).row({9, "second"}).row({10, "other"});
    CTableData data = loaded(t);
    EXPECT_EQ(data.getRows(), 3);
    EXPECT_TRUE(*data.getIdByRowIndex(1) == CTableCell("9"));
    EXPECT_EQ(data.getValueByRowIndexColName(0, "name")->stringValue(), "first");
    EXPECT_EQ(data.getValueByRowIndexColName(1, "name")->stringValue(), "first");
    EXPECT_EQ(data.getValueByRowIndexColName(2, "name")->stringValue(), "other");
}

TEST(TypedTableData, RepeatedColumnNameResolvesToTheFirst)
{
    TypedTable t;
    t.column("id", TypedTable::T_INT, true).column("x", TypedTable::T_INT).column("x", TypedTable::T_STRING);
    t.row({1, 11, "eleven"});
    CTableData data = loaded(t);
    EXPECT_EQ(data.getIntValue("1", "x"), 11);
    EXPECT_EQ(data.getCols(), 3);
}

TEST(TypedTableData, NestedTablesAreReachableThroughTheirCell)
{
    TypedTable actions;
    actions.column("action", TypedTable::T_STRING).column("param", TypedTable::T_INT);
    actions.row({"focus", 1}).row({"arrow", 3});
    TypedTable t;
    t.column("step", TypedTable::T_INT, true).column("actions", TypedTable::T_TABLE).column("after", TypedTable::T_INT);
    t.row({1, actions, 99});
    CTableData data = loaded(t);

    const CTableCell* cell = data.getValueByStringId("1", "actions");
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->getTag(), CTableCell::TAG_TABLE);
    const CTableData* inner = cell->getTable();
    EXPECT_EQ(inner->getRows(), 2);
    EXPECT_EQ(inner->getValue(CTableCell(2), "action")->stringValue(), "arrow");
    // The inner row still knows its own table after the temporary it was read into is gone.
    EXPECT_EQ(inner->getRowValue(CTableCell(1))->getTable(), inner);
    EXPECT_EQ(inner->getRowValue(CTableCell(1))->getValue("param")->getInt(), 1);
    // The bytes after the nested table are read from the right place.
    EXPECT_EQ(data.getIntValue("1", "after"), 99);
}

TEST(TypedTableData, CopyRepointsRowsToTheCopy)
{
    TypedTable t;
    t.column("id", TypedTable::T_STRING, true).column("name", TypedTable::T_STRING);
    t.row({"a", "alpha"}).row({"b", "beta"});
    auto original = std::make_unique<CTableData>(loaded(t));
    CTableData copy(*original);
    CTableData assigned;
    assigned = *original;
    original.reset();

    for (const CTableData* d : {&copy, &assigned}) {
        EXPECT_EQ(d->getValueByRowIndexColName(0, "name")->stringValue(), "alpha");
        const CTableRow* row = d->getRowValueByRowIndex(1);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getTable(), d);
        EXPECT_EQ(row->getValue("name")->stringValue(), "beta");
    }

    CTableData& alias = copy;
    copy = alias;
    EXPECT_EQ(copy.getStringValue("b", "name"), "beta");
    EXPECT_EQ(copy.getRowValueByRowIndex(0)->getTable(), &copy);
}

TEST(TypedTableData, ClearResetsEverything)
{
    TypedTable t;
    t.column("id", TypedTable::T_INT, true);
    t.row({1}).row({2});
    CTableData data = loaded(t);
    data.clear();
    EXPECT_EQ(data.getRows(), 0);
    EXPECT_EQ(data.getCols(), 0);
    EXPECT_EQ(data.getIdByRowIndex(0), nullptr);
    EXPECT_TRUE(data.getTableHead().empty());
}

TEST(TypedTableData, EmptyAndNegativeRowCounts)
{
    TypedTable t;
    t.column("id", TypedTable::T_INT, true);
    CTableData data;
    EXPECT_TRUE(load(data, t.bytes()));
    EXPECT_EQ(data.getRows(), 0);

    std::vector<unsigned char> bytes = t.bytes();
    bytes.resize(bytes.size() - 4);
    putInt(bytes, -3);
    EXPECT_TRUE(load(data, bytes));
    EXPECT_EQ(data.getRows(), 0);
    EXPECT_EQ(data.getCols(), 1);
}

TEST(TypedTableData, MalformedInputFailsCleanly)
{
    TypedTable good;
    good.column("id", TypedTable::T_INT, true).column("name", TypedTable::T_STRING);
    good.row({1, "a long enough name"}).row({2, "b"});
    const std::vector<unsigned char> whole = good.bytes();

    auto withType = [](uint8_t type) {
        std::vector<unsigned char> b;
        putInt(b, 1);
        putString(b, "x");
        putByte(b, type);
        putByte(b, 0);
        putInt(b, 1);
        putInt(b, 0);
        return b;
    };
    auto withColumns = [](int32_t count) {
        std::vector<unsigned char> b;
        putInt(b, count);
        putInt(b, 0);
        return b;
    };

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"type 5", withType(5)},
        {"type -1", withType(0xff)},
        {"no columns", withColumns(0)},
        {"negative columns", withColumns(-4)},
        {"huge column count", withColumns(0x7fffffff)},
        {"huge row count", [&] {
             TypedTable t;
             t.column("id", TypedTable::T_INT);
             std::vector<unsigned char> b = t.bytes();
             b.resize(b.size() - 4);
             putInt(b, 0x7fffffff);
             putInt(b, 1);
             return b;
         }()},
        {"zero string length", [] {
             std::vector<unsigned char> b;
             putInt(b, 1);
             putInt(b, 0);
             return b;
         }()},
    };
    // Every cut of a good file, mid-header, mid-string and mid-row.
    for (size_t keep = 0; keep < whole.size(); ++keep)
        cases.push_back({"cut", std::vector<unsigned char>(whole.begin(), whole.begin() + long(keep))});

    for (const Case& c : cases) {
        platform::ScopedLogCapture quiet;
        CTableData data;
        // The exact-size buffer lets the address sanitizer catch any read past the end.
        auto exact = std::make_unique<unsigned char[]>(c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        BinaryCursor cursor(exact.get(), c.bytes.size());
        EXPECT_FALSE(data.loadFromBytes(cursor, false)) << c.name << " " << c.bytes.size();
        EXPECT_EQ(data.getRows(), 0) << c.name;
        EXPECT_EQ(data.getCols(), 0) << c.name;
        EXPECT_FALSE(cursor.ok()) << c.name;
    }
}

TEST(TypedTableData, NestingIsCappedAt32Levels)
{
    CTableData data;
    EXPECT_TRUE(load(data, nestingChain(CTableData::kMaxNesting)));
    const CTableData* t = &data;
    for (int level = 0; level < CTableData::kMaxNesting; ++level) {
        const CTableCell* cell = t->getValueByRowIndexColIndex(0, 0);
        ASSERT_NE(cell, nullptr);
        t = cell->getTable();
        ASSERT_NE(t, nullptr);
    }
    EXPECT_EQ(t->getValueByRowIndexColName(0, "leaf")->getInt(), 42);

    platform::ScopedLogCapture log;
    EXPECT_FALSE(load(data, nestingChain(CTableData::kMaxNesting + 1)));
    EXPECT_FALSE(load(data, nestingChain(10000)));
    EXPECT_EQ(data.getRows(), 0);
    EXPECT_TRUE(log.contains("nested deeper"));
}

TEST(TypedTableData, LoadFileReadsThroughTheSearchPaths)
{
    testsupport::TempDir dir;
    platform::FileUtils& files = platform::FileUtils::GetInstance();
    files.reset();
    files.setSearchPaths({dir.path()});

    TypedTable t;
    t.column("id", TypedTable::T_INT, true).column("name", TypedTable::T_STRING);
    t.row({1, "x"});
    ASSERT_TRUE(t.writeFile(dir.file("dbc/t.dbc")));
    ASSERT_TRUE(testsupport::writeFile(dir.file("dbc/bad.dbc"), std::string("\x01\x00\x00\x00\x09", 5)));

    CTableData data;
    EXPECT_TRUE(data.loadFile("dbc/t.dbc"));
    EXPECT_EQ(data.getStringValue("1", "name"), "x");

    platform::ScopedLogCapture log;
    EXPECT_FALSE(data.loadFile("dbc/missing.dbc"));
    EXPECT_FALSE(data.loadFile("dbc/bad.dbc"));
    EXPECT_EQ(data.getRows(), 0);
    EXPECT_TRUE(log.contains("dbc/bad.dbc"));
    files.reset();
}
