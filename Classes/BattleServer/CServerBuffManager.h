#pragma once
// The headless map's buff manager: the buff logic, reaching the other managers through its map.

#include "InterfaceBuffManager.h"

class CServerGameMap;

class CServerBuffManager : public InterfaceBuffManager {
public:
    explicit CServerBuffManager(CServerGameMap* map) : m_map(map) {}
    InterfaceCharacterMgr* GetFitCharMgr() override;
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override;
    InterfaceDamageManager* GetDamageMgr() override;
    InterfaceGameMap* GetFitGameMap() override;

private:
    CServerGameMap* m_map;
};
