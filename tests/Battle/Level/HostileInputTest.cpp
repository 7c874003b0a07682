// Corrupt and hostile input for the battle's readers: level files, tiled maps, their number
// attributes and path pieces, fight attributes by kind and the random stream's seed text. The
// valid inputs are the sample level and map under samples/; every corruption must be read or
// refused cleanly, with a log line on refusal.

#include "AttrDetail.h"
#include "BattleDataPath.h"
#include "BattleRandom.h"
#include "BattleXmlAttr.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "HostileInput.h"
#include "Log.h"
#include "PXLevelReader.h"
#include "PXMapReader.h"
#include "TableWriter.h"
#include "TempDir.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <regex>

using testsupport::Bytes;
using testsupport::MutationPlan;

namespace {

const char* const kLevel = "Chapter/Chapter1/Chapter_1_level_1.xml";
const char* const kMap = "pingyuan";

std::string sampleFolder()
{
    std::string here = __FILE__; // .../tests/Battle/HostileInputTest.cpp
    size_t tests = here.rfind("/tests/");
    return tests == std::string::npos ? std::string("samples") : here.substr(0, tests) + "/samples";
}

std::string mapFile(const std::string& name)
{
    return "PXMap/pic/" + name + "/" + name + ".tmx";
}

// Every number attribute value of an XML text replaced by number.
std::string withNumbers(const std::string& xml, const std::string& number)
{
    static const std::regex value("=\"-?[0-9][0-9.]*\"");
    return std::regex_replace(xml, value, "=\"" + number + "\"");
}

class BattleHostileInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        GCONST.MAPBLOCKWIDTH = 32;
        GCONST.MAPBLOCKHEIGHT = 32;
        GCONST.CAMERAWIDTH = 1136;
        platform::FileUtils::GetInstance().setSearchPaths({m_dir.path()});
    }
    void TearDown() override
    {
        platform::FileUtils::GetInstance().reset();
        GCONST.Reset();
    }

    Bytes sample(const std::string& relative)
    {
        Bytes bytes;
        EXPECT_TRUE(platform::FileUtils::readWholeFile(sampleFolder() + "/" + relative, bytes)) << relative;
        return bytes;
    }
    void put(const std::string& relative, const Bytes& bytes)
    {
        ASSERT_TRUE(testsupport::writeFile(m_dir.file(relative), bytes));
    }
    // Reads the level; a refusal leaves the data alone and is logged.
    void readLevel(const std::string& what)
    {
        PXLevelData data;
        data.nBossNpcID = 12345;
        platform::ScopedLogCapture log;
        if (!PXLevelReader::ReadPXLevel(kLevel, data)) {
            EXPECT_EQ(data.nBossNpcID, 12345) << what;
            EXPECT_GT(log.lines(), 0) << what;
        }
    }
    void readMap(const std::string& what)
    {
        PXMapTmxData tmx;
        platform::ScopedLogCapture log;
        if (!PXMapReader::LoadPXMap(kMap, tmx)) {
            EXPECT_GT(log.lines(), 0) << what;
        } else {
            EXPECT_TRUE(std::isfinite(tmx.sceneScale) && tmx.sceneScale > 0.0f) << what;
            ASSERT_GE(tmx.roadLines.size(), 2u) << what; // the two range lines are always there
            EXPECT_EQ(tmx.roadLines.front().range, 1) << what;
            EXPECT_EQ(tmx.roadLines.back().range, 1) << what;
        }
    }

    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(BattleHostileInput, LevelFilesReadOrRefuseEveryCorruption)
{
    const Bytes valid = sample(kLevel);
    MutationPlan plan;
    plan.maxPositions = 300;
    plan.splices = {"<", "\"", "/>", "<a>", "</Level>", "<Level>", "<?x ", "&#0;"};
    plan.splicesEach = 10;
    testsupport::forEachMutation(valid, plan, [&](const std::string& what, const Bytes& bytes) {
        put(kLevel, bytes);
        readLevel(what);
    });
    for (const std::string& n : testsupport::extremeNumbers()) {
        put(kLevel, testsupport::toBytes(withNumbers(testsupport::toText(valid), n)));
        readLevel(n);
    }
    // A frame rate at its limit with a delay at the int limit saturates.
    GCONST.CURRENTFRAMEPERSECOND = 255;
    put(kLevel, testsupport::toBytes(withNumbers(testsupport::toText(valid), "2147483647")));
    PXLevelData data;
    ASSERT_TRUE(PXLevelReader::ReadPXLevel(kLevel, data));
    for (const auto& wave : data.npcWaves)
        EXPECT_EQ(wave.second.nextFrame, INT_MAX);
}

TEST_F(BattleHostileInput, LevelListsLongerThanTheirLimitAreCut)
{
    std::string list;
    for (int i = 0; i < 20000; ++i)
        list += "99999999999999999999-";
    const std::string text = "<Chapter><Level><wave index=\"1\" npctype=\"" + list + "\" zhenxing=\"" + list +
                             "\" bornpos=\"1\" nextindex=\"" + list + "\"/></Level><Inherit><i inherit=\"" + list +
                             "\"/></Inherit></Chapter>";
    put(kLevel, testsupport::toBytes(text));
    PXLevelData data;
    platform::ScopedLogCapture log;
    ASSERT_TRUE(PXLevelReader::ReadPXLevel(kLevel, data));
    ASSERT_EQ(data.npcWaves.count(1), 1u);
    EXPECT_LE(data.npcWaves[1].nextindex.size(), size_t(PXLevelReader::kMaxListChars));
    EXPECT_EQ(data.npcWaves[1].nodes.size(), 1u);
    EXPECT_EQ(data.inherit.size(), 20000u);
    EXPECT_EQ(data.inherit.front(), INT_MAX);
}

TEST_F(BattleHostileInput, MapsReadOrRefuseEveryCorruption)
{
    const Bytes valid = sample(mapFile(kMap));
    MutationPlan plan;
    plan.maxPositions = 350;
    plan.splices = {"<", "\"", "/>", "<object>", "</objectgroup>", " points=\"1,\"", "<?x "};
    plan.splicesEach = 8;
    testsupport::forEachMutation(valid, plan, [&](const std::string& what, const Bytes& bytes) {
        put(mapFile(kMap), bytes);
        readMap(what);
    });
    for (const std::string& n : testsupport::extremeNumbers()) {
        put(mapFile(kMap), testsupport::toBytes(withNumbers(testsupport::toText(valid), n)));
        readMap(n);
    }
    // Block sizes and camera widths no reader should divide by.
    put(mapFile(kMap), valid);
    for (int block : {0, -1, INT_MIN, INT_MAX}) {
        for (int camera : {0, -1, INT_MIN, INT_MAX}) {
            GCONST.MAPBLOCKWIDTH = block;
            GCONST.MAPBLOCKHEIGHT = block;
            GCONST.CAMERAWIDTH = camera;
            readMap("block " + std::to_string(block) + ", camera " + std::to_string(camera));
            PXMapTmxData tmx;
            platform::ScopedLogCapture log;
            PXMapReader::LoadPXMap(kMap, tmx, INT_MIN, 0);
            EXPECT_TRUE(std::isfinite(tmx.sceneScale) && tmx.sceneScale > 0.0f);
        }
    }
}

TEST_F(BattleHostileInput, HostileNamesAndPathsAreRefused)
{
    // A file that a traversal would reach: none of these may read it.
    put("PXMap/pic/secret/secret.tmx", testsupport::toBytes("<map width=\"1\" height=\"1\"/>"));
    for (const std::string& path : testsupport::hostilePaths()) {
        platform::ScopedLogCapture log;
        PXLevelData level;
        PXMapTmxData tmx;
        EXPECT_FALSE(PXLevelReader::ReadPXLevel(path, level)) << path.substr(0, 40);
        EXPECT_FALSE(PXMapReader::LoadPXMap(path, tmx)) << path.substr(0, 40);
        EXPECT_GT(log.lines(), 1) << path.substr(0, 40);
    }
    for (const char* name : {"../secret", "pic/../secret", "secret/", "sec\\ret"}) {
        PXMapTmxData tmx;
        platform::ScopedLogCapture log;
        EXPECT_FALSE(PXMapReader::LoadPXMap(name, tmx)) << name;
        EXPECT_TRUE(log.contains("refused")) << name;
    }
    // Level paths from extreme numbers stay in their folder and within the path length.
    for (int chapter : {INT_MIN, -1, 0, INT_MAX}) {
        for (int copyType : {INT_MIN, 1, 2, 98, INT_MAX}) {
            const std::string path = PXLevelReader::GetLevelPath(chapter, INT_MIN, copyType);
            EXPECT_LE(path.size(), size_t(BattleDataPath::kMaxPathLength));
            EXPECT_TRUE(path.empty() || (path.rfind("Chapter/", 0) == 0 && BattleDataPath::IsSafePath(path)));
            PXLevelData level;
            platform::ScopedLogCapture log;
            EXPECT_FALSE(PXLevelReader::ReadPXLevel(chapter, INT_MIN, copyType, level));
            EXPECT_GT(log.lines(), 0);
        }
    }
}

TEST_F(BattleHostileInput, NumberAttributesSaturate)
{
    struct Case {
        const char* text;
        long long asInt64;
        int asInt;
    };
    const Case cases[] = {
        {"99999999999999999999", LLONG_MAX, INT_MAX}, {"-99999999999999999999", LLONG_MIN, INT_MIN},
        {"-2147483649", -2147483649LL, INT_MIN},       {"2147483648", 2147483648LL, INT_MAX},
        {"nan", 0, 0},                                 {"1e400", 1, 1},
        {"  -12.9", -12, -12},                         {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BattleXmlAttr::ParseInt64(c.text), c.asInt64) << c.text;
        EXPECT_EQ(BattleXmlAttr::ParseInt(c.text), c.asInt) << c.text;
    }
    EXPECT_EQ(BattleXmlAttr::Int(XmlElement(), "x", 7), 7);
}

TEST_F(BattleHostileInput, FightAttributesTakeAnyKindAndValue)
{
    AttrDetail a;
    for (int kind : {INT_MIN, -1, 0, 1, 2, 14, 15, INT_MAX}) {
        for (int64_t value : {INT64_MIN, int64_t(INT_MIN) - 1, int64_t(-1), int64_t(INT_MAX) + 1, INT64_MAX}) {
            const bool named = a.SetByKind(kind, value);
            EXPECT_EQ(named, kind >= 1 && kind <= 14);
            if (kind >= 2 && kind <= 14) {
                EXPECT_EQ(a.GetByKind(kind), value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
            }
        }
    }
    for (int index : {INT_MIN, -1, AttrDetail::kSlotCount, INT_MAX})
        EXPECT_EQ(a.Slot(index), nullptr);
    // Sums of extreme values wrap instead of overflowing.
    AttrDetail big;
    big._xLife = LLONG_MAX;
    for (int i = 0; i < AttrDetail::kSlotCount; ++i)
        *big.Slot(i) = INT_MAX;
    AttrDetail sum = big;
    sum += big;
    sum -= big;
    sum -= big;
    sum -= big;
    EXPECT_EQ(sum._xLife, LLONG_MIN + 1);
}

TEST_F(BattleHostileInput, SeedTextsOfAnyShapeGiveABoundedSeed)
{
    std::vector<std::string> texts = testsupport::extremeNumbers();
    texts.push_back("0x");
    texts.push_back("0x" + std::string(200, 'f'));
    texts.push_back("0X1g");
    texts.push_back(std::string(100000, '9'));
    texts.push_back(std::string("[1,\0 2]", 7));
    std::string many;
    for (int i = 0; i < 30000; ++i)
        many += std::to_string(i) + ",";
    texts.push_back(many);
    for (const Bytes& bytes : {testsupport::toBytes("\xff\x80\x01[0]-9"), Bytes(300, 0)})
        texts.push_back(testsupport::toText(bytes));
    for (const std::string& t : texts) {
        const std::vector<uint32_t> seed = BattleRandom::StringToVector(t);
        EXPECT_LE(seed.size(), t.size());
        EXPECT_EQ(BattleRandom::StringToVector(BattleRandom::VectorToString(seed)), seed);
        BattleRandom a;
        BattleRandom b;
        a.SetMapRandSeed(t);
        b.SetMapRandSeed(t);
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(a.NextWord(), b.NextWord()) << t.substr(0, 40);
    }
    EXPECT_EQ(BattleRandom::StringToVector("99999999999999999999999"), (std::vector<uint32_t>{0xFFFFFFFFu}));
    EXPECT_EQ(BattleRandom::StringToVector("-2147483649"), (std::vector<uint32_t>{2147483649u}));
    EXPECT_EQ(BattleRandom::StringToVector("1e400"), (std::vector<uint32_t>{1u, 400u}));
}

TEST_F(BattleHostileInput, XmlShapesThatCrashedTheReadersAreRefused)
{
    for (const testsupport::HostileXml& shape : testsupport::refusedXmlShapes("Level")) {
        SCOPED_TRACE(shape.name);
        put(kLevel, testsupport::toBytes(shape.text));
        put(mapFile(kMap), testsupport::toBytes(shape.text));
        PXLevelData data;
        data.nBossNpcID = 12345;
        {
            platform::ScopedLogCapture log;
            EXPECT_FALSE(PXLevelReader::ReadPXLevel(kLevel, data));
            EXPECT_EQ(data.nBossNpcID, 12345);
            EXPECT_EQ(log.lines(), 1) << log.text();
            EXPECT_TRUE(log.contains(kLevel)) << log.text();
        }
        PXMapTmxData tmx;
        platform::ScopedLogCapture log;
        EXPECT_FALSE(PXMapReader::LoadPXMap(kMap, tmx));
        EXPECT_EQ(log.lines(), 1) << log.text();
        EXPECT_TRUE(log.contains(mapFile(kMap))) << log.text();
    }
    // 105,000 attributes on the root of a map are read at once.
    const std::string many = testsupport::manyAttributes("map", 105000);
    put(mapFile(kMap), testsupport::toBytes(many.substr(0, many.size() - 2) + " width=\"10\" tilewidth=\"32\"/>"));
    PXMapTmxData tmx;
    platform::ScopedLogCapture quiet;
    ASSERT_TRUE(PXMapReader::LoadPXMap(kMap, tmx));
    EXPECT_EQ(tmx.mapWidth, 320);
}
