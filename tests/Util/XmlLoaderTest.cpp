#include "FileUtils.h"
#include "Log.h"
#include "TempDir.h"
#include "XmlLoader.h"
#include "XmlWriter.h"

#include <gtest/gtest.h>

namespace {

std::string repeat(const std::string& piece, int n)
{
    std::string s;
    s.reserve(piece.size() * size_t(n));
    for (int i = 0; i < n; ++i)
        s += piece;
    return s;
}

std::string nested(int depth)
{
    return repeat("<a>", depth) + repeat("</a>", depth);
}

} // namespace

TEST(XmlLoaderTest, ParsesOrdinaryDocuments)
{
    XmlLoader doc;
    ASSERT_TRUE(doc.LoadFromText(
        "<?xml version=\"1.0\"?><!-- <a> --><root a=\"x>y\" b='2'><b/><c><![CDATA[<d>]]></c><b n=\"1\"/></root>", "t"));
    const XmlElement root = doc.Root();
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.Name(), "root");
    EXPECT_STREQ(root.Attribute("a"), "x>y");
    EXPECT_EQ(root.Attribute("missing"), nullptr);
    EXPECT_STREQ(root.Attribute("missing", "dflt"), "dflt");
    std::vector<std::string> attrs;
    for (XmlAttribute a : root.Attributes())
        attrs.push_back(std::string(a.Name()) + "=" + a.Value());
    EXPECT_EQ(attrs, (std::vector<std::string>{"a=x>y", "b=2"}));
    std::vector<std::string> children;
    for (XmlElement c : root.Children())
        children.push_back(c.Name());
    EXPECT_EQ(children, (std::vector<std::string>{"b", "c", "b"}));
    int bs = 0;
    for (XmlElement c : root.Children("b"))
        bs += c.IsNamed("b") ? 1 : 100;
    EXPECT_EQ(bs, 2);
    EXPECT_EQ(root.FirstChild("c").Text(), "<d>");
    EXPECT_STREQ(root.FirstChild("b").NextSibling("b").Attribute("n"), "1");
    EXPECT_EQ(doc.Depth(), 2);

    // Null views answer empty values.
    const XmlElement none = root.FirstChild("nothing");
    EXPECT_FALSE(none);
    EXPECT_STREQ(none.Name(), "");
    EXPECT_EQ(none.Attribute("a"), nullptr);
    EXPECT_EQ(none.Text(), "");
    EXPECT_FALSE(none.FirstChild());
    EXPECT_FALSE(none.FirstAttribute());
}

TEST(XmlLoaderTest, DepthIgnoresCommentsCdataAndSelfClosingTags)
{
    XmlLoader doc;
    ASSERT_TRUE(doc.LoadFromText("<a><b/><!-- <x><y><z> --><c><![CDATA[<p><q>]]><d></d></c></a>", "t"));
    EXPECT_EQ(doc.Depth(), 3);
}

TEST(XmlLoaderTest, RefusesDeepEmptyBrokenAndRootlessDocumentsWithOneLogLine)
{
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"deep", nested(100000), "nested deeper than 256"},
        {"one past the limit", nested(XmlLoader::kMaxDepth + 1), "nested deeper"},
        {"unclosed deep", repeat("<a>", 100000), "parse error"},
        {"empty", "", "empty"},
        {"broken", "<root><a></root>", "parse error"},
        {"declaration only", "<?xml version=\"1.0\"?>", "no root element"},
        {"comment only", "<!-- x -->", "no root element"},
        {"repeated attribute", "<r><e a=\"1\" b=\"2\" a=\"3\"/></r>", "repeats the attribute a"},
        {"repeated among many", "<r " + [] {
             std::string s;
             for (int i = 0; i < 40; ++i)
                 s += "a" + std::to_string(i) + "=\"" + std::to_string(i) + "\" ";
             return s + "a17=\"x\"";
         }() + "/>",
         "repeats the attribute a17"},
    };
    for (const Case& k : cases) {
        platform::ScopedLogCapture capture;
        XmlLoader doc;
        EXPECT_FALSE(doc.LoadFromText(k.text, k.name)) << k.name;
        EXPECT_FALSE(doc.Root()) << k.name;
        EXPECT_TRUE(capture.contains(k.logged)) << k.name << ": " << capture.text();
        EXPECT_TRUE(capture.contains(k.name)) << k.name << ": " << capture.text();
        EXPECT_EQ(capture.lines(), 1) << k.name << ": " << capture.text();
    }
    // A refusal drops the document an earlier load left.
    XmlLoader doc;
    ASSERT_TRUE(doc.LoadFromText("<ok/>", "first"));
    platform::ScopedLogCapture quiet;
    EXPECT_FALSE(doc.LoadFromText("<broken", "second"));
    EXPECT_FALSE(doc.Root());
}

TEST(XmlLoaderTest, AcceptsNestingUpToTheLimitAndFarMoreAttributes)
{
    XmlLoader doc;
    ASSERT_TRUE(doc.LoadFromText(nested(XmlLoader::kMaxDepth), "limit"));
    EXPECT_EQ(doc.Depth(), XmlLoader::kMaxDepth);
    // Siblings do not add depth.
    ASSERT_TRUE(doc.LoadFromText("<r>" + repeat(nested(200), 50) + "</r>", "wide"));
    EXPECT_EQ(doc.Depth(), 201);
}

TEST(XmlLoaderTest, LoadsFilesThroughTheSearchPathsAndNamesMissingOnes)
{
    testsupport::TempDir dir;
    platform::FileUtils::GetInstance().setSearchPaths({dir.path()});
    {
        XmlWriter w;
        w.Root("root").AddChild("x").SetAttribute("v", 5);
        ASSERT_TRUE(w.SaveFile(dir.file("f.xml")));
    }
    XmlLoader doc;
    ASSERT_TRUE(doc.LoadFromFile("f.xml"));
    EXPECT_STREQ(doc.Root().FirstChild("x").Attribute("v"), "5");
    platform::ScopedLogCapture log;
    EXPECT_FALSE(doc.LoadFromFile("absent.xml"));
    EXPECT_FALSE(doc.Root());
    EXPECT_TRUE(log.contains("absent.xml not found")) << log.text();
    EXPECT_EQ(log.lines(), 1);
    platform::FileUtils::GetInstance().reset();
}

// The constructs on which this loader and the files' earlier parser differ, and what every
// reader now gets. Texts of plain character data are condensed as they always were.
TEST(XmlLoaderTest, TextsAttributesAndTheConstructsParsersDisagreeOn)
{
    struct Case {
        const char* name;
        std::string text;
        const char* rootText;  // Text() of the root, or null when the document is refused
        const char* attribute; // the root's attribute "v", or null when absent
    };
    const Case cases[] = {
        {"blanks condensed and trimmed", "<a>  hello \t big\r\n  world  </a>", "hello big world", nullptr},
        {"a number with blanks", "<a>\t7\n</a>", "7", nullptr},
        {"CDATA kept as it is", "<a><![CDATA[ raw  <x> ]]></a>", " raw  <x> ", nullptr},
        {"blank-only text", "<a>   </a>", "", nullptr},
        // Blanks written as character references are condensed like the others (the earlier
        // parser kept them).
        {"blanks as references", "<a>&#x20;x&#32;&#x9;y&#x20;</a>", "x y", nullptr},
        // The text is what comes before the first child element.
        {"text before a child", "<a>5<b/>6</a>", "5", nullptr},
        {"child first", "<a><b/>5</a>", "", nullptr},
        // A comment or instruction is not part of the text (the earlier parser lost the text
        // behind one, and kept only the part before one).
        {"comment before the text", "<a><!--c-->5</a>", "5", nullptr},
        {"text split by a comment", "<a>1<!--c-->2</a>", "12", nullptr},
        {"instruction before the text", "<a><?pi x?>5</a>", "5", nullptr},
        {"text and CDATA", "<a>x <![CDATA[y]]></a>", "x y", nullptr},
        // Entities: the five of XML and character references (as UTF-8 whatever the
        // declaration says; the earlier parser cut them to one byte); an unknown entity stays
        // as written (the earlier parser dropped its "&").
        {"entities", "<a v=\"&lt;&amp;&gt;&quot;&apos;\">&lt;b&gt;</a>", "<b>", "<&>\"'"},
        {"character references", "<?xml version=\"1.0\" encoding=\"gb2312\"?><a v=\"&#65;\">&#x4e2d;</a>",
         "\xE4\xB8\xAD", "A"},
        {"unknown entity", "<a v=\"&foo; &#65;\">&foo; &amp</a>", "&foo; &amp", "&foo; A"},
        // Attribute texts keep their bytes: no blank or line-end rewriting.
        {"attribute blanks", "<a v=\" t\tn\nr\r \"/>", "", " t\tn\nr\r "},
        {"number with trailing text", "<a v=\"12abc\">12abc</a>", "12abc", "12abc"},
        // Bytes pass through untouched whatever the declaration names; a byte-order mark is
        // skipped; a missing declaration is fine.
        {"gb2312 bytes", "<?xml version=\"1.0\" encoding=\"gb2312\"?><a v=\"\xB2\xE2\">\xD6\xD0\xCE\xC4</a>",
         "\xD6\xD0\xCE\xC4", "\xB2\xE2"},
        {"latin-1 declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xE9\">\xE9</a>", "\xE9",
         "\xE9"},
        {"byte-order mark", "\xEF\xBB\xBF<a>bom</a>", "bom", nullptr},
        {"byte-order mark and declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?><a>bom</a>", "bom", nullptr},
        {"lone lead byte", "<a>\xC3</a>", "\xC3", nullptr},
        // A document type with an internal subset is skipped (the earlier parser found no root);
        // its entities are not expanded.
        {"internal subset", "<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", "&x;", nullptr},
        // Text outside the root is ignored, before it as after it (the earlier parser refused
        // text before the root).
        {"text before the root", "junk<a>t</a>", "t", nullptr},
        {"text after the root", "<a>t</a>junk", "t", nullptr},
        {"second root ignored", "<a>t</a><b/>", "t", nullptr},
        // What is not well-formed is refused (the earlier parser took each of these).
        {"unquoted attribute", "<a v=unquoted/>", nullptr, nullptr},
        {"attributes without a blank", "<a v=\"1\"v2=\"2\"/>", nullptr, nullptr},
        {"unknown tag", "<1 '><a/>", nullptr, nullptr},
        {"comment left open after the root", "<a x='1'/><!-- end", nullptr, nullptr},
        {"markup declaration inside an element", "<a><!x></a>", nullptr, nullptr},
        {"end tag without a start", "<a/></b>", nullptr, nullptr},
        // A NUL ends the document.
        {"NUL after the root", std::string("<a>x</a>\0<junk", 14), "x", nullptr},
        {"NUL inside the root", std::string("<a>\0y</a>", 9), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        platform::ScopedLogCapture log;
        XmlLoader doc;
        const bool loaded = doc.LoadFromText(c.text, c.name);
        if (c.rootText == nullptr) {
            EXPECT_FALSE(loaded) << c.name;
            EXPECT_EQ(log.lines(), 1) << c.name;
            continue;
        }
        ASSERT_TRUE(loaded) << c.name << ": " << log.text();
        EXPECT_EQ(doc.Root().Text(), c.rootText) << c.name;
        if (c.attribute == nullptr)
            EXPECT_EQ(doc.Root().Attribute("v"), nullptr) << c.name;
        else
            EXPECT_STREQ(doc.Root().Attribute("v"), c.attribute) << c.name;
    }
}

TEST(XmlLoaderTest, WriterOutputReadsBackWithTheSameTextsAndOrder)
{
    XmlWriter w;
    w.SetDeclaration("1.0", "gb2312", "yes");
    XmlWriter::Element root = w.Root("r");
    root.SetAttribute("z", 1).SetAttribute("a", "x<&>\"'\t\n\r y").SetAttribute("n", -5000000000LL);
    root.SetAttribute("z", 2); // keeps its place
    root.AddChild("c").SetAttribute("bytes", "\xD6\xD0\x01");
    root.AddChild("d");
    w.Root("ignored").AddChild("e").AddChild("f").SetAttribute("k", 0);
    w.Root("r").AddChild("e");
    const std::string text = w.ToText();
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>\n<r ", 0), 0u) << text;
    EXPECT_NE(text.find("\n    <c "), std::string::npos) << text;

    XmlLoader doc;
    ASSERT_TRUE(doc.LoadFromText(text, "written"));
    const XmlElement r = doc.Root();
    EXPECT_STREQ(r.Name(), "r");
    std::vector<std::string> attrs;
    for (XmlAttribute a : r.Attributes())
        attrs.push_back(std::string(a.Name()) + "=" + a.Value());
    EXPECT_EQ(attrs, (std::vector<std::string>{"z=2", "a=x<&>\"'\t\n\r y", "n=-5000000000"}));
    EXPECT_STREQ(r.FirstChild("c").Attribute("bytes"), "\xD6\xD0\x01");
    std::vector<std::string> children;
    for (XmlElement c : r.Children())
        children.push_back(c.Name());
    EXPECT_EQ(children, (std::vector<std::string>{"c", "d", "e", "e"}));
}
