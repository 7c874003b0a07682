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
