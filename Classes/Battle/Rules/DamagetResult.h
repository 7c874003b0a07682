#pragma once
// The outcome of one hit or heal: the amount dealt (or healed), the hurt kind the presentation
// shows it by, whether the target's hit points went from above 0 to 0 or less, and whether it
// was a heal.

#include <cstdint>

struct DamagetResult {
    // Hurt kinds.
    static constexpr int32_t kHit = 200;
    static constexpr int32_t kDodged = 201;
    static constexpr int32_t kBlocked = 202;
    static constexpr int32_t kCritical = 203;
    static constexpr int32_t kEffectSkillHit = 204; // the attacker's effect skill, every link hit
    static constexpr int32_t kHeal = 207;
    static constexpr int32_t kBuffDotA = 312;       // periodic damage of effects 1001, 1002, 1003
    static constexpr int32_t kBuffDotB = 322;
    static constexpr int32_t kBuffDotC = 324;
    static constexpr int32_t kPlain = 0;            // damage a buff sends back or deals outright

    int32_t value = 0;
    int32_t code = kHit;
    bool killed = false;
    bool isCure = false;

    bool operator==(const DamagetResult& o) const
    {
        return value == o.value && code == o.code && killed == o.killed && isCure == o.isCure;
    }
    bool operator!=(const DamagetResult& o) const { return !(*this == o); }
};
