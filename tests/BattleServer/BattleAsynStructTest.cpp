#include "BattleAsynStruct.h"
#include "BattleRandom.h"
#include "FileUtils.h"
#include "Log.h"
#include "TempDir.h"
#include "XmlLoader.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every field different, so a swapped attribute name shows.
AttrDetail distinctAttr(int base, int64_t life, int64_t curLife)
{
    AttrDetail a;
    a._xLife = life;
    a._xCurLife = curLife;
    for (int i = 0; i < AttrDetail::kSlotCount; ++i)
        *a.Slot(i) = base + i;
    a.nArmyStar = base + 30;
    a.nArmyType = base + 31;
    a.nArmyLevel = base + 32;
    return a;
}

PXPlayAttr hero(int id, int64_t life, int64_t curLife)
{
    PXPlayAttr h;
    h._HeroId = id;
    h._Grade = 2;
    h._Stars = 3;
    h._Level = 40;
    h._HeroIndex = 1;
    h._Reserved = 6;
    h._dressId = 7;
    h._gemSkill = 8;
    h._wingy = 9;
    h._SkillData = {{101, 3}, {102, 1}};
    h._ZhanHunData = {{7, 2}};
    h._AttrDetail = distinctAttr(100, life, curLife);
    return h;
}

BattleAsynStruct sampleRecord()
{
    BattleAsynStruct r;
    r._taskID = 11;
    r._battleType = 4;
    r._copyId = 10101;
    r._playerLvl = 60;
    r._castleNum = 2;
    r._mingshiLvl = 3;
    r._mingshiId = 4;
    r._mingshiTimes = 5;
    r._weatherID = 6;
    r._luckyData_left = -7;
    r._luckyData_right = 8;
    r._randomSeed = "[1,2,3]";
    r._buffList = {7, 9};
    PXPlayerData left;
    left.bCreated = true;
    left.nSide = 0;
    left.nFormationId = 12;
    left.vHero = {hero(1001, 5000000000LL, 4999999999LL), hero(1002, 1, -1)};
    left.mapArmyAttr[3] = distinctAttr(300, 10, 9);
    PXPlayerData right;
    right.nSide = 1;
    right.vHero = {hero(2001, INT64_MAX, INT64_MIN)};
    r._playerData = {left, right};
    r._formationPos[0] = {{11, 1}};
    r._formationPos[1] = {{21, 5}};
    r._formationProperty[0] = {{11, distinctAttr(500, 7, 6)}};
    r._formationProperty[1] = {{21, distinctAttr(600, -5, -6)}, {22, AttrDetail()}};
    return r;
}

// What a record looks like after a trip through its file: what the file does not carry is 0.
BattleAsynStruct withoutUnsavedFields(BattleAsynStruct r)
{
    auto strip = [](AttrDetail& a) { a.nAngerSpeed = 0; };
    for (PXPlayerData& p : r._playerData) {
        p.nFormationId = 0;
        for (PXPlayAttr& h : p.vHero) {
            h._Reserved = 0;
            strip(h._AttrDetail);
        }
        for (auto& army : p.mapArmyAttr)
            strip(army.second);
    }
    for (auto& side : r._formationProperty)
        for (auto& entry : side)
            strip(entry.second);
    r._callback = nullptr;
    return r;
}

void expectSameRecord(const BattleAsynStruct& got, const BattleAsynStruct& want)
{
    struct IntField {
        const char* name;
        int BattleAsynStruct::*field;
    };
    const IntField intFields[] = {
        {"_taskID", &BattleAsynStruct::_taskID},
        {"_battleType", &BattleAsynStruct::_battleType},
        {"_copyId", &BattleAsynStruct::_copyId},
        {"_playerLvl", &BattleAsynStruct::_playerLvl},
        {"_castleNum", &BattleAsynStruct::_castleNum},
        {"_mingshiLvl", &BattleAsynStruct::_mingshiLvl},
        {"_mingshiId", &BattleAsynStruct::_mingshiId},
        {"_mingshiTimes", &BattleAsynStruct::_mingshiTimes},
        {"_weatherID", &BattleAsynStruct::_weatherID},
        {"_luckyData_left", &BattleAsynStruct::_luckyData_left},
        {"_luckyData_right", &BattleAsynStruct::_luckyData_right},
    };
    for (const IntField& f : intFields)
        EXPECT_EQ(got.*f.field, want.*f.field) << f.name;
    EXPECT_EQ(got._randomSeed, want._randomSeed);
    EXPECT_EQ(got._buffList, want._buffList);
    EXPECT_TRUE(got._playerData == want._playerData);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(got._formationPos[side], want._formationPos[side]) << side;
        EXPECT_TRUE(got._formationProperty[side] == want._formationProperty[side]) << side;
    }
}

class BattleAsynStructTest : public ::testing::Test {
protected:
    void SetUp() override { platform::FileUtils::GetInstance().setSearchPaths({m_dir.path()}); }
    void TearDown() override { platform::FileUtils::GetInstance().reset(); }

    testsupport::TempDir m_dir;
};

TEST_F(BattleAsynStructTest, RoundTripKeepsEverythingTheFileCarries)
{
    BattleAsynStruct record = sampleRecord();
    ASSERT_TRUE(record.SaveInputToFile(m_dir.file("input.xml")));

    BattleAsynStruct read;
    ASSERT_TRUE(read.ReadInputToFile("input.xml"));
    expectSameRecord(read, withoutUnsavedFields(record));
    EXPECT_EQ(read._playerData[0].vHero[0]._AttrDetail._xLife, 5000000000LL);
    EXPECT_EQ(read._playerData[0].vHero[1]._AttrDetail._xCurLife, -1);
    EXPECT_EQ(read._playerData[1].vHero[0]._AttrDetail._xCurLife, INT64_MIN);
    EXPECT_EQ(read._formationProperty[1].at(21)._xLife, -5);
}

TEST_F(BattleAsynStructTest, FileLayoutDeclarationAndAttributeOrder)
{
    ASSERT_TRUE(sampleRecord().SaveInputToFile(m_dir.file("input.xml")));
    std::string text = platform::FileUtils::GetInstance().getStringFromFile("input.xml");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>", 0), 0u) << text;
    EXPECT_NE(text.find("_xLife=\"5000000000\" _xCurLife=\"4999999999\""), std::string::npos);
    EXPECT_NE(text.find("_xCurLife=\"-1\""), std::string::npos);

    XmlLoader doc;
    ASSERT_TRUE(doc.LoadFromText(text, "saved"));
    const XmlElement root = doc.Root();
    auto names = [](XmlElement e) {
        std::vector<std::string> out;
        for (XmlAttribute a : e.Attributes())
            out.push_back(a.Name());
        return out;
    };
    EXPECT_EQ(names(root), (std::vector<std::string>{"_taskID", "_battleType", "_copyId", "_playerLvl", "_castleNum",
                                                      "_mingshiLvl", "_mingshiId", "_mingshiTimes", "_weatherID",
                                                      "_luckyData_left", "_luckyData_right", "_randomSeed"}));
    std::vector<std::string> children;
    for (XmlElement e : root.Children())
        children.push_back(e.Name());
    EXPECT_EQ(children, (std::vector<std::string>{"Propertys", "Formations", "BuffList", "PXPlayerData"}));

    const XmlElement node = root.FirstChild("Propertys").FirstChild("_property").FirstChild("_property_node");
    ASSERT_TRUE(node);
    EXPECT_EQ(names(node),
              (std::vector<std::string>{"id", "_xLife", "_xCurLife", "nFightPower", "nAnger", "nCurAnger", "nAttack",
                                        "nDefense", "nDamageRate", "nReductionRate", "nMissRate", "nBlockRate",
                                        "nBreakArmRate", "nCritRate", "nAnticritRate", "nBlockstrength",
                                        "nCritstrength", "nCureAdd", "nCureReduce", "nLucky", "nDamageAddition",
                                        "nDamageReduction", "nArmyStar", "nArmyType", "nArmyLevel"}));
    EXPECT_STREQ(root.FirstChild("BuffList").Attribute("count"), "2");
    const XmlElement vHero =
        root.FirstChild("PXPlayerData").FirstChild("playerData").FirstChild("PXPlayAttr").FirstChild("vHero");
    EXPECT_EQ(names(vHero), (std::vector<std::string>{"_HeroId", "_Grade", "_Stars", "_Level", "_HeroIndex",
                                                       "_dressId", "_gemSkill", "_wingy"}));
}

TEST_F(BattleAsynStructTest, ReadingTwiceAppendsPlayersAndBuffsAndOverwritesMapEntries)
{
    ASSERT_TRUE(sampleRecord().SaveInputToFile(m_dir.file("input.xml")));
    BattleAsynStruct read;
    ASSERT_TRUE(read.ReadInputToFile("input.xml"));
    ASSERT_TRUE(read.ReadInputToFile("input.xml"));
    EXPECT_EQ(read._playerData.size(), 4u);
    EXPECT_EQ(read._buffList, (std::vector<int>{7, 9, 7, 9}));
    EXPECT_EQ(read._formationPos[0].size(), 1u);
    EXPECT_EQ(read._formationPos[1].size(), 1u);
    EXPECT_EQ(read._formationProperty[0].size(), 1u);
    EXPECT_EQ(read._formationProperty[1].size(), 2u);
    EXPECT_TRUE(read._playerData[2] == read._playerData[0]);
}

TEST_F(BattleAsynStructTest, RobustnessOfTheReader)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        std::function<void(const BattleAsynStruct&)> check;
        const char* logged;
    };
    auto unchanged = [](const BattleAsynStruct& r) {
        EXPECT_EQ(r._copyId, 5);
        EXPECT_TRUE(r._playerData.empty());
        EXPECT_TRUE(r._formationProperty[0].empty());
    };
    const Case cases[] = {
        {"null", nullptr, false, unchanged, nullptr},
        {"empty", "", false, unchanged, "empty"},
        {"no root", "<?xml version=\"1.0\"?>", false, unchanged, nullptr},
        {"broken", "<BattleAsynStruct _copyId=\"9\"><Propertys>", false, unchanged, "parse error"},
        {"missing numbers keep the old value", "<BattleAsynStruct _taskID=\"3\" _unknown=\"4\"><Other/></BattleAsynStruct>",
         true,
         [](const BattleAsynStruct& r) {
             EXPECT_EQ(r._copyId, 5);
             EXPECT_EQ(r._taskID, 3);
         },
         nullptr},
        {"property node without attributes",
         "<r><Propertys><_property nside=\"0\"><_property_node/><_property_node id=\"4\" nAttack=\"9\"/>"
         "</_property></Propertys></r>",
         true,
         [](const BattleAsynStruct& r) {
             ASSERT_EQ(r._formationProperty[0].size(), 1u);
             EXPECT_EQ(r._formationProperty[0].at(4).nAttack, 9);
             EXPECT_EQ(r._formationProperty[0].at(4).nAnger, 1000); // from a reset record
         },
         nullptr},
        {"property node keyed by another attribute",
         "<r><Propertys><_property nside=\"1\"><_property_node nAttack=\"9\" id=\"4\"/></_property></Propertys></r>",
         true, [](const BattleAsynStruct& r) { EXPECT_TRUE(r._formationProperty[1].empty()); }, "not id"},
        {"side outside the record",
         "<r><Propertys><_property nside=\"7\"><_property_node id=\"4\"/></_property></Propertys>"
         "<Formations><_formation nside=\"-1\"><position baseid=\"1\" pos=\"2\"/></_formation></Formations></r>",
         true,
         [](const BattleAsynStruct& r) {
             for (int side = 0; side < 2; ++side) {
                 EXPECT_TRUE(r._formationProperty[side].empty());
                 EXPECT_TRUE(r._formationPos[side].empty());
             }
         },
         "for side 7"},
        {"side is the first attribute whatever its name",
         "<r><Formations><_formation camp=\"1\" nside=\"0\"><position pos=\"2\" baseid=\"8\"/><position baseid=\"9\"/>"
         "</_formation></Formations></r>",
         true, [](const BattleAsynStruct& r) {
             EXPECT_EQ(r._formationPos[1], (std::map<int, int>{{8, 2}, {9, 0}}));
             EXPECT_TRUE(r._formationPos[0].empty());
         },
         nullptr},
        {"troop types keep their low 8 bits",
         "<r><PXPlayerData><playerData bCreated=\"2\" nSide=\"1\"><ArmyData><mapArmyAttr id=\"259\" nArmyStar=\"4\"/>"
         "<mapArmyAttr/></ArmyData></playerData></PXPlayerData></r>",
         true,
         [](const BattleAsynStruct& r) {
             ASSERT_EQ(r._playerData.size(), 1u);
             EXPECT_TRUE(r._playerData[0].bCreated);
             EXPECT_EQ(r._playerData[0].nSide, 1);
             ASSERT_EQ(r._playerData[0].mapArmyAttr.size(), 1u);
             EXPECT_EQ(r._playerData[0].mapArmyAttr.at(3).nArmyStar, 4);
         },
         "troop type 259 kept as 3"},
        {"attributes in any order, odd numbers clamp",
         "<r><PXPlayerData><playerData><PXPlayAttr><vHero _wingy=\"3\" _HeroId=\"99999999999\">"
         "<AttrDetail nAttack=\"-4\" _xCurLife=\"-99999999999999999999\" _xLife=\"12abc\"/></vHero></PXPlayAttr>"
         "</playerData></PXPlayerData><BuffList count=\"9\"><buff value=\"4\"/><buff other=\"5\"/></BuffList></r>",
         true,
         [](const BattleAsynStruct& r) {
             ASSERT_EQ(r._playerData.size(), 1u);
             ASSERT_EQ(r._playerData[0].vHero.size(), 1u);
             const PXPlayAttr& h = r._playerData[0].vHero[0];
             EXPECT_EQ(h._HeroId, INT32_MAX);
             EXPECT_EQ(h._wingy, 3);
             EXPECT_EQ(h._AttrDetail.nAttack, -4);
             EXPECT_EQ(h._AttrDetail._xLife, 12);
             EXPECT_EQ(h._AttrDetail._xCurLife, INT64_MIN);
             EXPECT_EQ(r._buffList, (std::vector<int>{4}));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleAsynStruct r;
        r._copyId = 5;
        platform::ScopedLogCapture log;
        EXPECT_EQ(r.ReadInputData(c.text), c.ok);
        c.check(r);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        }
    }
}

TEST_F(BattleAsynStructTest, FilesThatCannotBeReadOrWritten)
{
    BattleAsynStruct r;
    platform::ScopedLogCapture log;
    EXPECT_FALSE(r.ReadInputToFile("missing.xml"));
    EXPECT_TRUE(log.contains("missing.xml not found")) << log.text();
    EXPECT_FALSE(r.SaveInputToFile(m_dir.file("no/such/folder/input.xml")));
    EXPECT_TRUE(log.contains("cannot write")) << log.text();

    // A file that is not a record is refused with one line that names it.
    std::FILE* f = std::fopen(m_dir.file("broken.xml").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<BattleAsynStruct><Propertys>", f);
    std::fclose(f);
    log.clear();
    EXPECT_FALSE(r.ReadInputToFile("broken.xml"));
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.contains("battle input broken.xml parse error")) << log.text();
}

TEST_F(BattleAsynStructTest, FullConstructorStoresItsArgumentsAndClearKeepsTheCallback)
{
    std::vector<PXPlayerData> players = sampleRecord()._playerData;
    std::string seed = "[4,5,6]";
    int calls = 0;
    BattleAsynStruct r(1, 2, 3, 4, 5, 6, 7, 8, 9, players, {10, 11}, 12, 13, seed, {{1, 2}}, {{3, 4}},
                       {{5, AttrDetail()}}, {{6, AttrDetail()}, {7, AttrDetail()}},
                       [&calls](const BattleResult&, const std::string&) { ++calls; });
    // With no headless map registered the task takes a fresh stream's seed, and writes it back.
    EXPECT_EQ(seed, "[]");
    EXPECT_EQ(r._randomSeed, "[]");
    EXPECT_EQ(r._taskID, 1);
    EXPECT_EQ(r._weatherID, 9);
    EXPECT_EQ(r._luckyData_left, 12);
    EXPECT_EQ(r._luckyData_right, 13);
    EXPECT_EQ(r._buffList, (std::vector<int>{10, 11}));
    EXPECT_TRUE(r._playerData == players);
    EXPECT_EQ(r._formationPos[1], (std::map<int, int>{{3, 4}}));
    EXPECT_EQ(r._formationProperty[1].size(), 2u);

    r.Clear();
    EXPECT_TRUE(static_cast<bool>(r._callback));
    EXPECT_EQ(r._taskID, 0);
    EXPECT_EQ(r._luckyData_right, 0);
    EXPECT_TRUE(r._randomSeed.empty());
    EXPECT_TRUE(r._playerData.empty());
    EXPECT_TRUE(r._buffList.empty());
    EXPECT_TRUE(r._formationPos[1].empty());
    EXPECT_TRUE(r._formationProperty[1].empty());
    EXPECT_EQ(calls, 0);
}

} // namespace

TEST_F(BattleAsynStructTest, FullConstructorTakesTheSeedOfTheHeadlessMapsStream)
{
    BattleRandom headless;
    headless.SetMapRandSeed("7 0x10 010");
    BattleAsynStruct::SetHeadlessRandom(&headless);
    std::string seed = "[4,5,6]";
    BattleAsynStruct r(1, 2, 3, 4, 5, 6, 7, 8, 9, {}, {}, 0, 0, seed, {}, {}, {}, {}, nullptr);
    BattleAsynStruct::SetHeadlessRandom(nullptr);
    EXPECT_EQ(seed, "[7,16,8]");
    EXPECT_EQ(r._randomSeed, "[7,16,8]");
}
