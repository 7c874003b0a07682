// Corrupt and hostile battle input records: a valid record written by SaveInputToFile, then
// every cut, byte change and splice of it, extreme numbers in every attribute and odd sides
// and keys. Each must be read or refused cleanly, with a log line on refusal.

#include "BattleAsynStruct.h"
#include "FileUtils.h"
#include "HostileInput.h"
#include "Log.h"
#include "TempDir.h"

#include <climits>
#include <gtest/gtest.h>
#include <regex>

using testsupport::Bytes;
using testsupport::MutationPlan;

namespace {

BattleAsynStruct validRecord()
{
    BattleAsynStruct r;
    r._taskID = 11;
    r._copyId = 10101;
    r._randomSeed = "[1,2,3]";
    r._buffList = {7, 9};
    PXPlayerData player;
    player.bCreated = true;
    PXPlayAttr hero;
    hero._HeroId = 1001;
    hero._SkillData = {{101, 3}};
    hero._ZhanHunData = {{7, 2}};
    hero._AttrDetail._xLife = 5000000000LL;
    hero._AttrDetail.nAttack = 300;
    player.vHero = {hero, hero};
    player.mapArmyAttr[3].nAttack = 40;
    PXPlayerData other = player;
    other.nSide = 1;
    r._playerData = {player, other};
    r._formationPos[0] = {{1001, 1}};
    r._formationPos[1] = {{1001, 5}};
    r._formationProperty[0] = {{1001, hero._AttrDetail}};
    r._formationProperty[1] = {{1001, AttrDetail()}};
    return r;
}

std::string savedText(const BattleAsynStruct& record)
{
    testsupport::TempDir dir;
    EXPECT_TRUE(record.SaveInputToFile(dir.file("input.xml")));
    Bytes bytes;
    EXPECT_TRUE(platform::FileUtils::readWholeFile(dir.file("input.xml"), bytes));
    return testsupport::toText(bytes);
}

// Reads text into a fresh record; a refusal leaves it empty and is logged.
void readRecord(const std::string& text, const std::string& what)
{
    BattleAsynStruct record;
    platform::ScopedLogCapture log;
    if (!record.ReadInputData(text.c_str())) {
        EXPECT_GT(log.lines(), 0) << what;
        EXPECT_TRUE(record._playerData.empty()) << what;
        EXPECT_EQ(record._taskID, 0) << what;
    }
    for (const PXPlayerData& p : record._playerData)
        EXPECT_LE(p.mapArmyAttr.size(), 256u) << what;
}

} // namespace

TEST(BattleServerHostileInput, RecordsReadOrRefuseEveryCorruption)
{
    const std::string valid = savedText(validRecord());
    MutationPlan plan;
    plan.maxPositions = 500;
    plan.splices = {"<", "\"", "/>", "<a>", "</PXPlayerData>", "<playerData>", "<?x ", "&#0;", "nside=\"7\" "};
    plan.splicesEach = 10;
    testsupport::forEachMutation(testsupport::toBytes(valid), plan, [](const std::string& what, const Bytes& bytes) {
        readRecord(testsupport::toText(bytes), what);
    });
}

TEST(BattleServerHostileInput, ExtremeNumbersSaturateAndOddSidesAreSkipped)
{
    const std::string valid = savedText(validRecord());
    static const std::regex value("=\"-?[0-9][0-9.]*\"");
    for (const std::string& n : testsupport::extremeNumbers()) {
        const std::string text = std::regex_replace(valid, value, "=\"" + n + "\"");
        readRecord(text, n);
        BattleAsynStruct record;
        platform::ScopedLogCapture log;
        ASSERT_TRUE(record.ReadInputData(text.c_str())) << n;
        // Every side attribute now holds n, which names side 0 or 1 only when it reads as one.
        for (const auto& side : record._formationPos)
            EXPECT_LE(side.size(), 1u);
        EXPECT_EQ(record._playerData.size(), 2u) << n;
    }
    BattleAsynStruct record;
    const std::string huge =
        "<r _taskID=\"99999999999999999999\" _copyId=\"-2147483649\"><PXPlayerData><playerData><ArmyData>"
        "<mapArmyAttr id=\"99999999999999999999\" _xLife=\"-99999999999999999999\" nAttack=\"1e400\"/>"
        "</ArmyData></playerData></PXPlayerData></r>";
    platform::ScopedLogCapture log;
    ASSERT_TRUE(record.ReadInputData(huge.c_str()));
    EXPECT_EQ(record._taskID, INT_MAX);
    EXPECT_EQ(record._copyId, INT_MIN);
    ASSERT_EQ(record._playerData.size(), 1u);
    ASSERT_EQ(record._playerData[0].mapArmyAttr.count(0xFF), 1u);
    EXPECT_EQ(record._playerData[0].mapArmyAttr[0xFF]._xLife, INT64_MIN);
    EXPECT_EQ(record._playerData[0].mapArmyAttr[0xFF].nAttack, 1);
    EXPECT_TRUE(log.contains("troop type")) << log.text();
}

TEST(BattleServerHostileInput, HostileFilesAndTextsAreRefused)
{
    for (const std::string& path : testsupport::hostilePaths()) {
        BattleAsynStruct record;
        platform::ScopedLogCapture log;
        EXPECT_FALSE(record.ReadInputToFile(path)) << path.substr(0, 40);
        EXPECT_GT(log.lines(), 0);
    }
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<playerData>";
    for (const std::string& text : {std::string(""), std::string("no xml"), "<?x " + deep + "?>", deep}) {
        BattleAsynStruct record;
        platform::ScopedLogCapture log;
        EXPECT_FALSE(record.ReadInputData(text.c_str()));
        EXPECT_GT(log.lines(), 0);
    }
}

TEST(BattleServerHostileInput, XmlShapesThatCrashedTheReaderAreRefused)
{
    // Records come from players' clients to the verification service: none of these may take
    // it down, and each leaves the record as it was.
    for (const testsupport::HostileXml& shape : testsupport::refusedXmlShapes("BattleAsynStruct")) {
        BattleAsynStruct record;
        record._copyId = 5;
        platform::ScopedLogCapture log;
        EXPECT_FALSE(record.ReadInputData(shape.text.c_str())) << shape.name;
        EXPECT_EQ(record._copyId, 5) << shape.name;
        EXPECT_EQ(log.lines(), 1) << shape.name << ": " << log.text();
        EXPECT_TRUE(log.contains("battle input")) << shape.name;
    }
    const std::string many = testsupport::manyAttributes("BattleAsynStruct", 105000);
    BattleAsynStruct record;
    ASSERT_TRUE(record.ReadInputData((many.substr(0, many.size() - 2) + " _copyId=\"9\"/>").c_str()));
    EXPECT_EQ(record._copyId, 9);
}
