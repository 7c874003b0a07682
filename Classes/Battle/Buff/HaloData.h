#pragma once
// One passive area effect of a unit: the effect its passive skill spreads and the units that
// have been given it, up to the effect's capacity.

#include <cstdint>
#include <vector>

struct HaloData {
    uint32_t m_dwOwnerId = 0;
    int32_t m_nSkillId = 0;
    int32_t m_nEffectId = 0;
    int32_t m_nCapacity = 0;          // most units, from the effect row
    int32_t m_nCount = 0;             // units given the effect
    std::vector<uint32_t> m_vecIds;   // those units
};
