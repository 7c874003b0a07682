#pragma once
// The headless map's magic sprite manager: casts magic over the headless map; the shows'
// visuals are event timelines.

#include "InterfaceMagicSpriteMgr.h"

class CServerGameMap;

class CServerMagicSpriteMgr : public InterfaceMagicSpriteMgr {
public:
    explicit CServerMagicSpriteMgr(CServerGameMap* map) : m_map(map) {}
    CServerGameMap* GetServerGameMap() const { return m_map; }

private:
    CServerGameMap* m_map;
};
