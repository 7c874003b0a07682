#include "BindingFixture.h"

#include "ConfigDataEx.h"
#include "TableWriter.h"
#include "TypedTableWriter.h"
#include "AutoreleasePool.h"
#include "ZRNode.h"
#include "ZRUIWindow.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace {

// Records every Msg it handles.
class SpyWindow : public ZRUIWindow {
public:
    struct Call {
        uint32_t id, a, b;
        void* p;
    };
    int Msg(uint32_t id, uint32_t a, uint32_t b, void* p) override
    {
        calls.push_back({id, a, b, p});
        return 0;
    }
    std::vector<Call> calls;
};

} // namespace

TEST_F(BindingFixture, WindowMsgTakesTwoToFourArguments)
{
    SpyWindow* window = new SpyWindow();
    ZRNode* other = ZRNode::create();
    setGlobalObject("w", window, "ZRUIWindow");
    setGlobalObject("other", other, "ZRNode");
    run(R"(
        r1 = w:Msg(7, 1)
        r2 = w:Msg(8, 1, 2)
        local t = {k = 1}
        r3 = w:Msg(4100, 1, 2, t)
        r3same = rawequal(r3, t)
        r4 = w:Msg(5000, 3, 4, other)
        r5 = w:Msg(4294967295, -1, 0)
    )");
    ASSERT_EQ(window->calls.size(), 4u);
    EXPECT_EQ(window->calls[0].id, 7u);
    EXPECT_EQ(window->calls[0].a, 1u);
    EXPECT_EQ(window->calls[0].b, 0u);
    EXPECT_EQ(window->calls[0].p, nullptr);
    EXPECT_EQ(window->calls[1].b, 2u);
    EXPECT_EQ(window->calls[2].id, 5000u);
    EXPECT_EQ(window->calls[2].p, static_cast<void*>(other));
    EXPECT_EQ(window->calls[3].id, 4294967295u);
    EXPECT_EQ(window->calls[3].a, 4294967295u);
    EXPECT_EQ(global("r1"), "false");
    EXPECT_EQ(global("r3same"), "true");
    log->clear();
    run("assert(w:Msg(1) == nil)");
    EXPECT_TRUE(log->contains("'Msg' has wrong number of arguments: 1, was expecting 4")) << log->text();
    window->release();
}

TEST_F(BindingFixture, HandlerRegistrationCountsItsArguments)
{
    ZRNode* node = ZRNode::create();
    setGlobalObject("node", node, "ZRNode");
    run("node:registerZRScriptHandler(function() end)");
    EXPECT_TRUE(log->contains("'registerZRScriptHandler' has wrong number of arguments: 1, was expecting 2\n")) << log->text();
    log->clear();
    run("node:unregisterZRScriptHandler()");
    EXPECT_TRUE(log->contains("'unregisterZRScriptHandler' has wrong number of arguments: 0, was expecting 1\n"))
        << log->text();
    // Registered and unregistered again: the death is silent.
    run("fired = false; node:registerZRScriptHandler(function() fired = true end, 62); node:unregisterZRScriptHandler(62)");
    node->retain();
    node->release();
    platform::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(global("fired"), "false");

    run(R"(
        h = ZRLuaHandler:new()
        h:registerZRScriptHandler(function() end, 1)
        h:unregisterZRScriptHandler(1)
    )");
}

TEST_F(BindingFixture, BinaryFilesReachScriptsWhole)
{
    std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(testsupport::writeFile(package.file("data/blob.bin"), bytes));
    run(R"(
        blob = ZRFileUtils:getBinaryFromFile("data/blob.bin")
        missing = ZRFileUtils:getBinaryFromFile("data/none.bin")
        assert(#blob == 4 and blob:byte(2) == 0 and blob:byte(4) == 255)
        assert(missing == "")
        assert(ZRFileUtils:getBinaryFromFile() == nil)
    )");
    EXPECT_TRUE(log->contains("getBinaryFromFile has wrong number of arguments: 0, was expecting 1\n ")) << log->text();
}

TEST_F(BindingFixture, ParseJsonForLua)
{
    struct Case {
        const char* json;
        const char* check; // a script expression on the result r
    };
    const Case cases[] = {
        {"[1,2]", "r[1] == 1 and r[2] == 2 and #r == 2"},
        {"{\"a\":null}", "r.a == 'unkown Type'"},
        {"{\"a\":{\"b\":[true,1.5,\"s\"]}}", "r.a.b[1] == true and r.a.b[2] == 1.5 and r.a.b[3] == 's'"},
        {"5", "r == 5"},
        {"\"text\"", "r == 'text'"},
        {"nope{", "r == 'nope{'"},
        {"// note\n{\"k\":-3}", "r.k == -3"},
        {"{\"big\":9007199254740993}", "r.big > 9.007e15"},
    };
    for (const Case& c : cases) {
        lua_pushstring(L(), c.json);
        lua_setglobal(L(), "input");
        run(std::string("r = ServerStringUtil:parseJsonForLua(input); ok = ") + c.check);
        EXPECT_EQ(global("ok"), "true") << c.json;
    }
    // Outside JSON nested far deeper than the bound: refused and handed back, without a crash.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    lua_pushlstring(L(), deep.data(), deep.size());
    lua_setglobal(L(), "input");
    log->clear();
    run("r = ServerStringUtil:parseJsonForLua(input); same = (r == input)");
    EXPECT_EQ(global("same"), "true");
    EXPECT_TRUE(log->contains("parseJsonForLua: the text is not JSON")) << log->text();
    // Nesting at the bound still converts.
    std::string atBound = std::string(200, '[') + "1" + std::string(200, ']');
    lua_pushlstring(L(), atBound.data(), atBound.size());
    lua_setglobal(L(), "input");
    run("r = ServerStringUtil:parseJsonForLua(input); for i = 1, 200 do r = r[1] end; ok = (r == 1)");
    EXPECT_EQ(global("ok"), "true");
}

class TypedTableBindings : public BindingFixture {
protected:
    void SetUp() override
    {
        BindingFixture::SetUp();
        using testsupport::TypedTable;
        TypedTable actions;
        actions.column("act", TypedTable::T_INT).column("arg", TypedTable::T_STRING);
        actions.row({1, "go"}).row({2, "stop"});
        TypedTable t;
        t.column("id", TypedTable::T_INT, true)
            .column("rate", TypedTable::T_FLOAT, true)
            .column("name", TypedTable::T_STRING)
            .column("acts", TypedTable::T_TABLE);
        t.row({3, 2.5f, "three", actions}).row({4, 1.0f, "four", actions});
        ASSERT_TRUE(t.writeFile(package.file("dbc/T.dbc")));
        TypedTable plain;
        plain.column("word", TypedTable::T_STRING).column("n", TypedTable::T_INT);
        plain.row({"alpha", 10});
        ASSERT_TRUE(plain.writeFile(package.file("dbc/P.dbc")));
        ASSERT_TRUE(testsupport::masterTable({{"T", "dbc/T.dbc"}, {"P", "dbc/P.dbc"}}).writeFile(package.file("dbc/configfiles.dbc")));
        ASSERT_TRUE(g_ConfigEx.loadAllConfig("dbc/configfiles.dbc"));
    }
    void TearDown() override
    {
        g_ConfigEx.clear();
        BindingFixture::TearDown();
    }
};

TEST_F(TypedTableBindings, ValuesByKeyAndByRow)
{
    run(R"(
        local ex = CConfigDataEx:getInstance()
        name = ex:getValue("T", 3, 2.5, "name")
        plain = ex:getValue("P", "alpha", "n")
        local row = ex:getRowValue("T", 4, 1)
        rowOk = row.id == 4 and row.name == "four" and math.abs(row.rate - 1) < 1e-6
        rowActs = row.acts[1].arg == "go" and row.acts[2].act == 2
        local first = ex:getRowValueByRowIndex("T", 0)
        byIndex = first.name
        cell = ex:getValueByRowIndexColName("T", 1, "name")
        missing = ex:getValue("T", 9, 9, "name")
        unknown = ex:getValue("Nope", 1, "name")
    )");
    EXPECT_EQ(global("name"), "three");
    EXPECT_EQ(global("plain"), "10");
    EXPECT_EQ(global("rowOk"), "true");
    EXPECT_EQ(global("rowActs"), "true");
    EXPECT_EQ(global("byIndex"), "three");
    EXPECT_EQ(global("cell"), "four");
    EXPECT_EQ(global("missing"), "nil");
    EXPECT_EQ(global("unknown"), "nil");
    EXPECT_TRUE(log->contains("'getValue' not find value,return nil")) << log->text();
    EXPECT_TRUE(log->contains("table [Nope] not found in function 'lua_manual_Dawnpikebindings_CConfigDataEx_getValue '\n"))
        << log->text();
}

TEST_F(TypedTableBindings, ArgumentCountsAreLoggedWithTheirTexts)
{
    struct Case {
        const char* call;
        const char* text;
    };
    const Case cases[] = {
        {"ex:getValue('T')",
         "'lua_manual_Dawnpikebindings_CConfigDataEx_getValue' has wrong number of arguments: 1, was expecting 2\n"},
        {"ex:getRowValue('T')", "'getRowValue' has wrong number of arguments: 1, was expecting 2\n"},
        {"ex:getRowValueByRowIndex('T')", "'getRowValueByRowIndex' has wrong number of arguments: 1, was expecting 2\n"},
        {"ex:getValueByRowIndexColName('T', 1)", "'getValueByRowIndexColName' has wrong number of arguments: 2, was expecting 3\n"},
        {"ex:getRowValue('Nope', 1)", "table  not found [Nope] in function 'lua_manual_Dawnpikebindings_CConfigDataEx_getValue '\n"},
        {"ex:getValueByRowIndexColName('T', 7, 'name')",
         "'getValueByRowIndexColName' not find value,filename =T,rowIndex=7,colName =name "},
    };
    run("ex = CConfigDataEx:getInstance()");
    for (const Case& c : cases) {
        log->clear();
        run(std::string("assert(") + c.call + " == nil)");
        EXPECT_TRUE(log->contains(c.text)) << c.call << ": " << log->text();
    }
}

TEST_F(BindingFixture, ConfigDataTableGetters)
{
    run(R"(
        local cd = CConfigData:GetInstance()
        assert(cd:getOpenFuncData(1) == nil)
        assert(cd:GetCommonLanguage(123456) == nil)
        assert(cd:GetLocalServers() == nil)
        assert(cd:getHintData() == nil)
    )");
    EXPECT_TRUE(log->contains("'getHintData' has wrong number of arguments: 0, was expecting 1\n")) << log->text();
}
