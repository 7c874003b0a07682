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
