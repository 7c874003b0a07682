#pragma once
// A unit's action record: what the unit is doing (idle, move, attack, hit, float ...), with the
// skill that action uses and the way the unit faces. Every unit keeps its current and its
// previous action.

#include <cstdint>

class SNewAction {
public:
    SNewAction() = default;
    SNewAction(const SNewAction&) = default;
    SNewAction& operator=(const SNewAction&) = default;
    virtual ~SNewAction();

    // Attacks: plain attack 5, combo attacks 6 to 10, ultimate 11.
    bool IsAttackAction() const { return m_wAction >= 5 && m_wAction <= 11; }
    bool IsMoveAction() const { return m_wAction == 2; }
    bool IsDirAction() const { return IsAttackAction() || IsMoveAction(); }

    uint16_t m_wAction = 1;   // 0 none (the action ended), 1 idle, 2 move, ... 15 float
    int32_t m_nSkillID = 0;
    uint8_t m_byDir = 0;      // 0 facing right (toward larger X), 1 facing left
    int32_t m_nParam[4] = {0, 0, 0, 0};
};
