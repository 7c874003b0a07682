#include "CServerBuffManager.h"

#include "CServerGameMap.h"

InterfaceCharacterMgr* CServerBuffManager::GetFitCharMgr()
{
    return m_map ? m_map->GetFitCharMgr() : nullptr;
}

InterfaceMagicSpriteMgr* CServerBuffManager::GetFitMagicSpriteMgr()
{
    return m_map ? m_map->GetFitMagicSpriteMgr() : nullptr;
}

InterfaceDamageManager* CServerBuffManager::GetDamageMgr()
{
    return m_map ? m_map->GetDamageMgr() : nullptr;
}

InterfaceGameMap* CServerBuffManager::GetFitGameMap()
{
    return m_map;
}
