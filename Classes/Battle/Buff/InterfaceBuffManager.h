#pragma once
// Adds, stacks, times and applies the buffs and debuffs of the units of one battle map: whether
// an effect takes hold (immunities and a chance roll on the map's stream), replacement and
// exclusion, the records with their level-scaled rules, ticks and expiry on level frames, the
// start and end actions of each effect type, the halos of passive skills, and the hooks through
// which active effects change hits, deaths, actions and anger. Each map owns one; the client and
// the headless runner derive from it and supply the getters and the hurt-tip display.
//
// Records are never destroyed while a walk over the lists runs (an effect's damage can kill its
// holder, whose death drops its buffs; an end action can deal damage): removal marks a record,
// every walk skips marked records, and the outermost operation destroys them when it finishes.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "BuffData.h"
#include "BuffMagicTable.h"
#include "DamageRule.h"
#include "DamagetResult.h"
#include "HaloData.h"
#include "ScratchVectorStack.h"
#include "SkillRecords.h"

class InterfaceBaseCharacter;
class InterfaceCharacterMgr;
class InterfaceDamageManager;
class InterfaceGameMap;
class InterfaceMagicSpriteMgr;
struct EffectBase;

// The effect types that disorder a unit (its decisions follow the effect, not its tree).
namespace DisorderEffect {
constexpr int32_t kChaos = EffectType::kChaos;
constexpr int32_t kFear = EffectType::kFear;
constexpr int32_t kTaunt = EffectType::kTaunt;
} // namespace DisorderEffect

class InterfaceBuffManager {
public:
    InterfaceBuffManager();
    InterfaceBuffManager(const InterfaceBuffManager&) = delete;
    InterfaceBuffManager& operator=(const InterfaceBuffManager&) = delete;

    // ---- Virtual operations, in slot order (the getters answer null here; each map's buff
    // manager answers its map's managers).
    virtual ~InterfaceBuffManager();
    virtual InterfaceCharacterMgr* GetFitCharMgr();
    virtual InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr();
    virtual InterfaceDamageManager* GetDamageMgr();
    virtual InterfaceGameMap* GetFitGameMap();
    // Shows a hurt tip (a key of the game's text tables) on a unit; the presentation's.
    virtual void DealHurtInfo(InterfaceBaseCharacter* /*unit*/, int32_t /*tip*/, int64_t /*value*/) {}

    // The effect-to-magic table the effect-table reader fills; the magic shown while the effect
    // holds on a unit (effect value 11), or -1.
    static std::map<int32_t, BUFFMAGICNODE>& m_mapBuffMagic;
    static int32_t GetMagicByBuff(int32_t effectId);

    // ---- Adding (InterfaceBuffManager.cpp).
    // Adds one effect record to a unit: immunity, chance, replacement and exclusion, colour,
    // record, tip, and the first start with startNow.
    void AddBuff(uint32_t unitId, uint32_t mainTargetId, int32_t effectId, int32_t skillId, int32_t level,
                 const DamagetResult& hit, uint32_t casterId, bool startNow, bool noAttrChange, int32_t side,
                 const std::vector<uint32_t>* attackers, int32_t soulId, int32_t soulLevel);
    // Applies the effects of a skill (or only the halo's effect) whose trigger kind matches to the
    // targets each effect selects. Trigger kinds: 0 with one target's damage, 1 after the hits of
    // a frame, 2 at action start, 3 on the first hit of a target, 4 passive. Virtual so that the
    // unit suites can record it.
    virtual void AddSkillBuff(InterfaceBaseCharacter* caster, int32_t skillId, int32_t level,
                              uint32_t mainTargetId, int32_t hitIndex, const DamagetResult& result,
                              int32_t triggerKind, int32_t side, const HaloData* halo = nullptr,
                              const std::map<uint32_t, InterfaceBaseCharacter*>* targetMap = nullptr,
                              const std::vector<uint32_t>* attackers = nullptr, int32_t soulId = 0,
                              int32_t soulLevel = 0);
    // One start or tick of a record (the effect's action), then the tick is counted.
    void StartBuff(uint32_t unitId, BuffData& record);
    // The end action of a record.
    void EndBuff(uint32_t unitId, BuffData& record);
    // EndBuff, the unit loses the effect's colour, and the record is destroyed.
    void RemoveBuff(uint32_t unitId, BuffData& record);
    // Removes every record of the unit and its list. The end actions and colour removals run;
    // a bursting shield does not burst on its holder's way out.
    virtual void RemoveCharBuff(uint32_t unitId);
    // Destroys every record (no end actions) and empties the halo list and the every-dead set.
    void Clear();
    // The per-frame step: expiry, then the due tick, for every record in unit-id and list order.
    void UpdateBuff();

    static bool IsBuffOver(const BuffData& record, uint32_t frame);
    bool NeedStartBuff(const BuffData& record, uint32_t frame) const;
    // One draw of the map's stream r; true when chance >= r x 10000 (so a chance of 0 holds when
    // the draw is exactly 0).
    bool IsBuffHappened(int64_t chance);
    // False when the unit is missing or a building, for debuffs when it is invulnerable or immune
    // to debuffs, and when its anti-buff flags hold the type's bit.
    static bool IsCanAddBuff(InterfaceBaseCharacter* unit, int32_t type, int32_t kind);
    static bool IsDebuff(int32_t effectId);
    static bool IsBuff(int32_t effectId);
    // The status colour of an effect type; 0 for types without one.
    static uint64_t BuffIDToBodyColor(int32_t type);
    // The tip shown when an effect of that type is added; 0 for none.
    static int32_t GetAddBuffTip(int32_t type);
    void ShowAddBuffTips(InterfaceBaseCharacter* unit, int32_t type, int32_t value);
    void ShowTypeTips(InterfaceBaseCharacter* unit, int32_t tip, int32_t value);

    // ---- Halos, souls, gems and wings.
    void CreateHalo(InterfaceBaseCharacter* unit, int32_t extraSkillId);
    void RemoveHalo(InterfaceBaseCharacter* unit);
    void CreateZhanHun(InterfaceBaseCharacter* unit, const std::vector<std::pair<int32_t, int32_t>>& souls);
    void CreateGemSkill(InterfaceBaseCharacter* unit, int32_t skillId);
    void CreateWing(InterfaceBaseCharacter* unit, int32_t skillId);

    // ---- Effects and hooks (InterfaceBuffManagerEffects.cpp).
    // The start or tick action of an effect type, with or without a record (immediate: apply
    // mode 1). The rules are the record's and may change (a shield's capacity). Answers the
    // damage dealt; in immediate mode a positive sum goes to PostCalDamage.
    int64_t StartBuff(uint32_t holderId, uint32_t mainTargetId, int32_t effectId, int32_t level,
                      const DamagetResult& hit, uint32_t casterId, int32_t type, std::vector<DamageRule>& rules,
                      std::vector<DamageRule>& secondRules, const std::vector<AttrAddorReduce>& attrChanges,
                      bool immediate, int32_t side, bool passive, const std::vector<uint32_t>& attackers);
    // The current attribute of that type changes by sign x (flat + percent x base / 10000).
    void ChangeAttrByTypeDetail(InterfaceBaseCharacter* unit, const DamageRule& rule, int32_t type,
                                int64_t sign, bool passive, bool hero);
    void ChangeAttrByType(InterfaceBaseCharacter* unit, const std::vector<DamageRule>& rules, int32_t type,
                          int64_t sign, bool passive, bool hero);
    void ChangeAttrByBuff(InterfaceBaseCharacter* unit, const std::vector<DamageRule>& rules,
                          const std::vector<AttrAddorReduce>& changes, int64_t sign, bool passive, bool hero);

    // Damage hooks; each default leaves the amount as it is when no record applies. Virtual so
    // that the damage suites can script them.
    // The attacker's 1029 and 1031 records raise the damage by the subject's lost share.
    virtual int64_t DealReCalDamage(uint32_t attackerId, uint32_t targetId, int64_t damage);
    // The holder's shields (1022, 1027, 1023) absorb what they can; answers what remains.
    virtual int64_t DealAdjustDamage(uint32_t holderId, int64_t damage);
    // After a skill hit: a target with a returning record sends part of the damage back.
    virtual void PostCalDamage(uint32_t targetId, uint32_t attackerId, int64_t damage);
    void DealReturnDamage(uint32_t targetId, uint32_t attackerId, int64_t damage);
    // True when an allied hero's revive record (1034) brings the dying unit back; the share of
    // hit points to return with (ten-thousandths) is written.
    virtual bool DealReturnLife(InterfaceBaseCharacter* unit, int64_t& reliveShare);
    // Hit points of a crazy-eye holder changed: each lost step adds the record's attributes.
    virtual void DealCrazyEye(uint32_t unitId, int64_t maxHp, int64_t oldHp, int64_t newHp);

    // Anger and action hooks.
    virtual void CalZhanHunOnHited(InterfaceBaseCharacter* unit);
    virtual void CalZhanHunOnActionBegin(InterfaceBaseCharacter* unit);
    // Settles the soul effects of a hero that stays dead.
    virtual void CalZhanHunOnHeroDead(InterfaceBaseCharacter* unit);
    void AddAngerOnHited(InterfaceBaseCharacter* unit);
    void DealLeachAngerByAttack(InterfaceBaseCharacter* unit);
    void AddAngerOnDead(InterfaceBaseCharacter* unit);
    // A unit died (for good): every holder of the every-dead effect gains its anger.
    virtual void DealOnHeroDead(InterfaceBaseCharacter* unit);
    void AddEveryDeadColor(InterfaceBaseCharacter* unit);
    void RemoveEveryDeadColor(InterfaceBaseCharacter* unit);
    // The soul-effect combo rate of the unit (ten-thousandths).
    virtual int32_t GetZhanHunLianJiRate(InterfaceBaseCharacter* unit);
    // Effect type of the unit's last chaos, fear or taunt record (a DisorderEffect), or 0.
    virtual int32_t GetLastDisorderBuff(InterfaceBaseCharacter* unit);

    // ---- Queries.
    // The live records of a unit, in list order.
    std::vector<BuffData*> GetBuffs(uint32_t unitId) const;
    const std::vector<HaloData>& GetHalos() const { return m_vecHalo; }
    const std::set<uint32_t>& GetEveryDeadSet() const { return m_setEveryDead; }

protected:
    using BuffList = std::vector<std::unique_ptr<BuffData>>;

    // Holds the lists still while it lives; the outermost one destroys the removed records.
    class WalkGuard {
    public:
        explicit WalkGuard(InterfaceBuffManager& mgr) : m_mgr(mgr) { ++m_mgr.m_nWalkDepth; }
        ~WalkGuard();
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        InterfaceBuffManager& m_mgr;
    };

    InterfaceBaseCharacter* FindUnit(uint32_t id);
    BuffList* FindList(uint32_t unitId);
    // The live record at index i of the unit's list as it is now, or null past its end.
    BuffData* LiveRecordAt(uint32_t unitId, size_t index, bool& pastEnd);
    void Sweep();
    // The end action; `burst` false keeps a bursting shield from dealing its damage.
    void EndBuffAction(uint32_t unitId, BuffData& record, bool burst);
    void RemoveBuffRecord(uint32_t unitId, BuffData& record, bool burst);
    // The chance of an effect for a level and a caster's bonus.
    static int64_t EffectChance(const EffectBase& effect, int32_t level, int64_t bonus);
    // rules[i] + level x perLevel[i] for every rule.
    static std::vector<DamageRule> ScaleRules(const std::vector<DamageRule>& rules,
                                              const std::vector<DamageRule>& perLevel, int32_t level);
    // The level of the unit's slot holding the skill (attack, combo, ultimate, extra 2, extra 5),
    // or 1.
    static int32_t SkillLevelOf(InterfaceBaseCharacter* unit, int32_t skillId);
    void AddHaloMembers(InterfaceBaseCharacter* owner, HaloData& halo, int32_t level);

    // Effect helpers (InterfaceBuffManagerEffects.cpp).
    int64_t DealBuffDamage(uint32_t casterId, uint32_t holderId, const DamageRule& rule, int32_t hurtCode,
                           int32_t refValue, const std::vector<uint32_t>& attackers);
    void DealAreaDamage(InterfaceBaseCharacter* holder, int32_t effectId, uint32_t casterId, const DamageRule& rule,
                        int32_t refValue, const std::vector<uint32_t>& attackers, int64_t& sum);
    void ChangeSide(InterfaceBaseCharacter* holder, int32_t side);
    void TransferEffect(InterfaceBaseCharacter* holder, int32_t effectId, int32_t level, const DamagetResult& hit,
                        uint32_t casterId, int32_t side, const std::vector<DamageRule>& rules);
    void ChangeDurations(uint32_t holderId, const DamageRule& r1, const DamageRule& s1);
    void BurstShield(InterfaceBaseCharacter* holder, uint32_t casterId, const std::vector<DamageRule>& rules,
                     const std::vector<DamageRule>& secondRules);
    // The unit's first live record of that type, or null.
    BuffData* FirstRecordOfType(uint32_t unitId, int32_t type);

    // ======== Per-battle state. ========
    // Unit id -> its records in the order added.
    std::map<uint32_t, BuffList> m_mapBuffList;
    std::vector<HaloData> m_vecHalo;
    // Units carrying the every-dead effect (1065).
    std::set<uint32_t> m_setEveryDead;

    // ======== Walk bookkeeping, never compared. ========
    int32_t m_nWalkDepth = 0;
    bool m_bNeedSweep = false;
    // Target lists of the searches; a buff's effect may start another search before one ends.
    ScratchVectorStack<InterfaceBaseCharacter*> m_unitScratch;
    ScratchVectorStack<uint32_t> m_idScratch;
};
