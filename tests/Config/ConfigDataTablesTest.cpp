// Field orders of the table readers (every field a distinct sentinel), their list handling,
// and what they keep of corrupt and truncated files.

#include "BuffMagicTable.h"
#include "ConfigTestFixture.h"
#include "Log.h"

using testsupport::TableWriter;

namespace {

void attr(TableWriter& w, int64_t hp, int32_t base, bool word12)
{
    w.i64(hp);
    for (int i = 0; i < (word12 ? 9 : 8); ++i)
        w.i32(base + i);
}

void expectAttr(const BaseAttrDetail& a, int64_t hp, int32_t base, bool word12)
{
    EXPECT_EQ(a.m_hp, hp);
    const int words[] = {2, 4, 6, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i < (word12 ? 9 : 8); ++i)
        EXPECT_EQ(a.Word(words[i]), base + i) << "word " << words[i];
    EXPECT_EQ(a.m_word3, 0);
    EXPECT_EQ(a.m_word5, 0);
    if (!word12) {
        EXPECT_EQ(a.m_word12, 0);
    }
    EXPECT_EQ(a.m_angerSpeed, 0);
}

class ConfigTables : public ConfigFixture {};

TEST_F(ConfigTables, HeroRowFieldOrder)
{
    TableWriter w(1, 0x1234);
    w.i32(1001).text64("guanyu").i32(1003).i32(1004).i32(1005).i32(1006).i32(1007).str("7-12");
    for (int v = 1009; v <= 1020; ++v)
        w.i32(v);
    w.str("1;2;3;4;5;6").str("0;5;40").i32(1023).i32(1024).i32(1025).i32(1026).i32(1027).i32(1);
    write("dbc/wujiangbase.dbc", w);
    g_Config.init();
    const CharBase* h = g_Config.GetCharBase(1001);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->m_modelName, "guanyu");
    EXPECT_EQ(h->m_job, 1003);
    EXPECT_EQ(h->m_positionClass, 1004);
    EXPECT_EQ(h->m_gender, 1005);
    EXPECT_EQ(h->m_meleeFlag, 1006);
    EXPECT_EQ(h->m_camp, 1007);
    EXPECT_EQ(h->m_searchMode, 2);
    EXPECT_EQ(h->m_searchRadius, 7);
    EXPECT_EQ(h->m_searchWidth, 7);
    EXPECT_EQ(h->m_rangeFirstCopy, 7);
    EXPECT_EQ(h->m_searchHeight, 12);
    EXPECT_EQ(h->m_attackSkill, 1009);
    EXPECT_EQ(h->m_comboSkill, 1010);
    EXPECT_EQ(h->m_effectSkill, 1011);
    EXPECT_EQ(h->m_tuPoSkill, 1012);
    EXPECT_EQ(h->m_jiNeng2Skill, 1013);
    EXPECT_EQ(h->m_jiNeng5Skill, 1014);
    EXPECT_EQ(h->m_attackShow, 1015);
    EXPECT_EQ(h->m_hitShow, 1016);
    EXPECT_EQ(h->m_maxCombo, 1017);
    EXPECT_EQ(h->m_moveSpeed, 1018);
    EXPECT_EQ(h->m_attackRate, 1019);
    EXPECT_EQ(h->m_alertRange, 1020);
    EXPECT_EQ(std::vector<int32_t>(h->m_comboSpeeds, h->m_comboSpeeds + 5), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(h->m_antiBuffFlags, 0x21u);
    EXPECT_EQ(h->m_speakSound, 1023);
    EXPECT_EQ(h->m_angerRecoverBase, 1024);
    EXPECT_EQ(h->m_birthMagic, 1025);
    EXPECT_EQ(h->m_orderValue, 1026);
    EXPECT_EQ(h->m_birthFrames, 1027);
    EXPECT_TRUE(h->m_heroFlag);
    EXPECT_EQ(h->m_value14, 0) << "heroes have no value 14";
    EXPECT_EQ(h->m_secondName, "");
}

TEST_F(ConfigTables, NpcRowFieldOrder)
{
    TableWriter w(1);
    w.i32(2001).i32(2002).text64("npc text").i32(3).i32(2005).i32(1).str("9").i32(2008).i32(2009).text64("lvbu");
    attr(w, 60000, 2011, false);
    for (int v = 2020; v <= 2036; ++v)
        w.i32(v);
    w.text64("Lu Bu").i32(2038).str("10;20").i32(2040).str("4;5;6").str("1;2").i32(2043).i32(2044).i32(2045);
    w.str("1-2;3-4").i32(2047);
    write("dbc/npc.dbc", w);
    g_Config.init();
    const NpcConfigData* n = g_Config.GetNpcData(2001);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->m_linkHeroId, 2002);
    EXPECT_EQ(n->m_treeName, "npc text");
    EXPECT_EQ(n->m_kind, 3);
    EXPECT_EQ(n->m_castleAttrId, 2005);
    EXPECT_EQ(n->m_meleeFlag, 1);
    EXPECT_EQ(n->m_searchMode, 1);
    EXPECT_EQ(n->m_searchRadius, 9);
    EXPECT_EQ(n->m_job, 2008);
    EXPECT_EQ(n->m_camp, 2009);
    EXPECT_EQ(n->m_modelName, "lvbu");
    expectAttr(n->m_attr, 60000, 2011, false);
    EXPECT_EQ(n->m_attackRate, 2020);
    EXPECT_EQ(n->m_moveSpeed, 2021);
    EXPECT_EQ(n->m_angerRecoverBase, 2022);
    EXPECT_EQ(n->m_birthMagic, 2023);
    EXPECT_EQ(n->m_fightPower, 2024);
    EXPECT_EQ(n->m_deathAction, 2025);
    EXPECT_EQ(n->m_level, 2026);
    EXPECT_EQ(n->m_alertRange, 2027);
    EXPECT_EQ(n->m_value14, 2028);
    EXPECT_EQ(n->m_attackSkill, 2029);
    EXPECT_EQ(n->m_comboSkill, 2030);
    EXPECT_EQ(n->m_effectSkill, 2031);
    EXPECT_EQ(n->m_gender, 2032);
    EXPECT_EQ(n->m_attackShow, 2033);
    EXPECT_EQ(n->m_hitShow, 2034);
    EXPECT_EQ(n->m_maxCombo, 2035);
    EXPECT_EQ(n->m_birthFrames, 2036);
    EXPECT_EQ(n->m_secondName, "Lu Bu");
    EXPECT_EQ(n->m_npcValue7, 2038);
    EXPECT_EQ(n->m_comboSpeeds[1], 20);
    EXPECT_EQ(n->m_npcValue8, 2040);
    EXPECT_EQ(n->m_members, (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(n->m_antiBuffFlags, 0x6u);
    EXPECT_EQ(n->m_speakSound, 2043);
    EXPECT_EQ(n->m_bornView, 2044);
    EXPECT_EQ(n->m_hpBarKind, 2045);
    EXPECT_EQ(n->m_memberOffsets, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {3, 4}}));
    EXPECT_EQ(n->m_npcValue11, 2047);
    EXPECT_TRUE(CConfigData::IsHeroType(n));
}

TEST_F(ConfigTables, ArmyRowsAndTheirIndex)
{
    TableWriter w(2);
    for (int id : {10, 11}) {
        w.i32(id).i32(3).i32(7).i32(id + 100).text64("army").str("123-4").i32(5).i32(1).str("50-20").i32(2);
        w.i32(900).i32(8).i32(41).i32(42).text64("second").str("3");
    }
    write("dbc/armylevelup.dbc", w);
    g_Config.init();
    const ArmyConfigData* a = g_Config.GetArmyConfigData(3, 7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_id, 11) << "the later row with the same type and level wins";
    EXPECT_EQ(a, g_Config.GetArmyConfigData(11));
    EXPECT_EQ(a->m_armyValue, 111);
    EXPECT_EQ(a->m_attackSkill, 123);
    EXPECT_EQ(a->m_gender, 5);
    EXPECT_EQ(a->m_searchMode, 2);
    EXPECT_EQ(a->m_searchHeight, 20);
    EXPECT_EQ(a->m_alertRange, 2);
    EXPECT_EQ(a->m_moveSpeed, 900);
    EXPECT_EQ(a->m_attackRate, 8);
    EXPECT_EQ(a->m_hitShow, 42);
    EXPECT_EQ(a->m_secondName, "second");
    EXPECT_EQ(a->m_antiBuffFlags, 0x8u);
    EXPECT_EQ(g_Config.GetArmyConfigData(7, 3), nullptr);
    EXPECT_EQ(CConfigData::CompositeKey(3, 7), 196615u);
}

TEST_F(ConfigTables, SkillRowFieldOrder)
{
    TableWriter w(1);
    w.i32(1102).i32(1).i32(2).i32(3).i32(4).str("400-200").i32(5).str("1-200;2-15000").str("1-10*2-20").str("1-7");
    w.str("3001;3002").i32(6).i32(7).i32(8).i32(9).i32(10).i32(11).str("60-12;70").str("80-10").str("1-120-8");
    w.str("10-0-hit;20-1-music_501").i32(16).i32(17);
    write("dbc/wujiangskill.dbc", w);
    g_Config.init();
    const SkillBase* s = g_Config.GetSkillBase(1102);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_kind, 1);
    EXPECT_EQ(s->m_targetRule, 2);
    EXPECT_EQ(s->m_detailRule, 3);
    EXPECT_EQ(s->m_targetCount, 4);
    EXPECT_EQ(s->m_rangeKind, 2);
    EXPECT_EQ(s->m_rangeSize, 400);
    EXPECT_EQ(s->m_rangeHeight, 200);
    EXPECT_EQ(s->m_cooldown, 5);
    EXPECT_EQ(s->m_baseRule, (DamageRule{200, 15000, 0, 0}));
    ASSERT_EQ(s->m_ruleList.size(), 2u);
    EXPECT_EQ(s->m_ruleList[1], (DamageRule{10, 20, 0, 0})) << "rule-list terms carry across items";
    EXPECT_EQ(s->m_levelRule, (DamageRule{7, 0, 0, 0}));
    EXPECT_EQ(s->m_effectList, (std::vector<int32_t>{3001, 3002}));
    EXPECT_EQ(s->m_startMagic, 6);
    EXPECT_EQ(s->m_effectMagic, 7);
    EXPECT_EQ(s->m_hitMagic, 8);
    EXPECT_EQ(s->m_keepTargets, 9);
    EXPECT_EQ(s->m_heiPingFrames, 10);
    EXPECT_EQ(s->m_slowdownFrames, 11);
    ASSERT_EQ(s->m_floatList.size(), 2u);
    EXPECT_EQ(s->m_floatList[1].m_first, 70);
    EXPECT_EQ(s->m_floatList[1].m_second, 12) << "a left-out number keeps the previous one";
    ASSERT_EQ(s->m_repelList.size(), 1u);
    EXPECT_EQ(s->m_repelList[0].m_first, 80);
    EXPECT_EQ(s->m_blinkSide, 1);
    EXPECT_EQ(s->m_blinkOffset, 120);
    EXPECT_EQ(s->m_blinkFrames, 8);
    EXPECT_EQ(s->m_returnFrames, 0);
    ASSERT_EQ(s->m_events.size(), 2u);
    EXPECT_EQ(s->m_events[0].m_name, "hit");
    EXPECT_EQ(s->m_events[1].m_frame, 20);
    EXPECT_EQ(s->m_events[1].m_name, "music_501");
    EXPECT_EQ(s->m_linkMagic, 16);
    EXPECT_EQ(s->m_noFallback, 17);
}

TEST_F(ConfigTables, EffectRowFieldOrderAndTheMagicTable)
{
    BuffMagicTable::Get()[99] = BUFFMAGICNODE{1, 2};
    auto row = [](TableWriter& w, int id, const char* kind) {
        w.i32(id);
        for (int v = 1; v <= 5; ++v)
            w.i32(v);
        w.str("30");
        for (int v = 6; v <= 11; ++v)
            w.i32(v * 10);
        w.str("2-1*3-0").str("1-5;2-6*1-7").str("3-8").str("").str("4-9");
        for (int v = 12; v <= 17; ++v)
            w.i32(v * 10);
        w.str(kind).i32(1).i32(0).i32(180).i32(190).i32(2).i32(200).i32(210).i32(220);
    };
    TableWriter w(2);
    row(w, 3001, "2-300");
    row(w, 3002, "1");
    write("dbc/effectskill.dbc", w);
    g_Config.init();
    const EffectBase* e = g_Config.GetEffectBase(3001);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_kind, 1);
    EXPECT_EQ(e->m_applyMode, 2);
    EXPECT_EQ(e->m_targetScope, 3);
    EXPECT_EQ(e->m_effectType, 4);
    EXPECT_EQ(e->m_triggerKind, 5);
    EXPECT_EQ(e->m_searchMode, 1);
    EXPECT_EQ(e->m_searchRadius, 30);
    EXPECT_EQ(e->m_targetRule, 60);
    EXPECT_EQ(e->m_detailRule, 70);
    EXPECT_EQ(e->m_targetCount, 80);
    EXPECT_EQ(e->m_baseChance, 90);
    EXPECT_EQ(e->m_levelChance, 100);
    EXPECT_EQ(e->m_magic, 110);
    ASSERT_EQ(e->m_attrChanges.size(), 2u);
    EXPECT_TRUE(e->m_attrChanges[0].m_add);
    EXPECT_EQ(e->m_attrChanges[1].m_attrType, 3);
    ASSERT_EQ(e->m_rules.size(), 2u);
    EXPECT_EQ(e->m_rules[1], (DamageRule{7, 6, 0, 0}));
    ASSERT_EQ(e->m_levelRules.size(), 1u);
    EXPECT_EQ(e->m_levelRules[0], (DamageRule{0, 0, 8, 0})) << "each list starts from a cleared rule";
    EXPECT_TRUE(e->m_secondRules.empty());
    EXPECT_EQ(e->m_secondLevelRules[0], (DamageRule{0, 0, 0, 9}));
    EXPECT_EQ(e->m_baseDuration, 120);
    EXPECT_EQ(e->m_levelDuration, 130);
    EXPECT_EQ(e->m_tickCount, 140);
    EXPECT_EQ(e->m_haloCapacity, 150);
    EXPECT_EQ(e->m_exclusionGroup, 160);
    EXPECT_EQ(e->m_priority, 170);
    EXPECT_EQ(e->m_firstKindValue, 0);
    EXPECT_EQ(e->m_secondKindValue, 300);
    EXPECT_TRUE(e->m_replaceSameCaster);
    EXPECT_FALSE(e->m_replaceSameType);
    EXPECT_EQ(e->m_noFallback, 180);
    EXPECT_EQ(e->m_value19, 190);
    EXPECT_TRUE(e->m_flag3);
    EXPECT_EQ(e->m_loopMagic, 200);
    EXPECT_EQ(e->m_value21, 210);
    EXPECT_EQ(e->m_value22, 220);
    EXPECT_EQ(g_Config.GetEffectBase(3002)->m_firstKindValue, 0) << "a kind text shorter than three characters";

    const auto& magic = BuffMagicTable::Get();
    EXPECT_EQ(magic.count(99), 0u) << "rebuilt from empty";
    ASSERT_EQ(magic.count(3001), 1u);
    EXPECT_EQ(magic.at(3001).m_magicId, 110);
    EXPECT_EQ(magic.at(3001).m_loopMagicId, 200);
}

TEST_F(ConfigTables, LinkSkillsSortOrGroupTheirMembers)
{
    TableWriter w(5);
    auto row = [&w](int id, const char* members, int kind) {
        w.i32(id).str(members).i32(kind).i32(2).i32(4001).i32(100).i32(5).i32(6);
    };
    row(1, "9-3-5", 1);
    row(2, "1-2", 2);
    row(3, "3-4", 2);
    row(4, "1-2", 2);
    row(5, "9-3", 0);
    write("dbc/lianxieskill.dbc", w);
    for (int read = 0; read < 2; ++read) {
        g_Config.init();
        EXPECT_EQ(g_Config.GetLianXieDataByID(1)->m_members, (std::vector<int32_t>{3, 5, 9}));
        EXPECT_EQ(g_Config.GetLianXieDataByID(1)->m_group, 0);
        EXPECT_EQ(g_Config.GetLianXieDataByID(2)->m_group, 1) << "numbering restarts on every read";
        EXPECT_EQ(g_Config.GetLianXieDataByID(3)->m_group, 2);
        EXPECT_EQ(g_Config.GetLianXieDataByID(4)->m_group, 1);
        EXPECT_EQ(g_Config.GetLianXieDataByID(5)->m_members, (std::vector<int32_t>{9, 3}));
        EXPECT_EQ(g_Config.GetLianXieDataByID(5)->m_skillId, 4001);
        EXPECT_EQ(g_Config.GetLianXieDataByID(5)->m_energyCost, 100);
    }
}

TEST_F(ConfigTables, StageWeatherAndAttributeTables)
{
    write("dbc/copydata.dbc", TableWriter(1).i32(101).i32(2).i32(3).i32(1).text64("a").i32(5).text64("b").i32(4));
    write("dbc/qianlidata.dbc", TableWriter(1).i32(7).i32(2).i32(1).text64("t1").text64("t2"));
    write("dbc/weather.dbc", TableWriter(1).i32(1).str("4;5").str("1-10;2-20;1-30").str("7"));
    TableWriter pub(1);
    pub.i32(1);
    attr(pub, 500, 30, true);
    pub.i32(77).i32(1);
    write("dbc/publicattribute.dbc", pub);
    TableWriter boss(1);
    boss.i32(2);
    attr(boss, 9000000000LL, 40, true);
    write("dbc/WorldBossAttribute.dbc", boss);
    TableWriter person(1);
    person.i32(3).i32(7);
    attr(person, 800, 50, false);
    write("dbc/personbattlebaseattr.dbc", person);
    write("dbc/personbattelbuff.dbc", TableWriter(1).i32(5).i32(1).i32(2).i32(3).i32(4).i32(6));
    write("dbc/zhanhunbase.dbc", TableWriter(1).i32(2).i32(3).str("1-5*2-6").i32(9));
    write("dbc/xiaobinglevel.dbc", TableWriter(1).i32(1).i32(2).i32(6));
    write("dbc/personfightfactor.dbc", TableWriter(2).i32(0).i32(5).i32(100).i32(1).i32(9).i32(0).i32(6).i32(110).i32(2).i32(9));
    write("dbc/personfightfactornew.dbc", TableWriter(1).i32(0).i32(5).i32(150).i32(3).i32(9));
    g_Config.init();

    const CopyConfigData* c = g_Config.GetCopyConfigData(101);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_stageValue1, 1);
    EXPECT_EQ(c->m_stageValue2, 2);
    EXPECT_EQ(c->m_stageValue3, 3);
    EXPECT_EQ(c->m_stageValue4, 4);
    EXPECT_EQ(c->m_stageValue5, 5);
    EXPECT_EQ(c->m_stageText1, "a");
    EXPECT_EQ(c->m_stageText2, "b");
    const QianLiConfigData* q = g_Config.GetQianLiConfigData(7);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_key, 7);
    EXPECT_EQ(q->m_value1, 1);
    EXPECT_EQ(q->m_value2, 2);
    EXPECT_EQ(q->m_text1, "t1");
    EXPECT_EQ(q->m_text2, "t2");

    const WeatherConfigData* wd = g_Config.GetWeatherConfigData(1);
    ASSERT_NE(wd, nullptr);
    for (int id : {4, 5}) {
        EXPECT_EQ(wd->m_attrs.at(id).m_value2, 20) << "value two first";
        EXPECT_EQ(wd->m_attrs.at(id).m_value1, 30) << "the last pair's values win";
    }
    EXPECT_EQ(wd->m_marks.at(7), 1);

    expectAttr(g_Config.GetPublicAttribute(1)->m_attr, 500, 30, true);
    EXPECT_EQ(g_Config.GetPublicAttribute(1)->m_value, 77);
    EXPECT_TRUE(g_Config.GetPublicAttribute(1)->m_flag);
    expectAttr(g_Config.GetWorldBossAttribute(2)->m_attr, 9000000000LL, 40, true);
    ASSERT_NE(g_Config.GetPersonBattleAttr(3, 7), nullptr);
    expectAttr(*g_Config.GetPersonBattleAttr(3, 7), 800, 50, false);
    EXPECT_EQ(std::vector<int32_t>(g_Config.GetPersonBattelBuff(5)->m_values, g_Config.GetPersonBattelBuff(5)->m_values + 5),
              (std::vector<int32_t>{1, 2, 3, 4, 6}));
    const ZhanHunData* z = g_Config.GetZhanHunData(2, 3);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->m_rules.size(), 2u);
    EXPECT_EQ(z->m_rules[1], (DamageRule{5, 6, 0, 0}));
    EXPECT_EQ(z->m_value, 9);
    EXPECT_EQ(g_Config.GetCreateArmyNum(1, 2), 6);
    EXPECT_EQ(g_Config.GetCreateArmyNum(2, 1), 0);
    EXPECT_EQ(g_Config.GetCastleFactor(5, 9), 150) << "the second file overwrites equal keys";
    EXPECT_EQ(g_Config.GetCastleLevel(5, 9), 3);
    EXPECT_EQ(g_Config.GetCastleFactor(6, 9), 110);
    EXPECT_EQ(g_Config.GetCastleFactor(9, 5), 0);
    EXPECT_EQ(g_Config.GetCastleFactor(7, 9), 0);
}

TEST_F(ConfigTables, TextNameSoundAndUpdateScreenTables)
{
    write("dbc/CommonLanguage.dbc", TableWriter(1).i32(5).str("skip").str("game").str("second"));
    write("dbcForUpdate/CommonLanguage.dbc", TableWriter(1).i32(6).str("skip").str("update").str(""));
    write("dbcForUpdate/Localization.dbc", TableWriter(1).str("k").str("v"));
    write("dbc/DirtyWords.dbc", TableWriter(4).str("  Bad Word\r").str("   ").str("\t\xC3\x84X").str("ok"));
    write("dbc/battlesound.dbc", TableWriter(1).i32(501).i32(1).text64("sound/a.mp3"));
    write("dbc/funtionattr.dbc", TableWriter(1).i32(1).i32(10).i32(20).str("30;40"));
    write("dbcForUpdate/resUpdateUISpine.dbc", TableWriter(1).i32(1).i32(2).str("3;x;5").str("").str("10;20;30")
                                                   .str("1;2;3;4;5").str("anim").str(";a;;b;").str("c").str("7.5"));
    write("dbcForUpdate/loadingtips.dbc", TableWriter(2).i32(1).str("tip one").i32(2).str("tip two"));
    write("dbcForUpdate/spinePosRectify.dbc", TableWriter(1).i32(4).i32(10).i32(-5).i32(1));
    write("dbcForUpdate/battlesound.dbc", TableWriter(1).i32(7).i32(0).text64("u.mp3"));
    g_Config.preInit();
    g_Config.init();

    EXPECT_EQ(GetLaungeString(5, false), "game");
    EXPECT_EQ(GetLaungeString(5, true), "");
    EXPECT_EQ(GetLaungeString(6, true), "update");
    EXPECT_EQ(GetLaungeString(99, false), "");
    EXPECT_EQ(g_Config.GetCommonLanguage(5)->m_secondText, "second");
    EXPECT_EQ(GetLuaLocalization("k", false), "") << "only the update-screen table answers";
    EXPECT_EQ(GetLuaLocalization("k", true), "v");
    EXPECT_EQ(GetLuaLocalization("absent", true), "");
    EXPECT_EQ(g_Config.getDirtyWords(), (std::vector<std::string>{"bad word", "\xC3\x84x", "ok"}));
    EXPECT_EQ(g_Config.GetBattleSound(501)->m_soundName, "sound/a.mp3");
    EXPECT_EQ(g_Config.GetBattleSoundForUpdate(7)->m_soundName, "u.mp3");
    const FuntionAttr* f = g_Config.GetFuntionAttr(1);
    EXPECT_EQ(f->m_value1, 10);
    EXPECT_EQ(f->m_value2, 20);
    EXPECT_EQ(f->m_value3, 0);
    EXPECT_EQ(f->m_value4, 0);
    ASSERT_EQ(g_Config.GetResUpdateUISpineTableForUpdate().size(), 1u);
    const ResUpdateUISpine& s = g_Config.GetResUpdateUISpineTableForUpdate()[0];
    EXPECT_EQ(s.m_id, 1);
    EXPECT_EQ(s.m_value, 2);
    EXPECT_EQ(s.m_voices1, (std::vector<int32_t>{3, 0, 5}));
    EXPECT_TRUE(s.m_voices2.empty());
    EXPECT_FLOAT_EQ(s.m_touch1.width, 30.0f);
    EXPECT_FLOAT_EQ(s.m_touch1.height, 0.0f);
    EXPECT_FLOAT_EQ(s.m_touch2.height, 4.0f);
    EXPECT_EQ(s.m_animation, "anim");
    EXPECT_EQ(s.m_texts1, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.m_texts2, (std::vector<std::string>{"c"}));
    EXPECT_FLOAT_EQ(s.m_bubbleX, 7.5f);
    EXPECT_FLOAT_EQ(s.m_bubbleY, 0.0f);
    EXPECT_EQ(g_Config.GetLoadingTipsTableForUpdate()[1].m_number, 2);
    EXPECT_EQ(g_Config.GetLoadingTipsTableForUpdate()[1].m_tip, "tip two");
    const SpinePosRectify* r = g_Config.GetSpinePosRectifyForUpdate(4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_x, 10);
    EXPECT_EQ(r->m_y, -5);
    EXPECT_EQ(r->m_value, 1);
}

TEST_F(ConfigTables, UpdateScreenTablesComeFromThePackageOnly)
{
    testsupport::TempDir writable;
    platform::FileUtils::GetInstance().setWritablePath(writable.path());
    ASSERT_TRUE(TableWriter(1).str("k").str("downloaded").writeTo(writable.file("dbcForUpdate/Localization.dbc")));
    write("dbcForUpdate/Localization.dbc", TableWriter(1).str("k").str("shipped"));
    ASSERT_TRUE(TableWriter(1).i32(1).str("").str("downloaded").str("").writeTo(writable.file("dbc/CommonLanguage.dbc")));
    g_Config.preInit();
    g_Config.init();
    EXPECT_EQ(GetLuaLocalization("k", true), "shipped");
    EXPECT_EQ(GetLaungeString(1, false), "downloaded") << "game tables prefer the update folder";
}

TEST_F(ConfigTables, AudioProfilesAreAddedToAndNeverEmptied)
{
    write("dbc/audioType.dbc", TableWriter(1).str("bgm").i32(1).i32(2));
    write("dbc/audioConfig.dbc", TableWriter(2).str("a.mp3").str("bgm").str("b.mp3").str("zzz"));
    g_Config.init();
    const AudioProfileInfo* a = g_Config.getAudioProfileData("a.mp3");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_typeName, "bgm");
    EXPECT_EQ(a->m_profileValue1, 1);
    EXPECT_EQ(a->m_profileValue2, 2);
    EXPECT_EQ(g_Config.getAudioProfileData("b.mp3"), nullptr);

    write("dbc/audioConfig.dbc", TableWriter(1).str("c.mp3").str("bgm"));
    g_Config.init();
    EXPECT_NE(g_Config.getAudioProfileData("a.mp3"), nullptr);
    EXPECT_NE(g_Config.getAudioProfileData("c.mp3"), nullptr);
}

TEST_F(ConfigTables, RepeatedKeysReplaceAndVectorsKeepRepeats)
{
    write("dbc/battlesound.dbc", TableWriter(3).i32(1).i32(10).text64("a").i32(2).i32(20).text64("b").i32(1).i32(30).text64("c"));
    write("dbc/name.dbc", TableWriter(2).str("Zhang").str("A").str("B").str("Zhang").str("A").str("B"));
    g_Config.init();
    EXPECT_EQ(g_Config.GetBattleSound(1)->m_soundValue, 30);
    EXPECT_EQ(g_Config.GetBattleSound(2)->m_soundValue, 20);
    EXPECT_EQ(g_Config.GetNameTable().size(), 2u);
}

TEST_F(ConfigTables, CorruptAndTruncatedFilesKeepTheWholeRowsRead)
{
    auto sounds = [](int rows) {
        TableWriter w(rows);
        for (int i = 1; i <= rows; ++i)
            w.i32(i).i32(i * 10).text64(std::string(64, 'A'));
        return w;
    };
    struct Case {
        const char* what;
        TableWriter table;
        size_t rowsKept;
    };
    TableWriter badLength(2);
    badLength.i32(1).str("s").str("t").str("u").i32(2).strWithLength(0, "").str("x").str("y");
    TableWriter hugeLength(2);
    hugeLength.i32(1).str("s").str("t").str("u").i32(2).str("s").strWithLength(0xFFFFFFFFu, "abc");
    Case cases[] = {
        {"1.5 rows of 3", sounds(2).setRowCount(3).truncate(8 + 72 + 40), 1},
        {"header only", TableWriter(5).truncate(8), 0},
        {"half a header", TableWriter(5).truncate(6), 0},
        {"negative count", sounds(2).setRowCount(-7), 0},
        {"zero count", sounds(2).setRowCount(0), 0},
        {"huge count", sounds(2).setRowCount(0x7FFFFFFF), 2},
    };
    for (Case& c : cases) {
        g_Config.Reset();
        write("dbc/battlesound.dbc", c.table);
        platform::ScopedLogCapture capture;
        g_Config.init();
        size_t rows = 0;
        for (const auto& t : g_Config.GetTableSizes())
            if (t.first == "dbc/battlesound.dbc")
                rows = t.second;
        EXPECT_EQ(rows, c.rowsKept) << c.what;
        if (c.rowsKept > 0) {
            EXPECT_EQ(g_Config.GetBattleSound(1)->m_soundName, std::string(64, 'A')) << "64 characters, no NUL";
        }
    }
    for (TableWriter* t : {&badLength, &hugeLength}) {
        write("dbc/CommonLanguage.dbc", *t);
        platform::ScopedLogCapture capture;
        g_Config.init();
        EXPECT_NE(g_Config.GetCommonLanguage(1), nullptr);
        EXPECT_EQ(g_Config.GetCommonLanguage(2), nullptr);
        EXPECT_TRUE(capture.contains("dbc/CommonLanguage.dbc"));
    }
}

TEST_F(ConfigTables, AMissingFileIsAnEmptyTableWithOneLogLine)
{
    platform::ScopedLogCapture capture;
    g_Config.init();
    EXPECT_EQ(g_Config.GetCharBase(1001), nullptr);
    EXPECT_TRUE(capture.contains("dbc/wujiangbase.dbc"));
    size_t mentions = 0;
    for (size_t at = capture.text().find("dbc/npc.dbc"); at != std::string::npos;
         at = capture.text().find("dbc/npc.dbc", at + 1))
        ++mentions;
    EXPECT_EQ(mentions, 1u);
}

} // namespace
