#include "ConfigDataEx.h"

#include "ConfigData.h"
#include "FileUtils.h"
#include "Log.h"
#include "TableWriter.h"
#include "TempDir.h"
#include "TypedTableWriter.h"

#include <gtest/gtest.h>

using testsupport::TypedTable;

namespace {

TypedTable namedTable(const std::string& marker, int rows = 1)
{
    TypedTable t;
    t.column("id", TypedTable::T_INT, true).column("marker", TypedTable::T_STRING);
    for (int i = 1; i <= rows; ++i)
        t.row({i, marker});
    return t;
}

class TypedTableRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::FileUtils::GetInstance().reset();
        platform::FileUtils::GetInstance().setSearchPaths({m_dir.path()});
        g_ConfigEx.clear();
    }
    void TearDown() override
    {
        g_ConfigEx.clear();
        g_Config.Reset();
        platform::FileUtils::GetInstance().reset();
    }
    std::string file(const std::string& relative) const { return m_dir.file(relative); }

    testsupport::TempDir m_dir;
    platform::ScopedLogCapture m_log;
};

} // namespace

TEST_F(TypedTableRegistry, InitLoadsTheSampleSet)
{
    ASSERT_TRUE(testsupport::writeSampleTypedTables(m_dir.path()));
    EXPECT_EQ(CConfigDataEx::getInstance(), &g_ConfigEx);
    ASSERT_TRUE(g_ConfigEx.init());

    EXPECT_EQ(g_ConfigEx.getTableMaxRow("ItemInfo"), 3);
    EXPECT_EQ(g_ConfigEx.getTableMaxCol("ItemInfo"), 4);
    EXPECT_EQ(g_ConfigEx.getValue("ItemInfo", CTableCell("1002"), "name")->stringValue(), "Iron Spear");
    EXPECT_EQ(g_ConfigEx.getColType("ItemInfo", 2), 2);

    EXPECT_EQ(g_ConfigEx.getTableMaxRow("ShopGoods"), 3);
    EXPECT_EQ(g_ConfigEx.getValue("ShopGoods", CTableCell("1_2"), "itemId")->getInt(), 1002);
    EXPECT_EQ(g_ConfigEx.getRowValue("ShopGoods", CTableCell("2_1"))->getValue("itemId")->getInt(), 1003);

    const CTableCell* actions = g_ConfigEx.getValueByRowIndxColName("GuideStep", 0, "actions");
    ASSERT_NE(actions, nullptr);
    ASSERT_NE(actions->getTable(), nullptr);
    EXPECT_EQ(actions->getTable()->getValue(CTableCell(2), "action")->stringValue(), "showArrow");
    EXPECT_EQ(g_ConfigEx.getRowValueByRowIndex("GuideStep", 1)->getValue("title")->stringValue(), "Open the shop");

    // The master itself is not registered.
    EXPECT_EQ(g_ConfigEx.getTableData("configfiles"), nullptr);

    // Unknown tables give empty answers.
    EXPECT_EQ(g_ConfigEx.getTableData("Nope"), nullptr);
    EXPECT_EQ(g_ConfigEx.getValue("Nope", CTableCell("1"), "name"), nullptr);
    EXPECT_EQ(g_ConfigEx.getValueByRowIndxColName("Nope", 0, "name"), nullptr);
    EXPECT_EQ(g_ConfigEx.getRowValue("Nope", CTableCell("1")), nullptr);
    EXPECT_EQ(g_ConfigEx.getRowValueByRowIndex("Nope", 0), nullptr);
    EXPECT_EQ(g_ConfigEx.getColType("Nope", 0), 0);
    EXPECT_EQ(g_ConfigEx.getTableMaxCol("Nope"), 0);
    EXPECT_EQ(g_ConfigEx.getTableMaxRow("Nope"), 0);

    EXPECT_TRUE(g_ConfigEx.reloadAllConfig());
    EXPECT_EQ(g_ConfigEx.getTableMaxRow("ItemInfo"), 3);
}

TEST_F(TypedTableRegistry, ARepeatedNameKeepsTheFirstTable)
{
    ASSERT_TRUE(namedTable("a").writeFile(file("dbc/a.dbc")));
    ASSERT_TRUE(namedTable("b", 2).writeFile(file("dbc/b.dbc")));
    ASSERT_TRUE(testsupport::masterTable({{"T", "dbc/a.dbc"}, {"T", "dbc/b.dbc"}}).writeFile(file("dbc/configfiles.dbc")));
    ASSERT_TRUE(g_ConfigEx.init());
    EXPECT_EQ(g_ConfigEx.getTableData("T")->getStringValue("1", "marker"), "a");
    EXPECT_EQ(g_ConfigEx.getTableMaxRow("T"), 1);
}

TEST_F(TypedTableRegistry, AFailedTableEmptiesTheRegistry)
{
    ASSERT_TRUE(namedTable("a").writeFile(file("dbc/a.dbc")));
    ASSERT_TRUE(testsupport::writeFile(file("dbc/corrupt.dbc"), std::string("\x02\x00\x00\x00\xff\xff\xff\x7f", 8)));
    for (const char* broken : {"dbc/corrupt.dbc", "dbc/missing.dbc"}) {
        ASSERT_TRUE(testsupport::masterTable({{"A", "dbc/a.dbc"}, {"B", broken}}).writeFile(file("dbc/configfiles.dbc")));
        EXPECT_FALSE(g_ConfigEx.init()) << broken;
        EXPECT_EQ(g_ConfigEx.getTableData("A"), nullptr) << broken;
        EXPECT_EQ(g_ConfigEx.getTableData("B"), nullptr) << broken;
    }
    EXPECT_TRUE(m_log.contains("dbc/corrupt.dbc"));
}

TEST_F(TypedTableRegistry, AMasterWithoutTheColumnsStopsWithEarlierTablesKept)
{
    ASSERT_TRUE(namedTable("a").writeFile(file("dbc/a.dbc")));
    ASSERT_TRUE(testsupport::masterTable({{"A", "dbc/a.dbc"}}).writeFile(file("dbc/configfiles.dbc")));
    ASSERT_TRUE(g_ConfigEx.loadAllConfig("dbc/configfiles.dbc"));

    TypedTable noPath;
    noPath.column("fileName", TypedTable::T_STRING, true).column("path", TypedTable::T_STRING);
    noPath.row({"B", "dbc/a.dbc"});
    ASSERT_TRUE(noPath.writeFile(file("dbc/other.dbc")));
    EXPECT_FALSE(g_ConfigEx.loadAllConfig("dbc/other.dbc"));
    EXPECT_NE(g_ConfigEx.getTableData("A"), nullptr);
    EXPECT_EQ(g_ConfigEx.getTableData("B"), nullptr);
}

TEST_F(TypedTableRegistry, MissingOrEmptyMasterRegistersNothing)
{
    EXPECT_TRUE(g_ConfigEx.init());
    EXPECT_EQ(g_ConfigEx.getTableData("T"), nullptr);

    ASSERT_TRUE(testsupport::masterTable({}).writeFile(file("dbc/configfiles.dbc")));
    EXPECT_TRUE(g_ConfigEx.init());

    // A master that is present but unreadable is an error, not an empty list.
    ASSERT_TRUE(testsupport::writeFile(file("dbc/configfiles.dbc"), std::string("\x01\x00\x00\x00", 4)));
    EXPECT_FALSE(g_ConfigEx.init());

    // Loaded on its own, an unreadable master lists nothing and leaves the registry as it was.
    ASSERT_TRUE(namedTable("a").writeFile(file("dbc/a.dbc")));
    ASSERT_TRUE(testsupport::masterTable({{"A", "dbc/a.dbc"}}).writeFile(file("dbc/good.dbc")));
    ASSERT_TRUE(g_ConfigEx.loadAllConfig("dbc/good.dbc"));
    EXPECT_FALSE(g_ConfigEx.loadAllConfig("dbc/configfiles.dbc"));
    EXPECT_NE(g_ConfigEx.getTableData("A"), nullptr);
}

TEST_F(TypedTableRegistry, ListedTablesHonourTheVariantSwitchButTheMasterDoesNot)
{
    ASSERT_TRUE(namedTable("plain").writeFile(file("dbc/t.dbc")));
    ASSERT_TRUE(namedTable("variant").writeFile(file("dbc/t_s.dbc")));
    ASSERT_TRUE(testsupport::masterTable({{"T", "dbc/t.dbc"}}).writeFile(file("dbc/configfiles.dbc")));
    ASSERT_TRUE(testsupport::masterTable({}).writeFile(file("dbc/configfiles_s.dbc")));

    ASSERT_TRUE(g_ConfigEx.init());
    EXPECT_EQ(g_ConfigEx.getTableData("T")->getStringValue("1", "marker"), "plain");

    g_Config.SetGameControlParam(1, 0, 0, 0);
    ASSERT_TRUE(g_ConfigEx.init());
    ASSERT_NE(g_ConfigEx.getTableData("T"), nullptr);
    EXPECT_EQ(g_ConfigEx.getTableData("T")->getStringValue("1", "marker"), "variant");
}
