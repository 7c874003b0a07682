#pragma once
// An axis-aligned rectangle of the stand-in scene: origin and size in points, as floats.

namespace platform {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Rect() = default;
    Rect(float ax, float ay, float w, float h) : x(ax), y(ay), width(w), height(h) {}
};

} // namespace platform
