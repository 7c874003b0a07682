#include "InterfaceCamera.h"

#include "ConstConfig.h"

InterfaceCamera::~InterfaceCamera() = default;

void InterfaceCamera::SetCameraFix(bool, int, int) {}

int32_t InterfaceCamera::GetValidBattleLeft() const
{
    return m_nValidLeft + GCONST.OUTOFBATTLEWIDTH;
}

int32_t InterfaceCamera::GetValidBattleRight() const
{
    return m_nValidRight - GCONST.OUTOFBATTLEWIDTH;
}
