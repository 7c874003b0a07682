#pragma once
// A unit's action record: what the unit is doing (idle, move, attack, hit, float ...), with the
// skill that action uses and the way the unit faces. Every unit keeps its current and its
// previous action.

#include <cstdint>

// The action numbers. A new action starts only over a lower number, except a hit (see the
// unit's CanDoAction); an action that ends leaves kNone, so that any action may follow.
namespace ActionNumber {
constexpr int32_t kNone = 0;
constexpr int32_t kIdle = 1;
constexpr int32_t kMove = 2;
constexpr int32_t kWin = 3;
constexpr int32_t kHit = 4;
constexpr int32_t kAttack = 5;
constexpr int32_t kComboFirst = 6; // combo attacks 1 to 5 are 6 to 10
constexpr int32_t kComboLast = 10;
constexpr int32_t kUltimate = 11;
constexpr int32_t kStunnedStand = 12;
constexpr int32_t kHitOther = 13; // a second hit, played as the hit
constexpr int32_t kRepel = 14;
constexpr int32_t kFloat = 15;

constexpr bool IsCombo(int32_t action) { return action >= kComboFirst && action <= kComboLast; }
// Plain attack, combo attacks and the ultimate skill.
constexpr bool IsAttack(int32_t action) { return action >= kAttack && action <= kUltimate; }
} // namespace ActionNumber

class SNewAction {
public:
    SNewAction() = default;
    SNewAction(const SNewAction&) = default;
    SNewAction& operator=(const SNewAction&) = default;
    virtual ~SNewAction();

    bool IsAttackAction() const { return ActionNumber::IsAttack(m_wAction); }
    bool IsMoveAction() const { return m_wAction == ActionNumber::kMove; }
    bool IsDirAction() const { return IsAttackAction() || IsMoveAction(); }

    uint16_t m_wAction = ActionNumber::kIdle;
    int32_t m_nSkillID = 0;
    uint8_t m_byDir = 0;      // 0 facing right (toward larger X), 1 facing left
    int32_t m_nParam[4] = {0, 0, 0, 0};
};
