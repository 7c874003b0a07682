#pragma once
// The luck of the two sides of a battle. Each side's running total turns into a bonus percent
// (0 to 20) for the side with more luck, which is the chance of that side's lucky events.
// The battle map owns one next to its random stream and forwards its luck operations to it.

#include <cstdint>

class BattleRandom;

// One side's luck record.
struct CopySideAttr {
    int32_t nLucky = 0;        // running total
    int32_t nLuckyPercent = 0; // bonus percent, 0 to 20
    int32_t nLastLucky = 0;    // the value added last by AddLuckyOfSide
};

class BattleLuck {
public:
    // Any non-zero side means side 1. Adds value to the side's total and, when both totals are
    // non-zero, gives the larger side its bonus and the other side none.
    void AddLuckyOfSide(int side, int32_t value);
    // The copy's own luck joins side 1's total; the bonuses stay as they are until the next
    // AddLuckyOfSide.
    void AddCopyLucky(int32_t value);

    // True when the side's total is greater than the other side's.
    bool IsMoreLucky(int side) const;
    // Whether a lucky event of the side happens now. Draws one word from the stream, except for
    // a side without a bonus, which never draws.
    bool CanLuckyHappen(int side, BattleRandom& random) const;
    // The decision CanLuckyHappen makes for a bonus and a draw r in [0, 1).
    static bool LuckyHappens(int32_t bonus, float r) { return float(bonus) > r * 100.0f; }

    const CopySideAttr& GetCopySideAttr(int side) const { return m_sides[Index(side)]; }

    // Totals, bonuses and last-added values back to 0 (at level end).
    void Reset();

private:
    static int Index(int side) { return side != 0 ? 1 : 0; }
    void RecomputeBonus();

    CopySideAttr m_sides[2];
};
