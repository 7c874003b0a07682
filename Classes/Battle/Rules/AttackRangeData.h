#pragma once
// The area a skill or effect reaches around its caster, as its table row gives it: kind 1 is a
// square of half size, kind 2 a box of half width by half height, any other kind is unbounded.

#include <cstdint>

struct SkillBase;
struct EffectBase;

struct AttackRangeData {
    // Range kinds: a square of half size, or a rectangle of half width and half height.
    static constexpr int32_t kSquare = 1;
    static constexpr int32_t kRectangle = 2;

    int32_t kind = 0;
    int32_t extra = 0;       // carried by the row, read by nobody
    int32_t halfSize = 0;
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;

    // A row whose three extents are all 0 sets no limit.
    bool HasExtent() const { return halfSize != 0 || halfWidth != 0 || halfHeight != 0; }

    // The table rows keep the range as (count, first, first, first, second).
    static AttackRangeData FromSkill(const SkillBase& skill);
    static AttackRangeData FromEffect(const EffectBase& effect);
};
