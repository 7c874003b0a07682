#include "CServerDamageManager.h"

#include "CServerGameMap.h"

InterfaceCharacterMgr* CServerDamageManager::GetFitCharMgr()
{
    return m_map ? m_map->GetFitCharMgr() : nullptr;
}

InterfaceBuffManager* CServerDamageManager::GetFitBuffMgr()
{
    return m_map ? m_map->GetFitBuffMgr() : nullptr;
}

InterfaceGameMap* CServerDamageManager::GetFitGameMap()
{
    return m_map;
}
