#include "InterfaceCamera.h"

#include "ConstConfig.h"

InterfaceCamera::~InterfaceCamera() = default;

void InterfaceCamera::SetCameraFix(bool, int, int) {}

int InterfaceCamera::GetValidBattleLeft() const
{
    return m_validLeft + GCONST.OUTOFBATTLEWIDTH;
}

int InterfaceCamera::GetValidBattleRight() const
{
    return m_validRight - GCONST.OUTOFBATTLEWIDTH;
}
