// Corrupt and hostile input for the Config readers: the fixed-layout tables, the typed tables
// and their registry, the constants, the six XML layouts and the list texts inside table
// strings. Valid inputs come from the sample data (DAWNPIKE_SAMPLE_DATA) and the fixture
// writers; every corruption must be read or refused cleanly, with a log line on refusal.

#include "AlertRange.h"
#include "BinaryCursor.h"
#include "ConfigDataEx.h"
#include "ConfigListParser.h"
#include "ConfigTestFixture.h"
#include "HostileInput.h"
#include "Log.h"
#include "TableData.h"
#include "TypedTableWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>

using testsupport::Bytes;
using testsupport::ExactBuffer;
using testsupport::MutationPlan;
using testsupport::TableWriter;
using testsupport::TypedTable;

namespace {

namespace fs = std::filesystem;

std::string sampleDir()
{
    const char* dir = std::getenv("DAWNPIKE_SAMPLE_DATA");
    return dir != nullptr ? dir : "";
}

// The sample files under folder ("dbc", "dbcForUpdate" or "") with the given extension, as
// paths relative to the sample folder, sorted so the run is the same everywhere.
std::vector<std::string> sampleFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> names;
    const fs::path root = fs::path(sampleDir()) / folder;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root, error))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            names.push_back((fs::path(folder) / entry.path().filename()).string());
    std::sort(names.begin(), names.end());
    return names;
}

Bytes readSample(const std::string& relative)
{
    Bytes bytes;
    EXPECT_TRUE(platform::FileUtils::readWholeFile(sampleDir() + "/" + relative, bytes)) << relative;
    return bytes;
}

// Parses bytes as a typed table from an exact-size buffer; a refusal must be logged by the
// caller of loadFromBytes, so only the clean outcome is checked here.
bool loadTyped(const Bytes& bytes, bool nested, CTableData& table)
{
    ExactBuffer buffer(bytes);
    BinaryCursor cursor(buffer.data(), buffer.size());
    const bool ok = table.loadFromBytes(cursor, nested);
    EXPECT_LE(cursor.offset(), bytes.size());
    if (!ok) {
        EXPECT_EQ(table.getRows(), 0);
        EXPECT_EQ(table.getCols(), 0);
    }
    return ok;
}

// Every number attribute value ("12", "-3", "0.5") of an XML text replaced by number.
std::string withNumbers(const std::string& xml, const std::string& number)
{
    static const std::regex value("=\"-?[0-9][0-9.]*\"");
    return std::regex_replace(xml, value, "=\"" + number + "\"");
}

// A table with key columns at every level: each nested table is the key of its row, so the
// key is copied at every level on the way up.
Bytes keyCopyChain(int depth)
{
    Bytes out;
    for (int level = 0; level < depth; ++level) {
        testsupport::putInt(out, 1);
        testsupport::putString(out, "child");
        testsupport::putByte(out, 4);
        testsupport::putByte(out, 1);
        testsupport::putInt(out, 1);
    }
    testsupport::putInt(out, 1);
    testsupport::putString(out, "leaf");
    testsupport::putByte(out, 0);
    testsupport::putByte(out, 1);
    testsupport::putInt(out, 1);
    testsupport::putInt(out, 42);
    return out;
}

#define NEEDS_SAMPLE_DATA()                                     \
    if (sampleDir().empty())                                    \
    GTEST_SKIP() << "DAWNPIKE_SAMPLE_DATA is not set"

class ConfigHostileInput : public ConfigFixture {
protected:
    // Writes bytes as the only data file, runs read and removes the file again.
    template <class Read>
    void readAlone(const std::string& name, const Bytes& bytes, Read read)
    {
        ASSERT_TRUE(testsupport::writeFile(dir.file(name), bytes));
        read();
        std::remove(dir.file(name).c_str());
    }
};

} // namespace

TEST_F(ConfigHostileInput, FixedTablesKeepWholeRowsOfEveryCorruptFile)
{
    NEEDS_SAMPLE_DATA();
    // The files the fixed-layout readers ask for, among the sample files (the typed tables
    // beside them are read elsewhere).
    std::vector<std::string> asked;
    TableFileReader::SetObserver([&](const std::string& name) { asked.push_back(name); });
    {
        platform::ScopedLogCapture quiet;
        g_Config.preInit();
        g_Config.init();
    }
    TableFileReader::SetObserver(nullptr);
    std::vector<std::string> files;
    for (const char* folder : {"dbc", "dbcForUpdate"})
        for (const std::string& f : sampleFiles(folder, ".dbc"))
            if (std::find(asked.begin(), asked.end(), f) != asked.end())
                files.push_back(f);
    ASSERT_GT(files.size(), 25u);
    MutationPlan plan;
    plan.maxPositions = 64;
    plan.splices = {std::string("\xff\xff\xff\x7f", 4), std::string("\x00\x00\x00\x80", 4), std::string("\0\0\0\0", 4)};
    plan.splicesEach = 4;
    for (const std::string& name : files) {
        const bool forUpdate = name.rfind("dbcForUpdate/", 0) == 0;
        const Bytes valid = readSample(name);
        testsupport::forEachMutation(valid, plan, [&](const std::string& what, const Bytes& bytes) {
            platform::ScopedLogCapture log;
            readAlone(name, bytes, [&] { forUpdate ? g_Config.preInit() : g_Config.init(); });
            // The sample files end with their last row, so every cut loses a row and says so.
            if (bytes.size() < valid.size() && what.rfind("cut", 0) == 0) {
                EXPECT_TRUE(log.contains(name)) << name << ", " << what << ": " << log.text();
            }
        });
    }
}

TEST_F(ConfigHostileInput, FixedTablesRefuseHugeAndNegativeCountsAndLengths)
{
    struct Case {
        const char* name;
        TableWriter table;
        size_t rowsKept;
        const char* logged;
    };
    auto armyLevel = [](int32_t rows) { return TableWriter(rows).i32(1).i32(2).i32(3); };
    auto dirtyWord = [](uint32_t length) { return TableWriter(2).str("bad").strWithLength(length, "word"); };
    const Case cases[] = {
        {"row count INT_MAX", armyLevel(2147483647), 1, "row 2 of 2147483647"},
        {"row count -1", armyLevel(-1), 0, "row count of -1"},
        {"row count INT_MIN", armyLevel(-2147483647 - 1), 0, "row count of -2147483648"},
        {"header only", TableWriter(5).truncate(6), 0, "shorter than its header"},
        {"string length 0xFFFFFFFF", dirtyWord(0xFFFFFFFFu), 1, "row 2 of 2"},
        {"string length 0x80000000", dirtyWord(0x80000000u), 1, "row 2 of 2"},
        {"string length 0", dirtyWord(0), 1, "row 2 of 2"},
    };
    for (const Case& c : cases) {
        const bool army = std::string(c.name).rfind("string", 0) != 0;
        const std::string file = army ? "dbc/xiaobinglevel.dbc" : "dbc/DirtyWords.dbc";
        platform::ScopedLogCapture log;
        readAlone(file, c.table.bytes(), [] { g_Config.init(); });
        const size_t kept = army ? size_t(g_Config.GetCreateArmyNum(1, 2) == 3 ? 1 : 0) : g_Config.getDirtyWords().size();
        EXPECT_EQ(kept, c.rowsKept) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name << ": " << log.text();
    }
}

TEST_F(ConfigHostileInput, ListTextsWithExtremeNumbersAndStrayBytesParse)
{
    std::vector<std::string> texts = testsupport::extremeNumbers();
    std::mt19937 random(5);
    const std::string alphabet = "0123456789-;*+ x\t";
    for (int i = 0; i < 400; ++i) {
        std::string t(size_t(random() % 40), ' ');
        for (char& ch : t)
            ch = i % 4 == 0 ? char(random()) : alphabet[random() % alphabet.size()];
        texts.push_back(t);
    }
    for (const std::string& n : testsupport::extremeNumbers())
        texts.push_back(n + "-" + n + ";" + n + "*" + n + "-" + n);
    texts.push_back(std::string("1;2\0;3", 6));
    for (const std::string& t : texts) {
        using P = ConfigListParser;
        int32_t five[5];
        int32_t four[4];
        DamageRule rule;
        P::ParseRange(t);
        P::ParseIntList(t);
        P::ParseIntList(t, '-');
        P::ParseFiveInts(t, five);
        P::ParseBitList(t);
        P::ParsePairList(t, true);
        P::ParsePairList(t, false);
        P::ParseRule(t, rule);
        P::ParseRuleList(t, rule);
        P::ParseDashInts(t, four);
        for (const EventAttrData& e : P::ParseEventList(t))
            EXPECT_LE(e.m_name.size(), t.size());
        P::ParseEffectKind(t);
        P::ParseAttrChanges(t);
        for (const auto& item : P::Items(t, 0, t.size() + 10, ";-*"))
            EXPECT_LE(item.second, t.size());
    }
    EXPECT_EQ(ConfigListParser::Atoi("99999999999999999999"), 2147483647);
    EXPECT_EQ(ConfigListParser::Atoi("-2147483649"), -2147483647 - 1);
}

TEST_F(ConfigHostileInput, TypedTablesReadOrRefuseEveryCorruptFile)
{
    NEEDS_SAMPLE_DATA();
    std::vector<Bytes> valid;
    for (const std::string& name : sampleFiles("dbc", ".dbc"))
        valid.push_back(readSample(name)); // fixed-layout tables are hostile typed tables too
    TypedTable nested;
    nested.column("step", TypedTable::T_INT, true).column("actions", TypedTable::T_TABLE).column("f", TypedTable::T_FLOAT);
    TypedTable actions;
    actions.column("kind", TypedTable::T_STRING, true).column("arg", TypedTable::T_INT, true);
    actions.row({"move", 3}).row({"talk", 4});
    nested.row({1, actions, 2.5f}).row({2, actions, std::nanf("")});
    valid.push_back(nested.bytes());

    MutationPlan plan;
    plan.maxPositions = 700;
    plan.splices = {std::string("\xff\xff\xff\x7f", 4), std::string("\xff\xff\xff\xff", 4), std::string("\x04\x01", 2)};
    plan.splicesEach = 20;
    for (const Bytes& bytes : valid) {
        testsupport::forEachMutation(bytes, plan, [](const std::string& what, const Bytes& corrupt) {
            SCOPED_TRACE(what);
            platform::ScopedLogCapture quiet;
            CTableData top;
            CTableData inner;
            loadTyped(corrupt, false, top);
            loadTyped(corrupt, true, inner);
            // Lookups on whatever was read stay inside the table.
            for (int i = -1; i <= top.getRows(); ++i)
                top.getValueByRowIndexColIndex(i, i);
        });
    }
}

TEST_F(ConfigHostileInput, TypedTablesRefuseHugeCountsAndKeyCopyBlowUps)
{
    auto header = [](int32_t columns, int8_t type, int32_t rows) {
        Bytes out;
        testsupport::putInt(out, columns);
        testsupport::putString(out, "c");
        testsupport::putByte(out, uint8_t(type));
        testsupport::putByte(out, 1);
        testsupport::putInt(out, rows);
        return out;
    };
    Bytes oneRow = header(1, 0, 2147483647);
    testsupport::putInt(oneRow, 7);
    Bytes longString = header(1, 1, 1);
    testsupport::putInt(longString, -1);
    const Bytes cases[] = {
        header(2147483647, 0, 1), header(-1, 0, 1), header(-2147483647 - 1, 0, 1),
        header(1, 5, 1), header(1, -1, 1), oneRow, longString,
    };
    for (const Bytes& bytes : cases) {
        platform::ScopedLogCapture quiet;
        CTableData table;
        EXPECT_FALSE(loadTyped(bytes, false, table));
    }
    CTableData noRows; // a negative row count reads no row
    EXPECT_TRUE(loadTyped(header(1, 0, -1), false, noRows));
    EXPECT_EQ(noRows.getRows(), 0);

    // Nested tables that are their rows' keys are copied twice per level: a few hundred bytes
    // ask for 3^depth cells. Refused with a log line, in bounded time.
    {
        platform::ScopedLogCapture log;
        CTableData table;
        EXPECT_FALSE(loadTyped(keyCopyChain(CTableData::kMaxNesting), true, table));
        EXPECT_TRUE(log.contains("row keys copy")) << log.text();
    }
    CTableData shallow; // a few levels of the same shape are ordinary data
    EXPECT_TRUE(loadTyped(keyCopyChain(5), true, shallow));
    ASSERT_NE(shallow.getIdByRowIndex(0), nullptr);
    EXPECT_NE(shallow.getIdByRowIndex(0)->getTable(), nullptr);
}

TEST_F(ConfigHostileInput, TypedRegistryRefusesHostileTablePaths)
{
    ASSERT_TRUE(TypedTable().column("id", TypedTable::T_INT, true).row({1}).writeFile(dir.file("dbc/a.dbc")));
    for (const std::string& path : testsupport::hostilePaths()) {
        ASSERT_TRUE(testsupport::masterTable({{"A", "dbc/a.dbc"}, {"B", path}}).writeFile(dir.file("dbc/configfiles.dbc")));
        platform::ScopedLogCapture log;
        EXPECT_FALSE(g_ConfigEx.init()) << path.substr(0, 40);
        EXPECT_EQ(g_ConfigEx.getTableData("A"), nullptr) << path.substr(0, 40);
        EXPECT_GT(log.lines(), 0) << path.substr(0, 40);
    }
    // A table outside the data folders is not read, even where it would parse.
    testsupport::TempDir outside;
    ASSERT_TRUE(TypedTable().column("id", TypedTable::T_INT, true).row({1}).writeFile(outside.file("t.dbc")));
    const std::string relative = "../" + fs::path(outside.path()).filename().string() + "/t.dbc";
    for (const std::string& path : {outside.file("t.dbc"), relative}) {
        ASSERT_TRUE(testsupport::masterTable({{"T", path}}).writeFile(dir.file("dbc/configfiles.dbc")));
        platform::ScopedLogCapture log;
        EXPECT_FALSE(g_ConfigEx.init()) << path;
        EXPECT_TRUE(log.contains("unsafe path")) << log.text();
    }
    g_ConfigEx.clear();
}

TEST_F(ConfigHostileInput, ConstantsReadOrRefuseEveryCorruptFile)
{
    NEEDS_SAMPLE_DATA();
    const Bytes valid = readSample("ConstConfig.xml");
    MutationPlan plan;
    plan.maxPositions = 250;
    plan.splices = {"<", "\"", "/>", "<a>", "<?", "<!--"};
    plan.splicesEach = 10;
    testsupport::forEachMutation(valid, plan, [&](const std::string& what, const Bytes& bytes) {
        GCONST.Reset();
        platform::ScopedLogCapture log;
        int read = 0;
        readAlone("ConstConfig.xml", bytes, [&] { read = GCONST.init(); });
        if (read < 0) {
            EXPECT_GT(log.lines(), 0) << what;
        } else {
            EXPECT_NE(GCONST.CURRENTFRAMEPERSECOND, 0) << what;
            EXPECT_TRUE(std::isfinite(GCONST.LOGICSTEP)) << what;
        }
    });
    const std::string text = testsupport::toText(valid);
    for (const std::string& n : testsupport::extremeNumbers()) {
        GCONST.Reset();
        platform::ScopedLogCapture log;
        int read = 0;
        readAlone("ConstConfig.xml", testsupport::toBytes(withNumbers(text, n)), [&] { read = GCONST.init(); });
        EXPECT_EQ(read, 91) << n;
        EXPECT_NE(GCONST.CURRENTFRAMEPERSECOND, 0) << n;
        EXPECT_TRUE(std::isfinite(GCONST.LOGICSTEP)) << n;
        EXPECT_FALSE(std::isnan(GCONST.CHARACTORSCALEFACTOR)) << n;
    }
}

TEST_F(ConfigHostileInput, LayoutsReadOrRefuseEveryCorruptFile)
{
    NEEDS_SAMPLE_DATA();
    // The magic definitions beside them belong to the battle, which has its own hostile cases.
    std::vector<std::string> layouts = sampleFiles("", ".xml");
    layouts.erase(std::remove(layouts.begin(), layouts.end(), "magicfile.xml"), layouts.end());
    ASSERT_EQ(layouts.size(), 7u); // the six layouts and the constants
    MutationPlan plan;
    plan.maxPositions = 80;
    plan.splices = {"<", "\"", "/>", "<a>", "</a>"};
    plan.splicesEach = 6;
    for (const std::string& name : layouts) {
        if (name == "ConstConfig.xml")
            continue;
        const Bytes valid = readSample(name);
        auto check = [&](const std::string& what) {
            for (std::vector<NPoint>* range : ptrAlert)
                EXPECT_LE(range->size(), valid.size() * 4) << name << ", " << what;
            for (int count = 0; count <= 7; ++count)
                for (int index = -1; index <= count; ++index)
                    g_Config.GetHeroBlankLine(index, count);
        };
        testsupport::forEachMutation(valid, plan, [&](const std::string& what, const Bytes& bytes) {
            platform::ScopedLogCapture log;
            readAlone(name, bytes, [] { g_Config.init(); });
            check(what);
        });
        for (const std::string& n : testsupport::extremeNumbers()) {
            platform::ScopedLogCapture log;
            readAlone(name, testsupport::toBytes(withNumbers(testsupport::toText(valid), n)), [] { g_Config.init(); });
            check(n);
        }
    }
}

TEST_F(ConfigHostileInput, XmlShapesThatCrashedTheReadersAreRefused)
{
    const char* const layouts[] = {"LocalServerList.xml", "RangeConfig.xml", "RoadInfo.xml", "Formationconfig.xml",
                                   "HeroPosConfig.xml",   "SoundConfig.xml"};
    for (const testsupport::HostileXml& shape : testsupport::refusedXmlShapes("r")) {
        SCOPED_TRACE(shape.name);
        {
            GCONST.Reset();
            platform::ScopedLogCapture log;
            int read = 0;
            readAlone("ConstConfig.xml", testsupport::toBytes(shape.text), [&] { read = GCONST.init(); });
            EXPECT_EQ(read, -1);
            EXPECT_EQ(log.lines(), 1) << log.text();
            EXPECT_TRUE(log.contains("ConstConfig.xml")) << log.text();
        }
        for (const char* name : layouts) {
            ASSERT_TRUE(testsupport::writeFile(dir.file(name), shape.text));
            platform::ScopedLogCapture log;
            g_Config.init();
            EXPECT_TRUE(log.contains(std::string("XmlLoader: ") + name)) << name << ": " << log.text();
            std::remove(dir.file(name).c_str());
        }
        EXPECT_TRUE(g_Config.GetLocalServers().empty());
        EXPECT_EQ(g_Config.GetMemberPosition(0), nullptr);
    }
    // A constant element with 105,000 attributes is read at once (only its first attribute
    // counts), and the constants after it still are.
    const std::string many = testsupport::manyAttributes("CAMERAWIDTH", 105000);
    const std::string text = "<c><constant>" + many.substr(0, many.size() - 2) +
                             " value=\"1\"/><CAMERAHEIGHT value=\"640\"/></constant></c>";
    GCONST.Reset();
    platform::ScopedLogCapture log;
    int read = 0;
    readAlone("ConstConfig.xml", testsupport::toBytes(text), [&] { read = GCONST.init(); });
    EXPECT_EQ(read, 1);
    EXPECT_EQ(GCONST.CAMERAWIDTH, 0);
    EXPECT_EQ(GCONST.CAMERAHEIGHT, 640);
}

TEST_F(ConfigHostileInput, WeatherRowsCostTimeLinearInTheirSize)
{
    // 32,000 empty pairs over 32,000 empty ids once took seconds: every pair rewrote every id.
    std::string ids;
    for (int i = 1; i <= 8000; ++i)
        ids += std::to_string(i) + ";";
    struct Case {
        const char* name;
        testsupport::Bytes row;
        size_t entries;
    };
    const Case cases[] = {
        {"empty ids", testsupport::weatherRow(1, std::string(32000, ';'), 32000), 0},
        {"8000 ids", testsupport::weatherRow(1, ids, 32000), 8000},
    };
    for (const Case& c : cases) {
        platform::ScopedLogCapture quiet;
        readAlone("dbc/weather.dbc", c.row, [] { g_Config.init(); });
        const WeatherConfigData* w = g_Config.GetWeatherConfigData(1);
        ASSERT_NE(w, nullptr) << c.name;
        size_t withFinalValues = 0;
        for (const auto& entry : w->m_attrs)
            withFinalValues += entry.second.m_value1 == 5 && entry.second.m_value2 == 6 ? 1 : 0;
        EXPECT_EQ(withFinalValues, w->m_attrs.size()) << c.name;
        if (c.entries != 0) {
            EXPECT_EQ(w->m_attrs.size(), c.entries) << c.name;
        }
    }
    // Without any pair no id gets an entry; pairs that set nothing still give every id (0, 0).
    const std::pair<std::string, int32_t> small[] = {{"", -1}, {";", 0}, {"3-9", 0}};
    for (const auto& s : small) {
        platform::ScopedLogCapture quiet;
        readAlone("dbc/weather.dbc", TableWriter(1).i32(2).str("4;5").str(s.first).str("").bytes(),
                  [] { g_Config.init(); });
        const WeatherConfigData* w = g_Config.GetWeatherConfigData(2);
        ASSERT_NE(w, nullptr) << s.first;
        if (s.second < 0) {
            EXPECT_TRUE(w->m_attrs.empty()) << s.first;
        } else {
            ASSERT_EQ(w->m_attrs.size(), 2u) << s.first;
            EXPECT_EQ(w->m_attrs.at(4).m_value1, 0) << s.first;
            EXPECT_EQ(w->m_attrs.at(5).m_value2, 0) << s.first;
        }
    }
}

TEST_F(ConfigHostileInput, TypedRegistryReadsEachFileOnceHoweverManyNamesListIt)
{
    // A master that lists itself, and one table under several spellings, thousands of times:
    // once 6.7 s and 1.5 GB for 64 KB; now one read per file, the names sharing the table.
    ASSERT_TRUE(TypedTable().column("id", TypedTable::T_INT, true).row({1}).writeFile(dir.file("dbc/a.dbc")));
    std::vector<std::pair<std::string, std::string>> rows;
    const char* spellings[] = {"dbc/configfiles.dbc", "dbc/a.dbc", "./dbc/a.dbc", "dbc/./a.dbc", "dbc//a.dbc"};
    for (int i = 0; i < 3000; ++i)
        rows.emplace_back("n" + std::to_string(i), spellings[i % 5]);
    const TypedTable master = testsupport::masterTable(rows);
    ASSERT_TRUE(master.writeFile(dir.file("dbc/configfiles.dbc")));
    ASSERT_GT(master.bytes().size(), 40000u);
    platform::ScopedLogCapture log;
    ASSERT_TRUE(g_ConfigEx.init()) << log.text();
    EXPECT_EQ(g_ConfigEx.getTableNames().size(), 3000u);
    const CTableData* self = g_ConfigEx.getTableData("n0");
    const CTableData* a = g_ConfigEx.getTableData("n1");
    ASSERT_NE(self, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(self->getRows(), 3000);
    EXPECT_EQ(a->getRows(), 1);
    for (int i = 0; i < 3000; ++i)
        EXPECT_EQ(g_ConfigEx.getTableData("n" + std::to_string(i)), i % 5 == 0 ? self : a) << i;

    // A load that would read past the bound stops before reading, with a line that says so.
    {
        std::error_code error;
        std::filesystem::resize_file(dir.file("dbc/a.dbc"), CConfigDataEx::kMaxLoadBytes, error);
        ASSERT_FALSE(error);
        ASSERT_TRUE(testsupport::masterTable({{"A", "dbc/a.dbc"}}).writeFile(dir.file("dbc/configfiles.dbc")));
        platform::ScopedLogCapture bound;
        EXPECT_FALSE(g_ConfigEx.init());
        EXPECT_TRUE(bound.contains("load stopped")) << bound.text();
        EXPECT_TRUE(g_ConfigEx.getTableNames().empty());
    }
    g_ConfigEx.clear();
}
