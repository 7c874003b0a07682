#pragma once
// A 2D vector of the stand-in scene: positions and directions in points, as floats.

#include <cmath>

namespace platform {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    Vec2() = default;
    Vec2(float ax, float ay) : x(ax), y(ay) {}

    float length() const { return std::sqrt(x * x + y * y); }
};

} // namespace platform
