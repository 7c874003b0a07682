#pragma once
// The headless map's buff manager: the buff logic over the headless map.

#include "InterfaceBuffManager.h"

class CServerGameMap;

class CServerBuffManager : public InterfaceBuffManager {
public:
    explicit CServerBuffManager(CServerGameMap* map) : m_map(map) {}
    CServerGameMap* GetServerGameMap() const { return m_map; }

private:
    CServerGameMap* m_map;
};
