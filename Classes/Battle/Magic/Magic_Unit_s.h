#pragma once
// One visual unit of "magicfile.xml" that definition nodes name by id: its texture, frame count,
// package, alpha, kind, skeleton name and animation, and whose dress it wears. The two texts
// are kept whole, however long the file writes them.

#include <cstdint>
#include <string>

struct Magic_Unit_s {
    uint16_t unitId = 0;
    uint16_t tex = 0;
    uint16_t frames = 0;
    int32_t package = 0;
    uint8_t alpha = 0;
    uint16_t unityType = 0;
    std::string spineId;     // the skeleton the visual is made from
    std::string spineAction; // the animation it plays
    uint16_t dressType = 0;  // 1 the caster's dress, 2 the target's, else none
};
