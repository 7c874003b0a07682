#pragma once
// One lane cross line of a battle map, from end A to end B in map pixels (y up). A is the end
// with the smaller y. The two range lines at the map's left and right edges carry the range flag.

#include "NPoint.h"

#include <cstdint>

struct RoadLineNode {
    int id = 0;
    NPoint a{};
    NPoint b{};
    uint8_t range = 0; // 1 for the two range lines

    bool operator<(const RoadLineNode& other) const { return id < other.id; }
};
