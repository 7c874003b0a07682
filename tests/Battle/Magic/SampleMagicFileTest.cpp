// The sample data's "magicfile.xml" defines every magic its tables name: skills, effects and the
// attack and hit shows of heroes, NPCs and troops.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Log.h"

namespace {

TEST(SampleMagicFileTest, DefinesEveryMagicTheTablesName)
{
    const char* dir = std::getenv("DAWNPIKE_SAMPLE_DATA");
    if (dir == nullptr)
        GTEST_SKIP() << "DAWNPIKE_SAMPLE_DATA is not set";
    platform::FileUtils::GetInstance().reset();
    platform::FileUtils::GetInstance().setSearchPaths({dir});
    GCONST.Reset();
    g_Config.Reset();
    ASSERT_GT(GCONST.init(), 0);
    g_Config.preInit();
    g_Config.init();
    InterfaceMagicSpriteMgr::Clear();
    {
        platform::ScopedLogCapture log;
        ASSERT_EQ(InterfaceMagicSpriteMgr::init(), 1);
        EXPECT_EQ(log.lines(), 0) << log.text();
    }

    std::set<int> named;
    for (const auto& s : g_Config.GetSkillTable())
        for (int id : {s.second.m_startMagic, s.second.m_effectMagic, s.second.m_hitMagic, s.second.m_linkMagic})
            named.insert(id);
    for (const auto& e : g_Config.GetEffectTable())
        for (int id : {e.second.m_magic, e.second.m_loopMagic})
            named.insert(id);
    for (const auto& u : g_Config.GetCharBaseTable())
        named.insert({u.second.m_attackShow, u.second.m_hitShow});
    for (const auto& u : g_Config.GetNpcTable())
        named.insert({u.second.m_attackShow, u.second.m_hitShow});
    for (const auto& u : g_Config.GetArmyTable())
        named.insert({u.second.m_attackShow, u.second.m_hitShow});
    named.erase(0);
    EXPECT_GE(named.size(), 10u);
    for (int id : named) {
        SCOPED_TRACE(id);
        ASSERT_NE(InterfaceMagicSpriteMgr::GetMagicRoot(id), nullptr);
        EXPECT_NE(InterfaceMagicSpriteMgr::GetMagicUnitByRoot(id), nullptr);
    }
    InterfaceMagicSpriteMgr::Clear();
    g_Config.Reset();
    GCONST.Reset();
    platform::FileUtils::GetInstance().reset();
}

} // namespace
