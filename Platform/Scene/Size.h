#pragma once
// A width and height in points, as floats.

namespace platform {

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& other) const { return width == other.width && height == other.height; }
};

} // namespace platform
