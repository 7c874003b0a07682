#include "InterfaceCamera.h"

#include "ConstConfig.h"

InterfaceCamera::~InterfaceCamera() = default;

int32_t InterfaceCamera::GetValidBattleLeft() const
{
    return m_nValidLeft + GCONST.OUTOFBATTLEWIDTH;
}

int32_t InterfaceCamera::GetValidBattleRight() const
{
    return m_nValidRight - GCONST.OUTOFBATTLEWIDTH;
}
