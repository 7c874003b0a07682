// The store's load sequence, file-name choice, game-control words and lookups.

#include "ConfigTestFixture.h"
#include "InterfaceConfigCharacter.h"

#include <set>

using testsupport::TableWriter;

namespace {

const std::vector<std::string> kGameLoadOrder = {
    "dbc/audioType.dbc", "dbc/audioConfig.dbc", "dbc/name.dbc", "dbc/CommonLanguage.dbc", "LocalServerList.xml",
    "RangeConfig.xml", "RoadInfo.xml", "Formationconfig.xml", "dbc/wujiangbase.dbc", "dbc/npc.dbc",
    "dbc/wujiangskill.dbc", "dbc/effectskill.dbc", "dbc/funtionattr.dbc", "dbc/armylevelup.dbc",
    "dbc/publicattribute.dbc", "HeroPosConfig.xml", "dbc/weather.dbc", "dbc/copydata.dbc", "dbc/qianlidata.dbc",
    "dbc/personfightfactor.dbc", "dbc/personfightfactornew.dbc", "dbc/personbattlebaseattr.dbc",
    "dbc/lianxieskill.dbc", "dbc/battlesound.dbc", "SoundConfig.xml", "dbc/DirtyWords.dbc",
    "dbc/xiaobinglevel.dbc", "dbc/personbattelbuff.dbc", "dbc/zhanhunbase.dbc", "dbc/WorldBossAttribute.dbc"};

class ConfigStore : public ConfigFixture {
protected:
    void record()
    {
        TableFileReader::SetObserver([this](const std::string& name) { asked.push_back(name); });
    }
    std::vector<std::string> asked;
};

TEST_F(ConfigStore, InitReadsEveryTableInTheFixedOrder)
{
    record();
    g_Config.init();
    EXPECT_EQ(asked, kGameLoadOrder);
    asked.clear();
    g_Config.preInit();
    EXPECT_EQ(asked, (std::vector<std::string>{"dbcForUpdate/CommonLanguage.dbc", "dbcForUpdate/Localization.dbc",
                                                "dbcForUpdate/spinePosRectify.dbc", "dbcForUpdate/resUpdateUISpine.dbc",
                                                "dbcForUpdate/loadingtips.dbc", "dbcForUpdate/battlesound.dbc"}));
}

TEST_F(ConfigStore, CheckFileNamePrefersTheVariantOnlyWithBitZero)
{
    write("dbc/npc_s.dbc", TableWriter(0));
    write("foo_s.dbc", TableWriter(0));
    struct Case {
        int word0;
        const char* name;
        const char* expected;
    } cases[] = {
        {0, "dbc/npc.dbc", "dbc/npc.dbc"},     {1, "dbc/npc.dbc", "dbc/npc_s.dbc"}, {3, "dbc/npc.dbc", "dbc/npc_s.dbc"},
        {2, "dbc/npc.dbc", "dbc/npc.dbc"},     {1, "dbc/name.dbc", "dbc/name.dbc"}, {1, "foo", "foo_s.dbc"},
        {1, "dbc/npc.dbc.bak", "dbc/npc_s.dbc"},
    };
    for (const Case& c : cases) {
        g_Config.Reset();
        GCONST.Reset();
        g_Config.SetGameControlParam(c.word0, 0, 0, 0);
        EXPECT_EQ(g_Config.CheckFileName(c.name), c.expected) << c.word0 << " " << c.name;
    }
}

TEST_F(ConfigStore, TheVariantTableIsReadWhenTheBitIsSet)
{
    auto npc = [](int id) {
        TableWriter w(1);
        w.i32(id).i32(0).text64("").i32(1).i32(0).i32(1).str("").i32(0).i32(0).text64("m").i64(1);
        for (int i = 0; i < 8 + 17; ++i)
            w.i32(0);
        w.text64("").i32(0).str("").i32(0).str("").str("").i32(0).i32(0).i32(0).str("").i32(0);
        return w;
    };
    write("dbc/npc.dbc", npc(1));
    write("dbc/npc_s.dbc", npc(2));
    write("dbc/audioType_s.dbc", TableWriter(1).str("s").i32(0).i32(0));
    write("dbc/audioType.dbc", TableWriter(1).str("plain").i32(0).i32(0));
    write("dbc/audioConfig.dbc", TableWriter(1).str("x.mp3").str("plain"));
    g_Config.init();
    EXPECT_NE(g_Config.GetNpcData(1), nullptr);
    record();
    g_Config.SetGameControlParam(1, 0, 0, 0);
    EXPECT_EQ(g_Config.GetNpcData(1), nullptr);
    EXPECT_NE(g_Config.GetNpcData(2), nullptr);
    EXPECT_EQ(asked[0], "dbc/audioType.dbc") << "the audio tables keep their own names";
    EXPECT_NE(g_Config.getAudioProfileData("x.mp3"), nullptr);
}

TEST_F(ConfigStore, FlippingBitZeroReloadsConstantsAndTables)
{
    write("dbc/npc_s.dbc", TableWriter(0));
    writeText("ConstConfig.xml", "<c><constant><HEIPINGTIME value=\"45\"/></constant></c>");
    record();
    g_Config.SetGameControlParam(1, 0, 0, 0);
    EXPECT_EQ(GCONST.HEIPINGTIME, 45) << "the constants are read first";
    EXPECT_EQ(asked.size(), kGameLoadOrder.size());
    EXPECT_EQ(asked[9], "dbc/npc_s.dbc");

    asked.clear();
    g_Config.SetGameControlParam(3, 5, 0, 0);
    EXPECT_TRUE(asked.empty()) << "bit 0 unchanged: no reload";
    g_Config.SetGameControlParam(2, 0, 0, 0);
    EXPECT_EQ(asked, kGameLoadOrder) << "back to the plain names";
}

TEST_F(ConfigStore, ControlWordsAnswerBitIOfWordI)
{
    g_Config.SetGameControlParam(0, 0, 4, 0);
    EXPECT_TRUE(g_Config.GetGameControlParam(2));
    EXPECT_FALSE(g_Config.GetGameControlParam(0));
    EXPECT_FALSE(g_Config.GetGameControlParam(4));
    EXPECT_FALSE(g_Config.GetGameControlParam(-1));
    g_Config.SetGameControlParam(0, 2, 4, 8);
    EXPECT_TRUE(g_Config.GetGameControlParam(1));
    EXPECT_TRUE(g_Config.GetGameControlParam(3));
    g_Config.SetGameControlParam(1, 0, 0, 0);
    EXPECT_FALSE(g_Config.GetGameControl_1(3));
    g_Config.SetGameControlParam(3, 0, 0, 0);
    EXPECT_TRUE(g_Config.GetGameControl_1(3));
    EXPECT_TRUE(g_Config.GetGameControl_1(0));
}

TEST_F(ConfigStore, BeforeInitEverythingIsEmpty)
{
    EXPECT_EQ(g_Config.GetCharBase(1), nullptr);
    EXPECT_EQ(g_Config.GetSkillBase(1), nullptr);
    EXPECT_EQ(g_Config.GetArmyConfigData(1, 1), nullptr);
    EXPECT_EQ(g_Config.GetPersonBattleAttr(1, 1), nullptr);
    EXPECT_EQ(g_Config.GetCreateArmyNum(1, 1), 0);
    EXPECT_EQ(g_Config.GetCastleFactor(1, 1), 0);
    EXPECT_EQ(g_Config.GetMemberPosition(1), nullptr);
    EXPECT_EQ(g_Config.getAudioProfileData("a"), nullptr);
    EXPECT_EQ(g_Config.getDrawData(1), nullptr);
    EXPECT_EQ(g_Config.getHintData(1), nullptr);
    EXPECT_EQ(g_Config.getOpenFuncData(1), nullptr);
    EXPECT_FLOAT_EQ(g_Config.GetSuppressRatio(1, true), 1.0f);
    EXPECT_FLOAT_EQ(g_Config.GetSuppressRatio(1, false), 1.0f);
    EXPECT_DOUBLE_EQ(g_Config.GetAudioLength("x"), 0.0);
    EXPECT_EQ(g_Config.GetLocalizationForUpdate("x"), nullptr);
    EXPECT_EQ(g_Config.GetCustomWords(9), "");
    EXPECT_FALSE(g_Config.IsAppstoreVersion());
    EXPECT_FALSE(g_Config.IsDebugOpen());
    EXPECT_EQ(g_Config.GetMercebarueSkillNum(3), 0);
    EXPECT_FALSE(g_Config.GetShowDebugBox2d());
    g_Config.SetShowDebugBox2d(true);
    EXPECT_TRUE(g_Config.GetShowDebugBox2d());
    EXPECT_EQ(CConfigData::GetInstance(), &g_Config);

    g_Config.PushCustomWords(1, "first");
    g_Config.PushCustomWords(1, "second");
    EXPECT_EQ(g_Config.GetCustomWords(1), "second");
}

TEST_F(ConfigStore, CompositeKeysAreUnsigned)
{
    EXPECT_EQ(CConfigData::CompositeKey(3, 7), 196615u);
    EXPECT_EQ(CConfigData::CompositeKey(40000, 1), (40000u << 16) | 1u);
    write("dbc/xiaobinglevel.dbc", TableWriter(1).i32(40000).i32(65535).i32(12));
    g_Config.init();
    EXPECT_EQ(g_Config.GetCreateArmyNum(40000, 65535), 12);
}

struct FakeCharacter : InterfaceConfigCharacter {
    FakeCharacter(int kind, int id) : kind(kind), id(id) {}
    int GetRaceType() override { return kind; }
    int GetHeroID() override { return id; }
    int kind, id;
};

TEST_F(ConfigStore, CharacterHelpersPickTheTableByKind)
{
    // One record of each table under the same id 7, told apart by the attack show.
    TableWriter hero(1);
    hero.i32(7).text64("hero").i32(0).i32(0).i32(0).i32(1).i32(0).str("");
    for (int i = 0; i < 6; ++i)
        hero.i32(0);
    hero.i32(100).i32(101).i32(0).i32(0).i32(0).i32(0).str("").str("");
    for (int i = 0; i < 6; ++i)
        hero.i32(0);
    write("dbc/wujiangbase.dbc", hero);
    TableWriter npc(1);
    npc.i32(7).i32(0).text64("").i32(1).i32(0).i32(1).str("").i32(0).i32(0).text64("npc").i64(1);
    for (int i = 0; i < 8 + 13; ++i)
        npc.i32(0);
    npc.i32(200).i32(201).i32(0).i32(0);
    npc.text64("").i32(0).str("").i32(0).str("").str("").i32(0).i32(0).i32(0).str("").i32(0);
    write("dbc/npc.dbc", npc);
    TableWriter army(1);
    army.i32(7).i32(1).i32(1).i32(0).text64("army").str("0").i32(0).i32(1).str("").i32(0).i32(0).i32(0);
    army.i32(300).i32(301).text64("").str("");
    write("dbc/armylevelup.dbc", army);
    g_Config.init();

    struct Case {
        int kind;
        int attackShow;
    } cases[] = {{0, 100}, {1, 200}, {2, 300}, {7, 100}};
    for (const Case& c : cases) {
        FakeCharacter ch(c.kind, 7);
        ASSERT_NE(g_Config.GetBaseConfigData(&ch), nullptr) << c.kind;
        EXPECT_EQ(g_Config.GetAttackShow(&ch), c.attackShow) << c.kind;
        EXPECT_EQ(g_Config.GetHitShow(&ch), c.attackShow + 1) << c.kind;
    }
    FakeCharacter missing(1, 8);
    EXPECT_EQ(g_Config.GetBaseConfigData(&missing), nullptr);
    EXPECT_EQ(g_Config.GetAttackShow(&missing), 0);
    EXPECT_EQ(g_Config.GetAttackShow(nullptr), 0);
    EXPECT_EQ(g_Config.GetHitShow(nullptr), 0);
}

TEST_F(ConfigStore, NpcKindTests)
{
    struct Case {
        int kind;
        const char* model;
        bool hero, soldier, cartOrBuilding;
    } cases[] = {
        {1, "a", false, true, false}, {2, "a", false, true, false}, {3, "a", true, false, false},
        {4, "a", true, false, false}, {5, "a", true, false, false}, {6, "a", false, false, true},
        {1, "liangche", false, true, true}, {0, "a", false, false, false},
    };
    for (const Case& c : cases) {
        NpcConfigData npc;
        npc.m_kind = c.kind;
        npc.m_modelName = c.model;
        EXPECT_EQ(CConfigData::IsHeroType(&npc), c.hero) << c.kind;
        EXPECT_EQ(CConfigData::IsZaBing(&npc), c.soldier) << c.kind;
        EXPECT_EQ(CConfigData::IsLiangCheOrBuild(&npc), c.cartOrBuilding) << c.kind << c.model;
    }
    EXPECT_FALSE(CConfigData::IsHeroType(nullptr));
    EXPECT_FALSE(CConfigData::IsZaBing(nullptr));
    EXPECT_FALSE(CConfigData::IsLiangCheOrBuild(nullptr));
}

TEST_F(ConfigStore, CharNamesAvoidTheTenMostRecentSurnames)
{
    TableWriter names(12);
    for (int i = 0; i < 12; ++i)
        names.str("S" + std::to_string(i)).str("f").str("g");
    write("dbc/name.dbc", names);
    g_Config.init();
    uint64_t state = 12345;
    g_Config.SetNameRandom([&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / double(1ULL << 53);
    });
    std::vector<std::string> surnames;
    for (int call = 0; call < 30; ++call) {
        std::string name = g_Config.getCharName(call % 2 == 0);
        ASSERT_EQ(name.back(), call % 2 == 0 ? 'g' : 'f');
        std::string surname = name.substr(0, name.size() - 1);
        for (size_t back = 1; back <= 10 && back <= surnames.size(); ++back)
            EXPECT_NE(surnames[surnames.size() - back], surname) << "call " << call;
        surnames.push_back(surname);
        EXPECT_EQ(g_Config.GetRecentSurnames().front(), surname) << "newest first";
        EXPECT_LE(g_Config.GetRecentSurnames().size(), 10u);
    }
}

TEST_F(ConfigStore, CharNamesReturnOnTablesWithoutAUsableRow)
{
    g_Config.SetNameRandom([]() { return 0.0; });
    EXPECT_EQ(g_Config.getCharName(true), "") << "empty table";
    write("dbc/name.dbc", TableWriter(1).str("Zhang").str("Wei").str(""));
    g_Config.init();
    EXPECT_EQ(g_Config.getCharName(false), "ZhangWei");
    EXPECT_EQ(g_Config.getCharName(false), "ZhangWei") << "a recent surname comes back when it is the only one";
    EXPECT_EQ(g_Config.getCharName(true), "Zhang") << "no second given name in the table";
    EXPECT_EQ(g_Config.GetRecentSurnames().size(), 1u);
}

} // namespace
