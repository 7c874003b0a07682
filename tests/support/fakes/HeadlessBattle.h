#pragma once
// A battle on the headless map over the real pieces: the copy's level and tiled map loaded by
// the map's own preparation, its level start, camera, managers, units and their event-timeline
// animators. Two pieces are still stood in for here, each as thin as its contract allows: the
// creation of a hero from its records (what the unit-creation rules do) and the headless
// runner's loop (one repetition of its step at speed 1).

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

    // A hero of the hero table on `side` at (x, y) with the battle input's attributes, made the
    // way the creation rules make one: the headless manager's CreatePXHuman (unit, cell list,
    // animator), then the record fields, lane, hero set, cell occupancy and fight record, and
    // the behaviour design `design` (none when empty). Null for an unknown hero id.
    CServerBaseCharacter* CreateHero(int heroId, int side, int x, int y, const AttrDetail& attr,
                                     const std::string& design);

    // One repetition of the headless runner's step at speed 1: super and logic frame +1; when
    // the level has started and outside a pause: the camera's valid
    // range from its clamped centre, the level frame, then the camera, the map, the character
    // manager, the buffs and the magic. True once the logic level end is set.
    bool Step();

    CServerGameMap& map() { return m_map; }

private:
    void PrepareCameraRange();

    CServerGameMap& m_map;
};

} // namespace testsupport
