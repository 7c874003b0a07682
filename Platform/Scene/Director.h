#pragma once
// The stand-in director: owns the frame clock. The frame loop calls drawFrame once per drawn
// frame, which also drains the autorelease pool; code that times things in device frames reads
// getTotalFrames. Main thread only.

#include <cstdint>

namespace platform {

class Director {
public:
    static Director& getInstance();

    // Frames drawn since start.
    uint32_t getTotalFrames() const { return m_totalFrames; }
    // One drawn frame has passed: counts it and drains the autorelease pool.
    void drawFrame();

    // Back to the state at process start (tests).
    void reset() { m_totalFrames = 0; }

private:
    Director() = default;
    uint32_t m_totalFrames = 0;
};

} // namespace platform
