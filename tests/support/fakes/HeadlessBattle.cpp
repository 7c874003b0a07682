#include "HeadlessBattle.h"

#include "ConfigData.h"
#include "PXPlayAttr.h"

namespace testsupport {

bool HeadlessBattle::PrepareCopy(int battleType, int copyId, int playerLevel)
{
    return m_map.SetInLevel(battleType, copyId, playerLevel, 0, 0) && m_map.StartPrepare();
}

CServerBaseCharacter* HeadlessBattle::CreateHero(int heroId, int side, int x, int y, const AttrDetail& attr,
                                                 const std::string& design)
{
    const CharBase* base = g_Config.GetCharBase(heroId);
    if (!base)
        return nullptr;
    PXPlayAttr hero;
    hero._HeroId = heroId;
    hero._AttrDetail = attr;
    auto* unit = static_cast<CServerBaseCharacter*>(
        m_map.CreateCharByData(*base, hero, NPoint(x, y), side, base->m_maxCombo));
    if (unit && !design.empty())
        unit->AddBehaviorTree(design);
    return unit;
}

} // namespace testsupport
