#pragma once
// The 48-bit linear congruential generator of the platform's lrand48 (same multiplier, increment
// and default seed), as an object: each owner has its own, so the drawn jitter of magic never
// touches shared process state or the battle's random stream.

#include <cstdint>

class MagicJitterRandom {
public:
    // The state srand48 would leave for this seed.
    void Seed(uint32_t seed) { m_state = (uint64_t(seed) << 16) | 0x330E; }
    // The state itself (low 48 bits), for tests that fix a draw.
    void SetState(uint64_t state) { m_state = state & kMask; }
    // Like lrand48: the next value in [0, 2^31).
    int32_t Next()
    {
        m_state = (m_state * 0x5DEECE66Dull + 0xB) & kMask;
        return static_cast<int32_t>(m_state >> 17);
    }
    // Next() / 2^31, in [0, 1).
    double NextUnit() { return Next() / 2147483648.0; }

private:
    static constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;
    uint64_t m_state = 0x1234ABCD330Eull;
};
