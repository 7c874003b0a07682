#pragma once
// The status colours of one unit: a 64-bit mask of the colours that hold, each counted, so that
// two effects of the same colour need two removals before the colour ends.

#include <cstdint>
#include <utility>
#include <vector>

class CServerBodyColorData {
public:
    // True when every given bit is in the mask.
    bool HasColor(uint64_t colors) const { return (m_mask & colors) == colors; }
    // Raises the colour's count; true only when it went from 0 to 1 (the bits were set then).
    bool AddColor(uint64_t color);
    // Lowers the colour's count; true only when it went from 1 to 0 (the bits were cleared
    // then). False for a colour never added; a count at 0 stays 0.
    bool RemoveColor(uint64_t color);
    uint64_t GetMask() const { return m_mask; }

private:
    uint64_t m_mask = 0;
    std::vector<std::pair<uint64_t, uint8_t>> m_counts;  // (colour, count), in adding order
};
