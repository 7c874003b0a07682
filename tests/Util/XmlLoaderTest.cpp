#include "Log.h"
#include "XmlLoader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

TEST(XmlLoaderTest, ParsesOrdinaryDocuments)
{
    TiXmlDocument doc;
    ASSERT_TRUE(XmlLoader::LoadFromText(doc, "<?xml version=\"1.0\"?><!-- <a> --><root a=\"x>y\"><b/><c><![CDATA[<d>]]></c></root>", "t"));
    ASSERT_NE(doc.RootElement(), nullptr);
    EXPECT_STREQ(doc.RootElement()->Value(), "root");
    EXPECT_STREQ(doc.RootElement()->Attribute("a"), "x>y");
}

TEST(XmlLoaderTest, NestingDepthIgnoresCommentsCdataAndSelfClosingTags)
{
    const std::string text = "<a><b/><!-- <x><y><z> --><c><![CDATA[<p><q>]]><d></d></c></a>";
    EXPECT_EQ(XmlLoader::NestingDepth(text.data(), text.size(), 100), 3);
    EXPECT_EQ(XmlLoader::NestingDepth(text.data(), text.size(), 2), -1);
}

TEST(XmlLoaderTest, RefusesDeepEmptyAndBrokenDocumentsWithALogLine)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"deep", deep, "nested deeper"},
        {"empty", "", "empty"},
        {"broken", "<root><a></root>", "parse error"},
    };
    for (const Case& k : cases) {
        platform::ScopedLogCapture capture;
        TiXmlDocument doc;
        EXPECT_FALSE(XmlLoader::LoadFromText(doc, k.text, k.name)) << k.name;
        EXPECT_TRUE(capture.contains(k.logged)) << k.name << ": " << capture.text();
    }
}

TEST(XmlLoaderTest, AcceptsNestingUpToTheLimit)
{
    std::string text;
    for (int i = 0; i < XmlLoader::kMaxDepth; ++i)
        text += "<a>";
    for (int i = 0; i < XmlLoader::kMaxDepth; ++i)
        text += "</a>";
    TiXmlDocument doc;
    EXPECT_TRUE(XmlLoader::LoadFromText(doc, text, "limit"));
}
