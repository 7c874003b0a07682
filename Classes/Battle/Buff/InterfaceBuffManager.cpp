#include "InterfaceBuffManager.h"

InterfaceBuffManager::~InterfaceBuffManager() = default;

bool InterfaceBuffManager::DealReturnLife(InterfaceBaseCharacter*, int64_t&)
{
    return false;
}

void InterfaceBuffManager::CalZhanHunOnHeroDead(InterfaceBaseCharacter*) {}

void InterfaceBuffManager::DealOnHeroDead(InterfaceBaseCharacter*) {}

void InterfaceBuffManager::RemoveCharBuff(uint32_t) {}

int32_t InterfaceBuffManager::GetLastDisorderBuff(InterfaceBaseCharacter*)
{
    return 0;
}

int64_t InterfaceBuffManager::DealReCalDamage(uint32_t, uint32_t, int64_t damage)
{
    return damage;
}

int64_t InterfaceBuffManager::DealAdjustDamage(uint32_t, int64_t damage)
{
    return damage;
}
