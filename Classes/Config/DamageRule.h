#pragma once
// The four signed 64-bit terms of a damage or cure rule, as skill, effect and war-soul rows
// carry them. Buff records reuse the terms as counters.

#include <cstdint>

struct DamageRule {
    int64_t flat = 0;       // fixed amount added to the result
    int64_t percent = 0;    // share of the attack (heals) or multiplier of the attack-versus-defence base (damage)
    int64_t hpPercent = 0;  // share of the target's maximum hit points
    int64_t refPercent = 0; // share of a reference amount the caller passes

    DamageRule& operator+=(const DamageRule& o)
    {
        flat += o.flat;
        percent += o.percent;
        hpPercent += o.hpPercent;
        refPercent += o.refPercent;
        return *this;
    }
    DamageRule& operator*=(int factor)
    {
        flat *= factor;
        percent *= factor;
        hpPercent *= factor;
        refPercent *= factor;
        return *this;
    }
    bool operator==(const DamageRule& o) const
    {
        return flat == o.flat && percent == o.percent && hpPercent == o.hpPercent && refPercent == o.refPercent;
    }
    bool operator!=(const DamageRule& o) const { return !(*this == o); }

    // Term k of a rule text (1 flat, 2 percent, 3 hit-point percent, 4 reference percent);
    // other keys are ignored.
    void SetTerm(int key, int64_t value)
    {
        switch (key) {
        case 1: flat = value; break;
        case 2: percent = value; break;
        case 3: hpPercent = value; break;
        case 4: refPercent = value; break;
        default: break;
        }
    }
};
