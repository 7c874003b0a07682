#include "CServerCamera.h"

#include "CServerGameMap.h"
#include "ConstConfig.h"

void CServerCamera::SetCameraFix(bool fixed, int x, int y)
{
    if (!fixed)
        return;
    SetXY(x, y);
    SetValidRange(x - GCONST.CAMERAWIDTH / 2, x + GCONST.CAMERAWIDTH / 2, x);
}

InterfaceCharacterMgr* CServerCamera::GetFitCharMgr()
{
    return m_map ? m_map->GetFitCharMgr() : nullptr;
}

InterfaceGameMap* CServerCamera::GetFitGameMap()
{
    return m_map;
}
