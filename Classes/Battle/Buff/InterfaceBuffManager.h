#pragma once
// Adds, stacks, times and applies the buffs of the units of one battle map.

#include <cstdint>

class InterfaceBaseCharacter;
struct DamagetResult;

// The effect types that disorder a unit (its decisions follow the effect, not its tree).
namespace DisorderEffect {
constexpr int32_t kChaos = 1014;
constexpr int32_t kFear = 1015;
constexpr int32_t kTaunt = 1035;
} // namespace DisorderEffect

class InterfaceBuffManager {
public:
    virtual ~InterfaceBuffManager();

    // Operations a dying or disordered unit calls; each default is the answer of a unit without
    // buffs.
    // True when a buff brings the unit back to life; the hit points to return with are written.
    virtual bool DealReturnLife(InterfaceBaseCharacter* unit, int64_t& reliveHp);
    // Settles the soul effects of a hero that stays dead.
    virtual void CalZhanHunOnHeroDead(InterfaceBaseCharacter* unit);
    // A unit died (for good).
    virtual void DealOnHeroDead(InterfaceBaseCharacter* unit);
    // Drops every buff of the unit.
    virtual void RemoveCharBuff(uint32_t unitId);
    // Effect type of the unit's last chaos, fear or taunt buff (a DisorderEffect), or 0.
    virtual int32_t GetLastDisorderBuff(InterfaceBaseCharacter* unit);

    // Operations of a unit's actions and hits.
    // Applies the effects of the skill whose trigger kind matches (2: at action start).
    virtual void AddSkillBuff(InterfaceBaseCharacter* /*caster*/, int32_t /*skillId*/, int32_t /*level*/,
                              uint32_t /*mainTargetId*/, int32_t /*hitIndex*/,
                              const DamagetResult& /*result*/, int32_t /*triggerKind*/, int32_t /*side*/) {}
    // The soul-effect combo rate of the unit (ten-thousandths).
    virtual int32_t GetZhanHunLianJiRate(InterfaceBaseCharacter* /*unit*/) { return 0; }
    virtual void CalZhanHunOnActionBegin(InterfaceBaseCharacter* /*unit*/) {}
    virtual void CalZhanHunOnHited(InterfaceBaseCharacter* /*unit*/) {}
    // Damage hooks of a hit; each default leaves the amount as it is.
    // The attacker's damage-recalculating buffs (effects 1029 and 1031) give the new amount.
    virtual int64_t DealReCalDamage(uint32_t attackerId, uint32_t targetId, int64_t damage);
    // The target's shields absorb what they can; answers what remains.
    virtual int64_t DealAdjustDamage(uint32_t holderId, int64_t damage);
};
