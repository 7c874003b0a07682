#pragma once
// The headless map's magic manager: the flights and ends of the live shows, reaching the other
// managers through its map.

#include "InterfaceMagicManager.h"

class CServerGameMap;

class CServerMagicManager : public InterfaceMagicManager {
public:
    explicit CServerMagicManager(CServerGameMap* map) : m_map(map) {}
    InterfaceCharacterMgr* GetFitCharMgr() override;
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override;
    InterfaceGameMap* GetFitGameMap() override;

private:
    CServerGameMap* m_map;
};
