#pragma once
// A map point of two 32-bit integers: block offsets, formation and hero start positions.

#include <cstdint>

struct NPoint {
    int32_t x = 0;
    int32_t y = 0;

    NPoint() = default;
    NPoint(int32_t px, int32_t py) : x(px), y(py) {}

    bool operator==(const NPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const NPoint& o) const { return !(*this == o); }

    static const NPoint ZERO;
};

inline const NPoint NPoint::ZERO{};
