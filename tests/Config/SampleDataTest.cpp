#include "ConfigData.h"
#include "ConstConfig.h"
#include "FileUtils.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The sample data generated from samples/ is what the battle host ships with: it must load
// whole and its records must reference each other.
TEST(SampleData, LoadsWithEveryTableFilled)
{
    const char* dir = std::getenv("DAWNPIKE_SAMPLE_DATA");
    if (dir == nullptr)
        GTEST_SKIP() << "DAWNPIKE_SAMPLE_DATA is not set";
    platform::FileUtils::GetInstance().reset();
    platform::FileUtils::GetInstance().setSearchPaths({dir});
    GCONST.Reset();
    g_Config.Reset();
    EXPECT_EQ(GCONST.init(), 91);
    EXPECT_EQ(GCONST.CURRENTFRAMEPERSECOND, 30);
    g_Config.preInit();
    g_Config.init();
    for (const auto& table : g_Config.GetTableSizes())
        EXPECT_GT(table.second, 0u) << table.first;

    for (const auto& hero : g_Config.GetCharBaseTable()) {
        const SkillBase* attack = g_Config.GetSkillBase(hero.second.m_attackSkill);
        ASSERT_NE(attack, nullptr) << hero.first;
        const SkillBase* ultimate = g_Config.GetSkillBase(hero.second.m_effectSkill);
        ASSERT_NE(ultimate, nullptr) << hero.first;
        for (int32_t effect : ultimate->m_effectList)
            EXPECT_NE(g_Config.GetEffectBase(effect), nullptr) << effect;
    }
    for (const auto& npc : g_Config.GetNpcTable())
        if (npc.second.m_attackSkill != 0) {
            EXPECT_NE(g_Config.GetSkillBase(npc.second.m_attackSkill), nullptr) << npc.first;
        }
    EXPECT_NE(g_Config.GetArmyConfigData(1, 1), nullptr);
    EXPECT_GT(g_Config.GetCreateArmyNum(1, 1), 0);
    const LianXieNode* link = g_Config.GetLianXieDataByID(6001);
    ASSERT_NE(link, nullptr);
    EXPECT_NE(g_Config.GetSkillBase(link->m_skillId), nullptr);
    EXPECT_EQ(GetLaungeString(1, false), "Victory");
    g_Config.Reset();
    GCONST.Reset();
    platform::FileUtils::GetInstance().reset();
}
