#include "BattleLuck.h"

#include "BattleRandom.h"

#include <limits>

namespace {

// Totals are 32-bit; a sum past the range stays at its end instead of wrapping to the other sign.
int32_t SaturatingAdd(int32_t a, int32_t b)
{
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

} // namespace

void BattleLuck::AddLuckyOfSide(int side, int32_t value)
{
    CopySideAttr& own = m_sides[Index(side)];
    own.nLastLucky = value;
    own.nLucky = SaturatingAdd(own.nLucky, value);
    RecomputeBonus();
}

void BattleLuck::AddCopyLucky(int32_t value)
{
    m_sides[1].nLucky = SaturatingAdd(m_sides[1].nLucky, value);
}

void BattleLuck::RecomputeBonus()
{
    const int32_t left = m_sides[0].nLucky;
    const int32_t right = m_sides[1].nLucky;
    if (left == 0 || right == 0)
        return;
    // Equal totals count side 1 as the larger.
    const int larger = right < left ? 0 : 1;
    const int64_t big = m_sides[larger].nLucky;
    const int64_t small = m_sides[1 - larger].nLucky;
    // 64-bit: the 32-bit product overflows above about 21 million.
    const int64_t ratio = big * 100 / small;
    int64_t bonus = ratio > 199 ? 20 : (ratio - 100) / 5;
    // Only negative totals can push the ratio below 100; no side gets a negative chance.
    if (bonus < 0)
        bonus = 0;
    m_sides[larger].nLuckyPercent = int32_t(bonus);
    m_sides[1 - larger].nLuckyPercent = 0;
}

bool BattleLuck::IsMoreLucky(int side) const
{
    const int own = Index(side);
    return m_sides[own].nLucky > m_sides[1 - own].nLucky;
}

bool BattleLuck::CanLuckyHappen(int side, BattleRandom& random) const
{
    const int32_t bonus = m_sides[Index(side)].nLuckyPercent;
    if (bonus < 1)
        return false;
    return LuckyHappens(bonus, random.GetMapRand_0_1());
}

void BattleLuck::Reset()
{
    m_sides[0] = CopySideAttr();
    m_sides[1] = CopySideAttr();
}
