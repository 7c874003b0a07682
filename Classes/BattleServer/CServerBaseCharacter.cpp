#include "CServerBaseCharacter.h"

#include "CServerGameMap.h"

InterfaceGameMap* CServerBaseCharacter::GetFitGameMap()
{
    return m_map;
}

void CServerBaseCharacter::MoveCharToHeiPing()
{
    if (InterfaceCharacterMgr* charMgr = GetCharMgr())
        charMgr->MoveCharToHeiPing(this);
}

void CServerBaseCharacter::SetPtrServerGameMap(CServerGameMap* map)
{
    if (map == nullptr)
        return;
    m_map = map;
    SetStepMap(map);
    SetManagers(map->GetFitCharMgr(), map->GetFitMagicSpriteMgr(), map->GetFitBuffMgr(), map->GetFitCamera(),
                map->GetDamageMgr());
}
