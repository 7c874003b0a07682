#pragma once
// Fighter attributes as the configuration tables hold them: a 64-bit hit-point value and twelve
// 32-bit words, 56 bytes, zero by default. Words are counted from 0 with the hit points taking
// words 0 and 1; the battle turns one into its own fight-attribute record.

#include <cstdint>

struct BaseAttrDetail {
    int64_t m_hp = 0;               // words 0-1
    int32_t m_attack = 0;           // word 2
    int32_t m_word3 = 0;            // word 3, no table fills it
    int32_t m_defence = 0;          // word 4
    int32_t m_word5 = 0;            // word 5, no table fills it
    int32_t m_critRate = 0;         // word 6
    int32_t m_critResist = 0;       // word 7
    int32_t m_blockRate = 0;        // word 8
    int32_t m_blockIgnoreRate = 0;  // word 9
    int32_t m_damageRate = 0;       // word 10
    int32_t m_reductionRate = 0;    // word 11
    int32_t m_word12 = 0;           // word 12, filled by the public and world-boss tables
    int32_t m_angerSpeed = 0;       // word 13, no table fills it

    // 32-bit word n for n from 2 to 13 (the battle maps attributes by word number); 0 otherwise.
    int32_t Word(int n) const
    {
        switch (n) {
        case 2: return m_attack;
        case 3: return m_word3;
        case 4: return m_defence;
        case 5: return m_word5;
        case 6: return m_critRate;
        case 7: return m_critResist;
        case 8: return m_blockRate;
        case 9: return m_blockIgnoreRate;
        case 10: return m_damageRate;
        case 11: return m_reductionRate;
        case 12: return m_word12;
        case 13: return m_angerSpeed;
        default: return 0;
        }
    }

    bool operator==(const BaseAttrDetail& o) const
    {
        return m_hp == o.m_hp && m_attack == o.m_attack && m_word3 == o.m_word3 && m_defence == o.m_defence &&
               m_word5 == o.m_word5 && m_critRate == o.m_critRate && m_critResist == o.m_critResist &&
               m_blockRate == o.m_blockRate && m_blockIgnoreRate == o.m_blockIgnoreRate &&
               m_damageRate == o.m_damageRate && m_reductionRate == o.m_reductionRate && m_word12 == o.m_word12 &&
               m_angerSpeed == o.m_angerSpeed;
    }
};

static_assert(sizeof(BaseAttrDetail) == 56, "BaseAttrDetail is 56 bytes");
