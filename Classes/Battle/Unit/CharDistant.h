#pragma once
// A unit with its squared distance to a caster: what the distance rules of a skill's target
// choice sort.

#include <cstdint>

class InterfaceBaseCharacter;

struct CharDistant {
    int32_t distance = 0;   // squared pixels
    InterfaceBaseCharacter* unit = nullptr;
};
