#pragma once
// The fight attributes of one unit: two 64-bit hit-point values, twenty 32-bit slots and the
// three troop numbers. The unit of fight attributes across the battle (battle input, damage
// records, formation and troop attributes); a plain value, copied whole. Fields carry the names
// under which the battle input XML writes them.

#include <cstdint>

struct BaseAttrDetail;

struct AttrDetail {
    static const int kSlotCount = 20;
    static const int kDefaultAngerMax = 1000;

    AttrDetail() = default;
    // From a configuration row: attack, defence, the rates and the anger speed by word number.
    explicit AttrDetail(const BaseAttrDetail& base);

    // Everything 0 except the anger maximum.
    void Clear() { *this = AttrDetail(); }

    // Field by field over the hit points, all twenty slots and the troop numbers. Sums wrap
    // like the hardware's instead of being undefined when outside data makes them overflow.
    AttrDetail& operator+=(const AttrDetail& other);
    AttrDetail& operator-=(const AttrDetail& other);
    bool operator==(const AttrDetail& other) const;
    bool operator!=(const AttrDetail& other) const { return !(*this == other); }

    // Slot 0 to 19; null for any other index.
    int32_t* Slot(int index);
    const int32_t* Slot(int index) const;

    // Numbered attribute kinds of battle-wide buffs and level bonuses: 1 hit points (64-bit),
    // 2 attack, 3 defence, 4 critical rate, 5 critical resistance, 6 block rate, 7 block-ignoring
    // rate, 8 damage rate, 9 damage reduction rate, 10 luck, 11 final damage increase, 12 final
    // damage decrease, 13 healing bonus, 14 critical strength. The slot of kinds 2 to 14, else -1.
    static int SlotOfKind(int kind);
    // The attribute a kind names; 0 for kinds that name nothing.
    int64_t GetByKind(int kind) const;
    // Sets the attribute a kind names (a slot takes the value clamped to 32 bits); false for
    // kinds that name nothing.
    bool SetByKind(int kind, int64_t value);

    int64_t _xLife = 0;    // maximum hit points
    int64_t _xCurLife = 0; // current hit points
    int32_t nFightPower = 0;                // slot 0, kept, not used in damage
    int32_t nAnger = kDefaultAngerMax;      // slot 1, anger maximum
    int32_t nCurAnger = 0;                  // slot 2
    int32_t nAttack = 0;                    // slot 3
    int32_t nDefense = 0;                   // slot 4
    int32_t nDamageRate = 0;                // slot 5
    int32_t nReductionRate = 0;             // slot 6
    int32_t nMissRate = 0;                  // slot 7, dodge
    int32_t nBlockRate = 0;                 // slot 8
    int32_t nBreakArmRate = 0;              // slot 9, block-ignoring
    int32_t nCritRate = 0;                  // slot 10
    int32_t nAnticritRate = 0;              // slot 11
    int32_t nBlockstrength = 0;             // slot 12
    int32_t nCritstrength = 0;              // slot 13
    int32_t nCureAdd = 0;                   // slot 14, healing bonus
    int32_t nCureReduce = 0;                // slot 15
    int32_t nLucky = 0;                     // slot 16
    int32_t nDamageAddition = 0;            // slot 17, final damage increase
    int32_t nDamageReduction = 0;           // slot 18, final damage decrease
    int32_t nAngerSpeed = 0;                // slot 19, not carried by the battle input XML
    int32_t nArmyStar = 0;
    int32_t nArmyType = 0;
    int32_t nArmyLevel = 0;
};
