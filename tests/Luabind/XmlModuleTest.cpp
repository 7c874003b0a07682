#include "BindingFixture.h"

#include "LuaXml.h"
#include "TableWriter.h"

#include <string>

class XmlModule : public BindingFixture {
protected:
    void TearDown() override
    {
        LuaXml::ReleaseEntities();
        BindingFixture::TearDown();
    }
};

TEST_F(XmlModule, EvalGivesNestedTables)
{
    run(R"(
        local doc = xml.eval('<root a="1" b="x&amp;y"><item id="7">first</item><item id="8"/>tail</root>')
        assert(doc[0] == "root" and doc.a == "1" and doc.b == "x&y")
        -- An element's text before its first child comes first, then the child elements.
        assert(#doc == 2 and doc[1][0] == "item" and doc[2][0] == "item")
        local items = {doc[1], doc[2]}
        assert(items[1].id == "7" and items[1][1] == "first" and items[2][1] == nil)
        local mixed = xml.eval("<p>  lead   text <b/></p>")
        assert(mixed[1] == "lead text" and mixed[2][0] == "b")
        assert(getmetatable(doc) == xml and getmetatable(items[1]) == xml)
        assert(xml.eval("<broken>") == nil)
        assert(xml.eval("") == nil)
    )");
}

TEST_F(XmlModule, LoadReadsThroughTheSearchPaths)
{
    ASSERT_TRUE(testsupport::writeFile(package.file("cfg/list.xml"), "<list><e v=\"1\"/><e v=\"2\"/></list>"));
    run(R"(
        local doc = xml.load("cfg/list.xml")
        assert(doc[0] == "list" and #doc == 2 and doc[2].v == "2")
        assert(xml.load("cfg/none.xml") == nil)
        assert(require("xml") == xml)
    )");
}

TEST_F(XmlModule, EncodeAndRegisteredCodes)
{
    run(R"(
        assert(xml.encode([[a<b>&"c"']]) == "a&lt;b&gt;&amp;&quot;c&quot;&apos;")
        assert(xml.encode(12) == "12")
        xml.registerCode("\xC3\xB6", "&ouml;")
        assert(xml.encode("\xC3\xB6l") == "&ouml;l")
        local doc = xml.eval("<w t='&amp;ouml;'>b&amp;ouml;se</w>")
        assert(doc.t == "\xC3\xB6" and doc[1] == "b\xC3\xB6se", doc[1])
        assert(not pcall(xml.encode, {}))
    )");
    EXPECT_EQ(LuaXml::EntityCount(), 1u);
    // The script engine's destructor releases them.
    LuaXml::ReleaseEntities();
    EXPECT_EQ(LuaXml::EntityCount(), 0u);
}

TEST_F(XmlModule, HostileDocumentsAreRefused)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    testsupport::writeFile(package.file("deep.xml"), deep);
    run("assert(xml.load('deep.xml') == nil)");
    std::string atLimit;
    for (int i = 0; i < 256; ++i)
        atLimit += "<a>";
    for (int i = 0; i < 256; ++i)
        atLimit += "</a>";
    testsupport::writeFile(package.file("limit.xml"), atLimit);
    run("local d = xml.load('limit.xml'); local n = 0; while d do n = n + 1; d = d[1] end; assert(n == 256, n)");
}

TEST_F(XmlModule, LongTextsFullOfCodesAreEncodedAndDecodedInOneSweep)
{
    // A megabyte of one character once meant a million moves of the whole remaining text.
    run(R"(
        local n = 4000000
        local encoded = xml.encode(string.rep("<", n))
        assert(#encoded == 4 * n and encoded:sub(1, 8) == "&lt;&lt;")
        xml.registerCode("\xC3\xB6", "&ouml;")
        local doc = xml.eval("<w t='" .. string.rep("&amp;ouml;", n / 10) .. "'/>")
        assert(doc.t == string.rep("\xC3\xB6", n / 10))
        assert(xml.encode(doc.t) == string.rep("&ouml;", n / 10))
    )");
}
