#include "CServerCharacterSpriteMgr.h"

#include "CServerCharAnimator.h"
#include "InterfaceBaseCharacter.h"

InterfaceCharAnimator* CServerCharacterSpriteMgr::CreateHumanAnimator(InterfaceBaseCharacter* unit, float)
{
    return unit ? CServerCharAnimator::CreateWithName(unit->GetModelName(), unit) : nullptr;
}

InterfaceCharAnimator* CServerCharacterSpriteMgr::CreateMoundAnimator(InterfaceBaseCharacter* unit, float)
{
    return unit ? CServerCharAnimator::CreateWithName(unit->GetModelName(), unit) : nullptr;
}
