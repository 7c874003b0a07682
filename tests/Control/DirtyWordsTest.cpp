#include "DirtyWords.h"

#include "ConfigData.h"
#include "FileUtils.h"
#include "Log.h"
#include "TableWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

using testsupport::TableWriter;

namespace {

struct Toast {
    std::string text;
    int kind;
    bool operator==(const Toast& o) const { return text == o.text && kind == o.kind; }
};
std::ostream& operator<<(std::ostream& os, const Toast& t)
{
    return os << "(\"" << t.text << "\", " << t.kind << ")";
}

class DirtyWordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::FileUtils::GetInstance().reset();
        platform::FileUtils::GetInstance().setSearchPaths({m_dir.path()});
        useWords({"badword", "\xE5\x9D\x8F\xE8\x9B\x8B" /* 坏蛋 */, "abc"});
        g_DirtyWords.reset();
        g_DirtyWords.setToastSink([this](const std::string& text, int kind) { m_toasts.push_back({text, kind}); });
    }
    void TearDown() override
    {
        g_DirtyWords.reset();
        g_Config.Reset();
        platform::FileUtils::GetInstance().reset();
    }
    // The configuration store reads the list from "dbc/DirtyWords.dbc" (trimmed, lower-cased).
    void useWords(const std::vector<std::string>& words)
    {
        TableWriter table(int32_t(words.size()));
        for (const std::string& w : words)
            table.str(w);
        ASSERT_TRUE(table.writeTo(m_dir.file("dbc/DirtyWords.dbc")));
        g_Config.Reset();
        g_Config.init();
        ASSERT_EQ(g_Config.getDirtyWords().size(), words.size());
    }
    std::string filter(std::string text)
    {
        const std::string returned = g_DirtyWords.ClearWords(text);
        EXPECT_EQ(returned, text) << "the text is filtered in place as well";
        return returned;
    }

    testsupport::TempDir m_dir;
    platform::ScopedLogCapture m_log;
    std::vector<Toast> m_toasts;
};

const std::string kBad = "\xE5\x9D\x8F"; // 坏
const std::string kEgg = "\xE8\x9B\x8B"; // 蛋

} // namespace

TEST_F(DirtyWordsTest, ListedWordsBecomeOneStarPerCharacter)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"you are badword", "you are *******"},
        {"you are b a d w o r d", "you are *******"},
        {"BadWord Here", "******* Here"},
        {kBad + kEgg + kBad + kEgg, "****"},
        {kBad + " " + kEgg + "!", "**!"},
        {"xabcabcx", "x******x"},
        {"abc", "***"},
        {"ABC is it", "*** is it"},
        {"it is badworD", "it is *******"},
        // Stripping spaces makes words meet across a gap; the spaces inside go with the word.
        {"grab cake", "gr***ake"},
        // The copy and the text stay in step after a multi-byte word shrank both.
        {kBad + kEgg + " a b c " + kBad + "  " + kEgg + " x " + kBad + " badword", "** *** ** x " + kBad + " *******"},
        {"*abc* and **", "***** and **"},
        {"clean text", "clean text"},
        {"", ""},
        {"a\tbc", "a\tbc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter(c.text), c.expected) << c.text;
}

TEST_F(DirtyWordsTest, OnlyTheFirst399BytesAreSearched)
{
    auto padded = [](size_t at, const std::string& word) {
        std::string text(500, 'y');
        text.replace(at, word.size(), word);
        return text;
    };
    const std::string late = padded(450, "badword");
    EXPECT_EQ(filter(late), late);

    std::string early = padded(100, "badword");
    std::string expected = padded(100, "*******");
    EXPECT_EQ(filter(early), expected);

    // Bytes 395 to 401: the cut leaves only "badw" in the search.
    const std::string straddling = padded(395, "badword");
    EXPECT_EQ(filter(straddling), straddling);
    // Bytes 392 to 398 end exactly at the cut.
    EXPECT_EQ(filter(padded(392, "badword")), padded(392, "*******"));

    // Spaces before the cut do not pull later bytes into the search.
    std::string spaced = std::string(398, ' ') + "abc";
    EXPECT_EQ(filter(spaced), spaced);
}

TEST_F(DirtyWordsTest, ListedWordsWithInnerSpacesAreFound)
{
    useWords({"Bad Word", "x"});
    EXPECT_EQ(g_Config.getDirtyWords()[0], "bad word");
    EXPECT_EQ(filter("a bad word here"), "a ******* here");
    EXPECT_EQ(filter("a badword here"), "a ******* here");
    EXPECT_EQ(filter("XxX"), "***");
}

TEST_F(DirtyWordsTest, TheTriggerWordRunsDeveloperCommands)
{
    std::string text = "PlumTex Texture Cache";
    g_DirtyWords.setTextureKeySource([] { return std::vector<std::string>{"ui/b.png", "ui/B.png", "a.png", "ui/\xC3\xA9.png"}; });
    EXPECT_EQ(g_DirtyWords.ClearWords(text), "***");
    EXPECT_EQ(text, "a.png\nui/B.png\nui/b.png\nui/\xC3\xA9.png\n");
    EXPECT_TRUE(m_toasts.empty());

    // Table order decides, not the order in the message.
    text = "plumtex commandlist texturecache";
    EXPECT_EQ(g_DirtyWords.ClearWords(text), "***");
    EXPECT_EQ(text.substr(0, 6), "a.png\n");

    g_Config.PushCustomWords(1, "old files");
    g_Config.PushCustomWords(2, "removed files");
    g_Config.PushCustomWords(4, "version 7");
    const struct {
        const char* text;
        const char* answer;
    } shown[] = {{"plumtex popalloldfile", "old files"},
                 {"plumtexpopremovefile", "removed files"},
                 {"xx PLUMTEX version record", "version 7"},
                 {"plumtex commandlist", ""}};
    for (const auto& c : shown) {
        m_toasts.clear();
        text = c.text;
        EXPECT_EQ(g_DirtyWords.ClearWords(text), "***") << c.text;
        EXPECT_EQ(text, c.answer) << c.text;
        const std::string toast = std::string(c.answer).empty() ? "COMMANDLIST SEND SUCCESS" : c.answer;
        EXPECT_EQ(m_toasts, (std::vector<Toast>{{toast, 2}})) << c.text;
    }

    // No known command: the message is filtered like any other, the trigger word included.
    text = "plumtex hello badword";
    EXPECT_EQ(g_DirtyWords.ClearWords(text), "plumtex hello *******");
    // A command named before the trigger word does not count.
    text = "texturecache plumtex";
    EXPECT_EQ(g_DirtyWords.ClearWords(text), "texturecache plumtex");
}

TEST_F(DirtyWordsTest, TheTriggerWordIsASetting)
{
    EXPECT_EQ(g_DirtyWords.getTriggerWord(), "plumtex");
    g_DirtyWords.setTriggerWord("devmode");
    std::string text = "plumtex commandlist";
    EXPECT_EQ(g_DirtyWords.ClearWords(text), "plumtex commandlist");
    text = "DEV MODE commandlist";
    EXPECT_EQ(g_DirtyWords.ClearWords(text), "***");
    g_DirtyWords.setTriggerWord("");
    text = "devmode commandlist abc";
    EXPECT_EQ(g_DirtyWords.ClearWords(text), "devmode commandlist ***");
}

TEST_F(DirtyWordsTest, TheWritableFolderListingIsTakenOnce)
{
    testsupport::TempDir writable;
    ASSERT_TRUE(testsupport::writeFile(writable.file("update.zip"), std::string("z")));
    platform::FileUtils::GetInstance().setWritablePath(writable.path());
    std::string text = "plumtex popexistfile";
    EXPECT_EQ(g_DirtyWords.ClearWords(text), "***");
    EXPECT_NE(text.find("update.zip\n"), std::string::npos) << text;
    EXPECT_NE(text.find(".\n"), std::string::npos) << text;
    EXPECT_EQ(g_Config.GetCustomWords(3), text);
    EXPECT_TRUE(m_toasts.empty());

    // Later requests show the stored listing.
    ASSERT_TRUE(testsupport::writeFile(writable.file("new.txt"), std::string("n")));
    std::string again = "plumtex popexistfile";
    g_DirtyWords.ClearWords(again);
    EXPECT_EQ(again, text);
}

TEST_F(DirtyWordsTest, PrefixesAreSplitOffTypedLines)
{
    struct Case {
        std::string text;
        bool found;
        std::string name;
        std::string rest;
    };
    const Case cases[] = {
        {"/w bob hi", true, "/w ", "bob hi"},
        {"/cmd", true, "/cmd", ""},
        {"name:hi", true, "name:", "hi"},
        {"hello world", true, "hello ", "world"},
        {"a b:c", true, "a b:", "c"},
        {"word", false, "", ""},
        {":x", true, "", ":x"},
        {" lead", true, "", " lead"},
        {"(a:b", true, "(a:", "b"},
        {"(ab c", false, "", ""},
        {"=ab", false, "", ""},
        {"<12>x=>y", true, "<12>x=>", "y"},
        {"<12>xy", false, "", ""},
        {"<1>a:b", true, "<1>a:", "b"},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string name = "unchanged";
        std::string text = c.text;
        EXPECT_EQ(g_DirtyWords.GetName(name, text), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(name, c.name) << c.text;
            EXPECT_EQ(text, c.rest) << c.text;
        } else {
            EXPECT_EQ(name, "unchanged") << c.text;
            EXPECT_EQ(text, c.text) << c.text;
        }
    }
}

TEST_F(DirtyWordsTest, TrimallRemovesSpacesOnly)
{
    char text[] = " a b\tc  d ";
    CDirtyWords::trimall(text);
    EXPECT_STREQ(text, "ab\tcd");
    CDirtyWords::trimall(nullptr);
    EXPECT_EQ(CDirtyWords::GetInstance(), &g_DirtyWords);
}

TEST_F(DirtyWordsTest, CommandListsAreReadByTheirIndex)
{
    const std::string file = m_dir.file("commandlist.xml");
    ASSERT_TRUE(testsupport::writeFile(file, std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<CommandList>
  <List nIndex="1"><c>/addgold 100</c></List>
  <List nIndex="2">
    <cmd>/level 30</cmd>
    <other>/hero &lt;all&gt;</other>
    <empty/>
    <c>/说 你好</c>
  </List>
  <List><c>/unnumbered</c></List>
  <List nIndex="2"><c>/second list two</c></List>
  <List nIndex="abc"><c>/not a number</c></List>
</CommandList>
)")));
    EXPECT_EQ(g_DirtyWords.GetCommandList(2),
              (std::vector<std::string>{"/level 30", "/hero <all>", "", "/\xE8\xAF\xB4 \xE4\xBD\xA0\xE5\xA5\xBD"}));
    EXPECT_EQ(g_DirtyWords.GetCommandList(1), std::vector<std::string>{"/addgold 100"});
    // A missing index counts as 0, as does one that is not a number; the first element wins.
    EXPECT_EQ(g_DirtyWords.GetCommandList(0), std::vector<std::string>{"/unnumbered"});
    EXPECT_TRUE(g_DirtyWords.GetCommandList(9).empty());

    for (const std::string& broken : {std::string(), std::string("<?xml version=\"1.0\"?>"), std::string("<a><b></a>")}) {
        ASSERT_TRUE(testsupport::writeFile(file, broken));
        EXPECT_TRUE(g_DirtyWords.GetCommandList(0).empty()) << broken;
    }
    ASSERT_EQ(std::remove(file.c_str()), 0);
    EXPECT_TRUE(g_DirtyWords.GetCommandList(1).empty());
}
