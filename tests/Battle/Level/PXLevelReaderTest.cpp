#include "ConstConfig.h"
#include "FileUtils.h"
#include "LevelXmlWriter.h"
#include "Log.h"
#include "PXLevelReader.h"
#include "TempDir.h"
#include "TmxWriter.h"

#include <climits>
#include <gtest/gtest.h>

using testsupport::LevelXmlWriter;
using testsupport::XmlElementWriter;

namespace {

class PXLevelReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        platform::FileUtils::GetInstance().setSearchPaths({m_dir.path()});
    }
    void TearDown() override
    {
        platform::FileUtils::GetInstance().reset();
        GCONST.Reset();
    }

    // Writes the level under the temporary data folder and reads it into m_data.
    bool read(const LevelXmlWriter& level, const std::string& path = "Chapter/test.xml")
    {
        EXPECT_TRUE(level.write(m_dir.file(path)));
        return PXLevelReader::ReadPXLevel(path, m_data);
    }

    testsupport::TempDir m_dir;
    PXLevelData m_data;
};

XmlElementWriter npcWave(int index)
{
    return XmlElementWriter("NpcWave").attr("index", index);
}

TEST_F(PXLevelReaderTest, LevelAttributesAreReadAndOnlyTheExactWordTrueTurnsOnCustomAi)
{
    struct Case {
        const char* selfbuild;
        const char* customAi;
        bool expectSelfBuild;
        bool expectCustomAi;
    };
    const Case cases[] = {
        {"1", "True", true, true},
        {"true", "true", false, false},
        {"0", "TRUE", false, false},
        {"2", "False", true, false},
    };
    for (const Case& c : cases) {
        LevelXmlWriter level;
        level.level("selfbuild", c.selfbuild).level("bCustomAI", c.customAi);
        m_data = PXLevelData();
        ASSERT_TRUE(read(level));
        EXPECT_EQ(m_data.selfbuild, c.expectSelfBuild) << c.selfbuild;
        EXPECT_EQ(m_data.bCustomAI, c.expectCustomAi) << c.customAi;
    }

    LevelXmlWriter full;
    const char* names[] = {"targetbuild", "selfbuildID", "targetbuildID", "nBossNpcID", "failedcondition",
                           "failtime", "failhero", "successcondition", "successboss", "successtime",
                           "successTargetLife_ID", "successTargetLife_Percent", "heroborntype",
                           "heroborn_delaytime", "heroborn_npcdead", "heroborn_npcborn", "heroborn_armydead",
                           "heroborn_armyborn"};
    int value = 100;
    for (const char* name : names)
        full.level(name, std::to_string(value++));
    full.level("strCustomAi", "boss_ai");
    ASSERT_TRUE(read(full));
    const PXLevelData& d = m_data;
    const int got[] = {d.targetbuild ? 100 : 0, d.selfbuildID, d.targetbuildID, d.nBossNpcID, d.failedcondition,
                       d.failtime, d.failhero, d.successcondition, d.successboss, d.successtime,
                       d.successTargetLife_ID, d.successTargetLife_Percent, d.heroborntype, d.heroborn_delaytime,
                       d.heroborn_npcdead, d.heroborn_npcborn, d.heroborn_armydead, d.heroborn_armyborn};
    for (size_t i = 0; i < sizeof got / sizeof got[0]; ++i)
        EXPECT_EQ(got[i], 100 + static_cast<int>(i)) << names[i];
    EXPECT_EQ(d.strCustomAi, "boss_ai");
    EXPECT_FALSE(d.selfbuild); // absent reads as 0
}

// The building flags are numbers; the exact text "True" (the file's word for the custom-AI
// flag) also turns a building on, any other word leaves it off.
TEST_F(PXLevelReaderTest, BuildingFlagsAreNumbersOrTheExactWordTrue)
{
    struct Case {
        const char* text;
        bool expect;
    };
    const Case cases[] = {{"1", true}, {"3", true}, {"-1", true}, {"0", false}, {"True", true},
                          {"true", false}, {"TRUE", false}, {"False", false}, {"", false}, {"yes", false}};
    for (const Case& c : cases) {
        LevelXmlWriter level;
        level.level("selfbuild", c.text).level("targetbuild", c.text);
        m_data = PXLevelData();
        ASSERT_TRUE(read(level));
        EXPECT_EQ(m_data.selfbuild, c.expect) << '"' << c.text << '"';
        EXPECT_EQ(m_data.targetbuild, c.expect) << '"' << c.text << '"';
    }
}

TEST_F(PXLevelReaderTest, NpcWavesConvertDelayAndRoundsAndSplitTheirLists)
{
    LevelXmlWriter level;
    level.npcWave(npcWave(1)
                      .attr("delaytime", 2)
                      .attr("intertime", 7)
                      .attr("roundnum", 0)
                      .attr("npctype", "1-2-3")
                      .attr("zhenxing", "4-5-6")
                      .attr("bornpos", "7-8-9")
                      .attr("nextindex", "2-3")
                      .attr("borncharacter", 11)
                      .attr("deathcharacter", 12)
                      .attr("deatharmywave", 13)
                      .attr("bornarmywave", 14)
                      .attr("deathdrop", 15));
    // Any element name is a wave.
    level.npcWave(XmlElementWriter("Anything")
                      .attr("index", 2)
                      .attr("roundnum", 3)
                      .attr("npctype", "5")
                      .attr("zhenxing", "6")
                      .attr("bornpos", "7"));
    level.npcWave(npcWave(3).attr("delaytime", 2000000000));
    ASSERT_TRUE(read(level));

    ASSERT_EQ(m_data.npcWaves.size(), 3u);
    const PXNpcWaveData& w1 = m_data.npcWaves.at(1);
    EXPECT_EQ(w1.nextFrame, 60);
    EXPECT_EQ(w1.intertime, 7);
    EXPECT_EQ(w1.roundnum, 1);
    ASSERT_EQ(w1.nodes.size(), 3u);
    EXPECT_EQ(w1.nodes[2].npctype, 3);
    EXPECT_EQ(w1.nodes[2].zhenxing, 6);
    EXPECT_EQ(w1.nodes[2].bornpos, 9);
    EXPECT_EQ(w1.nextindex, (std::vector<int>{2, 3}));
    EXPECT_EQ(w1.borncharacter, 11);
    EXPECT_EQ(w1.deathcharacter, 12);
    EXPECT_EQ(w1.deatharmywave, 13);
    EXPECT_EQ(w1.bornarmywave, 14);
    EXPECT_EQ(w1.deathdrop, 15);

    const PXNpcWaveData& w2 = m_data.npcWaves.at(2);
    EXPECT_EQ(w2.roundnum, 3);
    ASSERT_EQ(w2.nodes.size(), 1u);
    EXPECT_EQ(w2.nodes[0].npctype, 5);
    EXPECT_TRUE(w2.nextindex.empty());

    // A delay too long for the frame counter saturates instead of wrapping negative.
    EXPECT_EQ(m_data.npcWaves.at(3).nextFrame, INT_MAX);
    EXPECT_TRUE(m_data.npcWaves.at(3).nodes.empty());
}

TEST_F(PXLevelReaderTest, WaveListsStopAtTheShortestListAndAtSixtyFourCharacters)
{
    std::string longList;
    for (int i = 0; i < 30; ++i)
        longList += "11-";
    LevelXmlWriter level;
    level.npcWave(npcWave(1).attr("npctype", "1-2-3").attr("zhenxing", "4").attr("bornpos", "7-8"));
    level.npcWave(npcWave(2).attr("npctype", longList).attr("zhenxing", longList).attr("bornpos", longList)
                      .attr("nextindex", longList));
    platform::ScopedLogCapture log;
    ASSERT_TRUE(read(level));

    ASSERT_EQ(m_data.npcWaves.at(1).nodes.size(), 1u);
    EXPECT_EQ(m_data.npcWaves.at(1).nodes[0].bornpos, 7);
    EXPECT_TRUE(log.contains("NPC wave 1 has 3 npctype, 1 zhenxing and 2 bornpos entries; 1 units kept"))
        << log.text();

    // The first 64 characters hold 21 whole "11-" pieces and a cut "1".
    const PXNpcWaveData& w2 = m_data.npcWaves.at(2);
    ASSERT_EQ(w2.nodes.size(), 22u);
    EXPECT_EQ(w2.nodes[20].npctype, 11);
    EXPECT_EQ(w2.nodes[21].npctype, 1);
    EXPECT_EQ(w2.nextindex.size(), 22u);
    EXPECT_EQ(log.lines(), 1) << log.text();
}

TEST_F(PXLevelReaderTest, ArmyWavesTriggersAndInheritedHeroes)
{
    LevelXmlWriter level;
    level.armyWave(XmlElementWriter("ArmyWave")
                       .attr("index", 4)
                       .attr("armytype", 2)
                       .attr("borncondition", 1)
                       .attr("delaytime", 3)
                       .attr("intertime", 20)
                       .attr("zhenxing", 101)
                       .attr("roundnum", 0)
                       .attr("bornpos", 2)
                       .attr("nextindex", 4)
                       .attr("bornnpcwave", 5)
                       .attr("deathnpcwave", 6));
    const char* triggerNames[] = {
        "triggerhappen", "triggerhappen_time", "triggerhappen_position", "TriggerHappen_NpcID", "triggeraction",
        "createnpc_id", "createnpc_position", "createnpc_camp", "createnpc_num", "CreateNPC_DeadWave",
        "CreateNPC_BornJuQing", "CreateNPC_DeadJuQing", "CreateNPC_DeadTrigger", "SecneEffect_ZhengPingTime",
        "SecneEffect_ZhengPingPos", "SecneEffect_EffectID", "SecneEffect_StartJuQing", "SecneEffect_EndJuQiong",
        "MoveCamera_NpcID", "MoveCamera_Frames", "MoveCamera_DeltaX", "MoveCamera_DeltaY", "lua_id"};
    XmlElementWriter full("Trigger");
    for (size_t i = 0; i < 23; ++i)
        full.attr(triggerNames[i], static_cast<long long>(i + 1));
    level.trigger(XmlElementWriter("Trigger")).trigger(full);
    level.inherit("10-20").inherit("30");
    ASSERT_TRUE(read(level));

    const PXArmyWaveData& a = m_data.armyWaves.at(4);
    EXPECT_EQ(a.armytype, 2);
    EXPECT_EQ(a.borncondition, 1);
    EXPECT_EQ(a.nextFrame, 90);
    EXPECT_EQ(a.intertime, 20);
    EXPECT_EQ(a.zhenxing, 101);
    EXPECT_EQ(a.roundnum, 0); // only NPC waves turn 0 rounds into 1
    EXPECT_EQ(a.bornpos, 2);
    EXPECT_EQ(a.nextindex, 4);
    EXPECT_EQ(a.bornnpcwave, 5);
    EXPECT_EQ(a.deathnpcwave, 6);

    ASSERT_EQ(m_data.triggers.size(), 2u);
    const PXTriggerData& empty = m_data.triggers.at(0);
    const PXTriggerData& t = m_data.triggers.at(1);
    const int PXTriggerData::*fields[] = {
        &PXTriggerData::triggerhappen, &PXTriggerData::triggerhappen_time, &PXTriggerData::triggerhappen_position,
        &PXTriggerData::TriggerHappen_NpcID, &PXTriggerData::triggeraction, &PXTriggerData::createnpc_id,
        &PXTriggerData::createnpc_position, &PXTriggerData::createnpc_camp, &PXTriggerData::createnpc_num,
        &PXTriggerData::CreateNPC_DeadWave, &PXTriggerData::CreateNPC_BornJuQing,
        &PXTriggerData::CreateNPC_DeadJuQing, &PXTriggerData::CreateNPC_DeadTrigger,
        &PXTriggerData::SecneEffect_ZhengPingTime, &PXTriggerData::SecneEffect_ZhengPingPos,
        &PXTriggerData::SecneEffect_EffectID, &PXTriggerData::SecneEffect_StartJuQing,
        &PXTriggerData::SecneEffect_EndJuQiong, &PXTriggerData::MoveCamera_NpcID,
        &PXTriggerData::MoveCamera_Frames, &PXTriggerData::MoveCamera_DeltaX, &PXTriggerData::MoveCamera_DeltaY,
        &PXTriggerData::lua_id};
    for (size_t i = 0; i < 23; ++i) {
        EXPECT_EQ(empty.*fields[i], 0) << triggerNames[i];
        EXPECT_EQ(t.*fields[i], static_cast<int>(i + 1)) << triggerNames[i];
    }
    EXPECT_EQ(m_data.inherit, (std::vector<int>{10, 20, 30}));
}

TEST_F(PXLevelReaderTest, GroupsInTheFileReplaceTheOldOnesAndOthersStay)
{
    LevelXmlWriter first;
    first.npcWave(npcWave(1)).npcWave(npcWave(2)).armyWave(XmlElementWriter("A").attr("index", 1));
    first.trigger(XmlElementWriter("T")).inherit("1");
    ASSERT_TRUE(read(first));

    LevelXmlWriter second;
    second.npcWave(npcWave(3)).emptyGroup("Triggers").emptyGroup("Inherit");
    second.other(XmlElementWriter("Unknown").add(XmlElementWriter("x")));
    ASSERT_TRUE(read(second));
    EXPECT_EQ(m_data.npcWaves.size(), 1u);
    EXPECT_EQ(m_data.npcWaves.count(3), 1u);
    EXPECT_EQ(m_data.armyWaves.size(), 1u); // no "ArmyWaves" in the second file
    EXPECT_TRUE(m_data.triggers.empty());
    EXPECT_TRUE(m_data.inherit.empty());
}

TEST_F(PXLevelReaderTest, FilesThatCannotBeReadLeaveTheLevelAsItWas)
{
    m_data.npcWaves[5].roundnum = 9;
    m_data.failtime = 42;
    ASSERT_TRUE(testsupport::writeTextFile(m_dir.file("Chapter/broken.xml"), "<LevelData><Level failtime=\"1\">"));
    ASSERT_TRUE(testsupport::writeTextFile(m_dir.file("Chapter/empty.xml"), ""));
    const char* paths[] = {"Chapter/missing.xml", "Chapter/broken.xml", "Chapter/empty.xml",
                           "../Chapter/broken.xml", "Chapter/..", "Chapter\\broken.xml", ""};
    for (const char* path : paths) {
        platform::ScopedLogCapture log;
        EXPECT_FALSE(PXLevelReader::ReadPXLevel(path, m_data)) << path;
        EXPECT_GE(log.lines(), 1) << path;
        EXPECT_EQ(m_data.failtime, 42) << path;
        EXPECT_EQ(m_data.npcWaves.size(), 1u) << path;
    }
}

TEST_F(PXLevelReaderTest, LevelPathComesFromTheCopyType)
{
    struct Case {
        int copyType, chapter, level;
        const char* path;
    };
    const Case cases[] = {
        {1, 3, 4, "Chapter/Chapter3/Chapter_3_level_4.xml"},
        {9, 3, 4, "Chapter/Chapter3/Chapter_3_level_4.xml"},
        {2, 3, 4, "Chapter/EliteChapter3/Chapter_3_level_4.xml"},
        {3, 12, 1, "Chapter/NightmareChapter12/Chapter_12_level_1.xml"},
        {4, 3, 4, "Chapter/experience/Chapter_3_level_4.xml"},
        {5, 1, 2, "Chapter/Femalewarrior/Chapter_1_level_2.xml"},
        {6, 1, 2, "Chapter/money/Chapter_1_level_2.xml"},
        {7, 1, 2, "Chapter/treasurehunt/Chapter_1_level_2.xml"},
        {8, 1, 2, "Chapter/xunfangmingshi/Chapter_1_level_2.xml"},
        {10, 1, 2, "Chapter/qianli/Chapter_1_level_2.xml"},
        {11, 1, 2, "Chapter/zhuluzhongyuan/Chapter_1_level_2.xml"},
        {12, 1, 2, "Chapter/suijishijian/Chapter_1_level_2.xml"},
        {13, 1, 2, "Chapter/suijishijian/Chapter_1_level_2.xml"},
        {14, 1, 2, "Chapter/FanPu/Chapter_1_level_2.xml"},
        {15, 1, 2, "Chapter/qinlue/Chapter_1_level_2.xml"},
        {16, 1, 2, "Chapter/revenge/Chapter_1_level_2.xml"},
        {20, 1, 2, "Chapter/jingjichang/Chapter_1_level_2.xml"},
        {30, 1, 2, "Chapter/HeroStory/Chapter_1_level_2.xml"},
        {90, 1, 2, "Chapter/worldboss/Chapter_1_level_2.xml"},
        {91, 1, 2, "Chapter/zhulu4/Chapter_1_level_2.xml"},
        {92, 1, 2, "Chapter/zhulu3/Chapter_1_level_2.xml"},
        {93, 1, 2, "Chapter/zhulu1/Chapter_1_level_2.xml"},
        {94, 1, 2, "Chapter/zhulu2/Chapter_1_level_2.xml"},
        {95, 1, 2, "Chapter/guildboss/Chapter_1_level_2.xml"},
        {96, 1, 2, "Chapter/gerensai/Chapter_1_level_2.xml"},
        {97, 1, 2, "Chapter/juntuanzhan/Chapter_1_level_2.xml"},
        {98, 1, 2, "Chapter/yuanzheng/Chapter_1_level_2.xml"},
        {1, -1, INT_MIN, "Chapter/Chapter-1/Chapter_-1_level_-2147483648.xml"},
        {0, 1, 2, ""},
        {17, 3, 4, ""},
        {99, 1, 2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PXLevelReader::GetLevelPath(c.chapter, c.level, c.copyType), c.path) << c.copyType;
    }

    LevelXmlWriter level;
    level.level("failtime", "77");
    ASSERT_TRUE(level.write(m_dir.file("Chapter/EliteChapter3/Chapter_3_level_4.xml")));
    EXPECT_TRUE(PXLevelReader::ReadPXLevel(3, 4, 2, m_data));
    EXPECT_EQ(m_data.failtime, 77);

    platform::ScopedLogCapture log;
    EXPECT_FALSE(PXLevelReader::ReadPXLevel(3, 4, 17, m_data));
    EXPECT_TRUE(log.contains("copy type 17 has no level file")) << log.text();
    EXPECT_EQ(m_data.failtime, 77);
}

} // namespace
