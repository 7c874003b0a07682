#include "InterfaceCharacterMgr.h"

InterfaceCharacterMgr::~InterfaceCharacterMgr() = default;

void InterfaceCharacterMgr::ChangerBtHeroAnger(int, int, bool) {}

void InterfaceCharacterMgr::DoClickHeroButton(int) {}

std::vector<uint32_t> InterfaceCharacterMgr::GetHeroListBySide(int)
{
    return {};
}

void InterfaceCharacterMgr::KillAllEnemy(int) {}

bool InterfaceCharacterMgr::GetWeakSide()
{
    return false;
}

bool InterfaceCharacterMgr::DoStartLinkSkillByUI(int)
{
    return false;
}

void InterfaceCharacterMgr::DoDealForceAttackClick(uint32_t) {}

const std::map<uint32_t, InterfaceBaseCharacter*>& InterfaceCharacterMgr::GetCharacterMap()
{
    static const std::map<uint32_t, InterfaceBaseCharacter*> kNone;
    return kNone;
}

InterfaceBaseCharacter* InterfaceCharacterMgr::FindPXGroupHeaderByID(uint32_t)
{
    return nullptr;
}

void InterfaceCharacterMgr::ChangeBtHeroState(int, int, bool) {}

void InterfaceCharacterMgr::RemoveForceAttackArray(uint32_t) {}

void InterfaceCharacterMgr::AddDisappearArray(uint32_t) {}

void InterfaceCharacterMgr::CalculateLinkSkill(int) {}
