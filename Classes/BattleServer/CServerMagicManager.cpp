#include "CServerMagicManager.h"

#include "CServerGameMap.h"

InterfaceCharacterMgr* CServerMagicManager::GetFitCharMgr()
{
    return m_map ? m_map->GetFitCharMgr() : nullptr;
}

InterfaceMagicSpriteMgr* CServerMagicManager::GetFitMagicSpriteMgr()
{
    return m_map ? m_map->GetFitMagicSpriteMgr() : nullptr;
}

InterfaceGameMap* CServerMagicManager::GetFitGameMap()
{
    return m_map;
}
