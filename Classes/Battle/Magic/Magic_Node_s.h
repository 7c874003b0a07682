#pragma once
// One node of a magic definition: the visual unit it shows, how it is placed, whether it flies
// and how it hits, linked to its parent, next sibling and first child. A definition's nodes are
// owned by its Magic_Root_s.

#include <cstdint>

struct Magic_Node_s {
    uint16_t unitIdx = 0;
    uint16_t cycle = 0;    // number of plays
    uint32_t attr = 0;     // show flag bits (MagicFlag)
    uint16_t speed = 1;    // play speed; 0 plays at MAGICDPLAYSPEED
    uint16_t flySpeed = 1; // pixels per frame
    uint16_t flightFrames = 1;
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    int32_t sound = 0;
    uint16_t turnBack = 0;
    bool follow = false;
    bool flyToFoot = false;
    bool noHitDamage = false;
    uint16_t scale = 0;
    bool hit = false;
    uint16_t hitFrame = 0;
    uint16_t hitFormula = 0;
    Magic_Node_s* parent = nullptr;
    Magic_Node_s* next = nullptr;  // next sibling
    Magic_Node_s* child = nullptr; // first child
};
