#pragma once
// Casts magic from its definitions: one reference record per cast and one show per live piece,
// both from the map's pools. This declares the operations the map calls.

#include <cstdint>

struct NPoint;
struct Magic_Show_s;

class InterfaceMagicSpriteMgr {
public:
    virtual ~InterfaceMagicSpriteMgr();

    // Casts magic `magicId`; returns its first show, or null when nothing could be shown. The
    // three unnamed integers are carried for callers and read by nobody. Virtual so that a map can
    // be driven before magic definitions are loaded; the default casts nothing.
    virtual Magic_Show_s* CreateMagic(int magicId, uint32_t flags, int, uint32_t ownerId,
                                      uint32_t targetId, int skillId, int, const NPoint& startPoint,
                                      const NPoint& targetPoint, int, int offsetX, int offsetY,
                                      int side);
    // The live show made with that id, or null. The default knows no live show.
    virtual Magic_Show_s* FindMagicByCreatedID(int id);

    // Cast ids: a level start makes 3000 the next id and 65000 the next throw-away id (those
    // count down, so the two never meet).
    void ResetAutoID()
    {
        m_autoId = 3000;
        m_uselessId = 65000;
    }
    int GetAutoID() { return m_autoId++; }
    int GetUselessID() { return m_uselessId--; }

protected:
    int m_autoId = 0;
    int m_uselessId = 65000;
};
