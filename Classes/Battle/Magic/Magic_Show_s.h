#pragma once
// One live piece of a cast magic: its definition node, placement, flight, play counters and its
// visual, linked into the magic sprite manager's live list. Taken from the map's "Magic_Show_s"
// pool; destroying it deletes its visual.

#include <cstdint>

#include "NPoint.h"

class InterfaceBaseMagicSprite;
class InterfaceCharacterMgr;
struct Magic_Node_s;
struct Magic_Ref_s;
struct Magic_Unit_s;

struct Magic_Show_s {
    Magic_Show_s() = default;
    ~Magic_Show_s();
    Magic_Show_s(const Magic_Show_s&) = delete;
    Magic_Show_s& operator=(const Magic_Show_s&) = delete;

    // Forwarded to the visual when there is one.
    void SetVisible(bool visible);
    // The unit with that id leaves the cast's combo targets: its entry, when its count is 1,
    // is cleared.
    void RemoveFromComboTarget(uint32_t id);

    Magic_Node_s* node = nullptr;
    Magic_Ref_s* reference = nullptr;
    Magic_Unit_s* unit = nullptr;
    InterfaceBaseMagicSprite* visual = nullptr; // owned
    InterfaceCharacterMgr* charMgr = nullptr;
    uint32_t flags = 0; // the node's flags or'ed with the cast's
    bool follow = false;
    bool flyToFoot = false;
    bool noHitDamage = false;
    NPoint moveOffset;
    int32_t frameEnd = 0; // life limit in frames, 0 = none
    int32_t frames = 0;
    int32_t rotation = 0;
    int32_t speed = 0;
    int32_t flySpeed = 1;
    int16_t cycle = 0;
    int32_t flightFrames = 1;
    int16_t completedPlays = 0;
    uint8_t alpha = 0;
    bool flipped = false;
    bool needFinish = false;
    bool fixedFacing = false;
    bool deleteLater = false;
    uint32_t deleteFrame = 0;
    NPoint positionOffset;
    int32_t sound = 0;
    int16_t scale = 0;
    int32_t frameCounter = 0;
    float curveA = 0.0f;
    float curveB = 0.0f;
    float curveC = 0.0f;
    bool logicFinish = false;
    NPoint lastPosition;
    Magic_Show_s* prev = nullptr;
    Magic_Show_s* next = nullptr;
};
