#pragma once
// A battle on the headless map over the real pieces: the copy's level and tiled map loaded by
// the map's own preparation, its level start, camera, managers, units and their event-timeline
// animators. Heroes are made by the map's own creation of a battle-input hero.

#include <cstdint>
#include <string>

#include "AttrDetail.h"
#include "CServerGameMap.h"

namespace testsupport {

class HeadlessBattle {
public:
    explicit HeadlessBattle(CServerGameMap& map) : m_map(map) {}

    // SetInLevel with the copy, then the map's preparation. False when either fails.
    bool PrepareCopy(int battleType, int copyId, int playerLevel);

    // A hero of the hero table on `side` at (x, y) with the battle input's attributes, made by
    // the map's creation of a battle-input hero (the table's combo count), then given the
    // behaviour design `design` (none when empty). Null for an unknown hero id.
    CServerBaseCharacter* CreateHero(int heroId, int side, int x, int y, const AttrDetail& attr,
                                     const std::string& design);


    CServerGameMap& map() { return m_map; }

private:
    CServerGameMap& m_map;
};

} // namespace testsupport
