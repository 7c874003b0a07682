#pragma once
// The status-colour bits the unit logic tests: each effect of ids 1001 to 1065 sets one bit of a
// unit's 64-bit colour mask while it holds.

#include <cstdint>

namespace CharacterColorBits {
constexpr uint64_t kStunA = 1;
constexpr uint64_t kStunB = 2;
constexpr uint64_t kFrozen = 16;
constexpr uint64_t kImmuneDebuff = 64;
constexpr uint64_t kNoUltimate = 128;              // the ultimate may not start
constexpr uint64_t kDamageImmune = 1ull << 8;
constexpr uint64_t kDisorderA = 1ull << 9;
constexpr uint64_t kDisorderB = 1ull << 10;
constexpr uint64_t kReduceShieldA = 1ull << 11;
constexpr uint64_t kReduceShieldB = 1ull << 13;
constexpr uint64_t kReturnDamage = 1ull << 14;      // hits are partly sent back (effect 1028)
constexpr uint64_t kReCalDamageA = 1ull << 15;      // the buffs recompute the holder's damage
constexpr uint64_t kCrazyEye = 1ull << 16;          // hit-point changes go to the buff manager
constexpr uint64_t kReCalDamageB = 1ull << 17;
constexpr uint64_t kReduceShieldC = 1ull << 23;
constexpr uint64_t kTaunted = 1ull << 24;
constexpr uint64_t kFightsUnitsOnly = 1ull << 25;   // may not hit buildings
constexpr uint64_t kInvincible = 1ull << 27;
constexpr uint64_t kHidden = 1ull << 28;            // also invincible
constexpr uint64_t kLeachAnger = 1ull << 31;        // anger at each action start (effect 1060)
constexpr uint64_t kAngerOnHited = 1ull << 32;      // anger when hit (effect 1061)
constexpr uint64_t kAngerOnDead = 1ull << 33;       // anger to the side on death (effect 1062)
constexpr uint64_t kSoulCombo = 1ull << 34;
constexpr uint64_t kStunBit35 = 1ull << 35;
} // namespace CharacterColorBits
