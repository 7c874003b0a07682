#include "HeadlessBattle.h"

#include "ConfigData.h"
#include "ConstConfig.h"

namespace testsupport {

bool HeadlessBattle::PrepareCopy(int battleType, int copyId, int playerLevel)
{
    return m_map.SetInLevel(battleType, copyId, playerLevel, 0, 0) && m_map.StartPrepare();
}

CServerBaseCharacter* HeadlessBattle::CreateHero(int heroId, int side, int x, int y, const AttrDetail& attr,
                                                 const std::string& design)
{
    const CharBase* base = g_Config.GetCharBase(heroId);
    CServerCharacterMgr* charMgr = m_map.GetServerCharMgr();
    if (!base || !charMgr)
        return nullptr;
    const uint32_t id = static_cast<uint32_t>(charMgr->GetAutoID());
    auto* unit = static_cast<CServerBaseCharacter*>(
        charMgr->CreatePXHuman(id, base->m_modelName, heroId, 10000, x, y, 1, false, 0));
    if (!unit)
        return nullptr;
    unit->SetSide(side);
    unit->SetOriginalSide(side);
    unit->SetBeHero(true);
    unit->SetMelee(base->IsMelee());
    unit->SetSearchRange(base->m_searchMode, base->m_alertRange, base->m_searchRadius, base->m_searchWidth,
                         base->m_searchHeight);
    unit->SetAttackSkill(base->m_attackSkill, 1);
    unit->SetComboSkill(base->m_comboSkill, 1);
    unit->SetEffectSkill(base->m_effectSkill, 1);
    unit->SetJob(base->m_job);
    unit->SetGender(base->m_gender);
    unit->SetCamp(base->m_camp);
    unit->SetAntiBuffFlag(base->m_antiBuffFlags);
    unit->SetSkillSpeakSound(base->m_speakSound);
    unit->SetActionSpeed(base->m_maxCombo, base->m_comboSpeeds);
    if (GCONST.CURRENTFRAMEPERSECOND > 0)
        unit->SetMoveSpeed(base->m_moveSpeed / GCONST.CURRENTFRAMEPERSECOND);
    const int lane = m_map.GetCloseRoadLine(side, NPoint(x, y));
    unit->SetPosLine(lane);
    unit->SetOriginalPosLine(lane);
    unit->SetHpMax(attr._xLife);
    unit->SetHp(attr._xLife);
    if (side == 1) {
        unit->SetFacing(1);
        unit->SetBodyFlipX(true);
    }
    m_map.GetDamageMgr()->AddChar(unit->GetID(), attr);
    charMgr->AddHeroArray(unit->GetID());
    charMgr->AddToNewBlock(true, false, side, unit->GetRealBlockX(), unit->GetRealBlockY(), 1);
    if (!design.empty())
        unit->AddBehaviorTree(design);
    return unit;
}

} // namespace testsupport
