#pragma once
// An integer width and height (the visible window size, layout sizes).

#include <cstdint>

class NSize {
public:
    int width = 0;
    int height = 0;

    NSize() = default;
    NSize(int w, int h) : width(w), height(h) {}

    NSize operator+(const NSize& o) const { return NSize(wrap(int64_t(width) + o.width), wrap(int64_t(height) + o.height)); }
    NSize operator-(const NSize& o) const { return NSize(wrap(int64_t(width) - o.width), wrap(int64_t(height) - o.height)); }
    NSize operator*(int a) const { return NSize(wrap(int64_t(width) * a), wrap(int64_t(height) * a)); }
    // Truncates toward zero; division by 0 gives an unchanged copy.
    NSize operator/(int a) const
    {
        if (a == 0)
            return *this;
        return NSize(wrap(int64_t(width) / a), wrap(int64_t(height) / a));
    }

    void setSize(int w, int h)
    {
        width = w;
        height = h;
    }
    bool equals(const NSize& o) const { return width == o.width && height == o.height; }

private:
    // Out-of-range results wrap as 32-bit arithmetic would, without signed overflow.
    static int wrap(int64_t v) { return int(int32_t(uint32_t(uint64_t(v)))); }
};

// The visible window size in whole pixels, set once at launch. Main thread.
extern NSize g_WndSize;
