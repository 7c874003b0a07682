#include "CServerBodyColorData.h"

bool CServerBodyColorData::AddColor(uint64_t color) {
    for (auto& entry : m_counts) {
        if (entry.first != color) continue;
        if (entry.second > 0) {
            if (entry.second < UINT8_MAX) ++entry.second;
            return false;
        }
        entry.second = 1;
        m_mask |= color;
        return true;
    }
    m_counts.emplace_back(color, 1);
    m_mask |= color;
    return true;
}

bool CServerBodyColorData::RemoveColor(uint64_t color) {
    for (auto& entry : m_counts) {
        if (entry.first != color) continue;
        if (entry.second == 0) return false;
        if (--entry.second > 0) return false;
        m_mask &= ~color;
        return true;
    }
    return false;
}
