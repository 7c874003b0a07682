#include "AttrDetail.h"
#include "BaseAttrDetail.h"

#include <gtest/gtest.h>

namespace {

TEST(AttrDetailTest, ResetLeavesOnlyTheAngerMaximum)
{
    AttrDetail a;
    EXPECT_EQ(a.nAnger, 1000);
    for (int i = 0; i < AttrDetail::kSlotCount; ++i)
        EXPECT_EQ(*a.Slot(i), i == 1 ? 1000 : 0) << i;
    a._xLife = 5;
    a.nArmyLevel = 3;
    a.nAnger = 7;
    a.Clear();
    EXPECT_EQ(a, AttrDetail());
    EXPECT_EQ(a.Slot(-1), nullptr);
    EXPECT_EQ(a.Slot(20), nullptr);
}

TEST(AttrDetailTest, BuiltFromAConfigurationRowByWordNumber)
{
    BaseAttrDetail base;
    base.m_hp = 5000000000LL;
    base.m_attack = 2;           // word 2
    base.m_word3 = 3;            // unused
    base.m_defence = 4;          // word 4
    base.m_word5 = 5;            // unused
    base.m_critRate = 6;         // word 6
    base.m_critResist = 7;       // word 7
    base.m_blockRate = 8;        // word 8
    base.m_blockIgnoreRate = 9;  // word 9
    base.m_damageRate = 10;      // word 10
    base.m_reductionRate = 11;   // word 11
    base.m_word12 = 12;          // unused
    base.m_angerSpeed = 13;      // word 13
    AttrDetail a(base);
    EXPECT_EQ(a._xLife, 5000000000LL);
    EXPECT_EQ(a._xCurLife, 5000000000LL);
    // slot -> the word it takes (0 for slots that take none; slot 1 is the anger maximum)
    const int expected[AttrDetail::kSlotCount] = {0, 1000, 0, 2, 4, 10, 11, 0, 8, 9, 6, 7, 0, 0, 0, 0, 0, 0, 0, 13};
    for (int i = 0; i < AttrDetail::kSlotCount; ++i)
        EXPECT_EQ(*a.Slot(i), expected[i]) << "slot " << i;
    EXPECT_EQ(a.nArmyStar + a.nArmyType + a.nArmyLevel, 0);
}

TEST(AttrDetailTest, SumsAndDifferencesCarryAcrossThirtyTwoBits)
{
    AttrDetail a;
    a._xLife = 0xFFFFFFFFLL;
    a._xCurLife = -1;
    a.nAttack = 10;
    a.nAngerSpeed = 4;
    a.nArmyType = 2;
    AttrDetail b;
    b._xLife = 1;
    b._xCurLife = 0x100000000LL;
    b.nAttack = -3;
    b.nAngerSpeed = 1;
    b.nArmyType = 5;
    AttrDetail sum = a;
    sum += b;
    EXPECT_EQ(sum._xLife, 0x100000000LL);
    EXPECT_EQ(sum._xCurLife, 0xFFFFFFFFLL);
    EXPECT_EQ(sum.nAnger, 2000);
    EXPECT_EQ(sum.nAttack, 7);
    EXPECT_EQ(sum.nAngerSpeed, 5);
    EXPECT_EQ(sum.nArmyType, 7);
    sum -= b;
    EXPECT_EQ(sum, a);

    // Outside data can push a sum past the limits; it wraps instead of being undefined.
    AttrDetail big;
    big._xLife = INT64_MAX;
    big.nAttack = INT32_MAX;
    AttrDetail one;
    one._xLife = 1;
    one.nAttack = 1;
    big += one;
    EXPECT_EQ(big._xLife, INT64_MIN);
    EXPECT_EQ(big.nAttack, INT32_MIN);
}

TEST(AttrDetailTest, AttributeKindsNameTheirSlots)
{
    const int slotOfKind[] = {-1, -1, 3, 4, 10, 11, 8, 9, 5, 6, 16, 17, 18, 14, 13, -1};
    for (int kind = 0; kind <= 15; ++kind)
        EXPECT_EQ(AttrDetail::SlotOfKind(kind), slotOfKind[kind]) << kind;
    AttrDetail a;
    EXPECT_TRUE(a.SetByKind(1, 6000000000LL));
    EXPECT_EQ(a._xLife, 6000000000LL);
    EXPECT_EQ(a._xCurLife, 0);
    EXPECT_TRUE(a.SetByKind(14, 77));
    EXPECT_EQ(a.nCritstrength, 77);
    EXPECT_TRUE(a.SetByKind(2, 1LL << 40));
    EXPECT_EQ(a.nAttack, INT32_MAX);
    EXPECT_FALSE(a.SetByKind(15, 1));
    EXPECT_EQ(a.GetByKind(1), 6000000000LL);
    EXPECT_EQ(a.GetByKind(14), 77);
    EXPECT_EQ(a.GetByKind(0), 0);
}

} // namespace
