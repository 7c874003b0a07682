#include "TableCell.h"
#include "TableData.h"

#include "BinaryCursor.h"
#include "TypedTableWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using testsupport::TypedTable;

namespace {

CTableData smallTable()
{
    TypedTable t;
    t.column("id", TypedTable::T_INT, true).column("name", TypedTable::T_STRING);
    t.row({1, "one"}).row({2, "two"});
    std::vector<unsigned char> bytes = t.bytes();
    BinaryCursor cursor(bytes);
    CTableData data;
    EXPECT_TRUE(data.loadFromBytes(cursor, false));
    return data;
}

} // namespace

TEST(TypedTableCell, OrdersByTagThenValue)
{
    // Each cell is less than every later one in the list.
    std::vector<CTableCell> ascending = {
        CTableCell(-5), CTableCell(1), CTableCell(-1.5f), CTableCell(0.0f), CTableCell(false), CTableCell(true),
        CTableCell(""), CTableCell("a"), CTableCell("ab"), CTableCell("b"),
    };
    for (size_t i = 0; i < ascending.size(); ++i) {
        for (size_t j = 0; j < ascending.size(); ++j) {
            EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " vs " << j;
            EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " vs " << j;
        }
    }
}

TEST(TypedTableCell, StringsCompareBytewiseWithEmbeddedNul)
{
    CTableCell withNul(std::string("a\0b", 3));
    CTableCell shortOne("a");
    EXPECT_TRUE(shortOne < withNul);
    EXPECT_FALSE(withNul < shortOne);
    EXPECT_FALSE(withNul == shortOne);
    EXPECT_TRUE(withNul == CTableCell(std::string("a\0b", 3)));
    // Bytes above 0x7f sort after ASCII, as unsigned bytes.
    EXPECT_TRUE(CTableCell("z") < CTableCell("\xc3\xa9"));
}

TEST(TypedTableCell, NoneAndTableCellsAreNeverLessNorEqual)
{
    CTableCell none1, none2;
    EXPECT_FALSE(none1 < none2);
    EXPECT_FALSE(none2 < none1);
    EXPECT_FALSE(none1 == none2);
    EXPECT_FALSE(none1 == none1);

    CTableData data = smallTable();
    CTableCell t1 = CTableCell::tableValue(data);
    CTableCell t2 = CTableCell::tableValue(data);
    EXPECT_FALSE(t1 < t2);
    EXPECT_FALSE(t1 == t2);
    EXPECT_TRUE(none1 < t1); // tags still order
}

TEST(TypedTableCell, NanFloatKeysKeepTheMapWellOrdered)
{
    float nan = std::nanf("");
    CTableCell n(nan), one(1.0f);
    EXPECT_TRUE(one < n);
    EXPECT_FALSE(n < one);
    EXPECT_FALSE(n < CTableCell(nan));
    std::map<CTableCell, int> m;
    m.emplace(CTableCell(nan), 1);
    m.emplace(CTableCell(2.0f), 2);
    m.emplace(CTableCell(nan), 3);
    m.emplace(CTableCell(-1.0f), 4);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m.begin()->second, 4);
    EXPECT_EQ(m.rbegin()->second, 1);
}

TEST(TypedTableCell, MakersAndAccessors)
{
    EXPECT_EQ(CTableCell::intValue(7).getTag(), CTableCell::TAG_INT);
    EXPECT_EQ(CTableCell::intValue(7).getInt(), 7);
    EXPECT_EQ(CTableCell::floatValue(2.5f).getFloat(), 2.5f);
    EXPECT_TRUE(CTableCell::booleanValue(true).getBool());
    EXPECT_EQ(CTableCell::stringValue("abc").stringValue(), "abc");
    EXPECT_EQ(CTableCell::stringValue(static_cast<const char*>(nullptr)).getTag(), CTableCell::TAG_STRING);
    EXPECT_EQ(CTableCell::stringValue(static_cast<const char*>(nullptr)).stringValue(), "");
    // Wrong-tag reads give empty values.
    EXPECT_EQ(CTableCell(5).stringValue(), "");
    EXPECT_EQ(CTableCell("5").getInt(), 0);
    EXPECT_EQ(CTableCell(5).getTable(), nullptr);
}

TEST(TypedTableCell, ClearFreesAndReturnsToNone)
{
    CTableCell s("text");
    s.clear();
    EXPECT_EQ(s.getTag(), CTableCell::TAG_NONE);
    EXPECT_EQ(s.stringValue(), "");
    s.clear(); // twice, then the destructor: nothing is freed again

    CTableCell t = CTableCell::tableValue(smallTable());
    t.clear();
    EXPECT_EQ(t.getTable(), nullptr);
    t = CTableCell("again");
    EXPECT_EQ(t.stringValue(), "again");
}

TEST(TypedTableCell, ReassignmentAcrossKindsAndSelfAssignment)
{
    CTableData data = smallTable();
    CTableCell c("first");
    c = CTableCell::tableValue(data);
    ASSERT_NE(c.getTable(), nullptr);
    EXPECT_EQ(c.getTable()->getRows(), 2);
    c = CTableCell("second");
    EXPECT_EQ(c.stringValue(), "second");
    c = CTableCell::tableValue(data);

    CTableCell& alias = c;
    c = alias;
    ASSERT_NE(c.getTable(), nullptr);
    EXPECT_EQ(c.getTable()->getStringValue("2", "name"), "two");
    c.copy(c);
    EXPECT_EQ(c.getTable()->getStringValue("1", "name"), "one");

    CTableCell s("self");
    s = s;
    EXPECT_EQ(s.stringValue(), "self");
}

TEST(TypedTableCell, AssignFromACellInsideItsOwnTable)
{
    // The source lives inside the table the cell is about to drop.
    CTableCell outer = CTableCell::tableValue(smallTable());
    const CTableCell* inner = outer.getTable()->getValueByStringId("2", "name");
    ASSERT_NE(inner, nullptr);
    outer = *inner;
    EXPECT_EQ(outer.stringValue(), "two");
}

TEST(TypedTableCell, CopiesAreIndependent)
{
    CTableCell original("abc");
    CTableCell copy(original);
    original = CTableCell(3);
    EXPECT_EQ(copy.stringValue(), "abc");

    CTableCell table = CTableCell::tableValue(smallTable());
    CTableCell tableCopy = table;
    EXPECT_NE(table.getTable(), tableCopy.getTable());
    table.clear();
    ASSERT_NE(tableCopy.getTable(), nullptr);
    EXPECT_EQ(tableCopy.getTable()->getStringValue("1", "name"), "one");
}
