#pragma once
// The headless map's damage manager: the damage logic, reaching the other managers through
// its map.

#include "InterfaceDamageManager.h"

class CServerGameMap;

class CServerDamageManager : public InterfaceDamageManager {
public:
    explicit CServerDamageManager(CServerGameMap* map) : m_map(map) {}
    InterfaceCharacterMgr* GetFitCharMgr() override;
    InterfaceBuffManager* GetFitBuffMgr() override;
    InterfaceGameMap* GetFitGameMap() override;

private:
    CServerGameMap* m_map;
};
