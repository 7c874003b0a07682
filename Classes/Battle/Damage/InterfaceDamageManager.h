#pragma once
// Resolves every hit, heal and link-skill strike of one battle map and keeps each unit's fight
// attributes (base, current, and the share the weather adds). Rolls go through the owning map's
// random stream, one draw per DamageFunction; the final amount goes to the character manager's
// PXReduceHp. All arithmetic is integer arithmetic in ten-thousandths except the roll's
// single-precision scaling; no amount wraps: what does not fit 32 bits saturates.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "DamageRule.h"
#include "DamagetResult.h"

struct AttrDetail;
struct CharFightAttribute;
struct SkillBase;
struct WeatherConfigData;
class InterfaceBuffManager;
class InterfaceCharacterMgr;
class InterfaceGameMap;

class InterfaceDamageManager {
public:
    InterfaceDamageManager();
    InterfaceDamageManager(const InterfaceDamageManager&) = delete;
    InterfaceDamageManager& operator=(const InterfaceDamageManager&) = delete;

    // ---- Virtual operations, in slot order (the getters answer null here; each map's damage
    // manager answers its map's managers).
    virtual ~InterfaceDamageManager();
    virtual InterfaceCharacterMgr* GetFitCharMgr();
    virtual InterfaceBuffManager* GetFitBuffMgr();
    virtual InterfaceGameMap* GetFitGameMap();
    // The battle's weather changed; units the weather affects get its attribute share. Virtual
    // so that a map can be driven by a recording fake.
    virtual void ChangerWeather(int weatherId);

    // ---- Fight records (from the map's "CharFightAttribute" pool).
    // Registers a unit's attributes (a second call replaces them and forgets the weather share)
    // and applies the present weather to it. A record added before its unit exists gets the
    // weather when the unit appears (OnCharacterAppear).
    void AddChar(uint32_t id, const AttrDetail& attr);
    void RemoveChar(uint32_t id);
    void ClearAllChar();
    CharFightAttribute* GetFightAttr(uint32_t id);
    // The character manager registered the unit: a record waiting for it gets the weather and
    // the unit its maximum hit points and luck.
    void OnCharacterAppear(uint32_t id);
    int GetWeatherId() const { return m_weatherId; }
    const std::map<uint32_t, CharFightAttribute*>& GetFightAttrs() const { return m_fightAttrs; }

    // ---- Weather.
    void ChangerSingleAttr(uint32_t id, CharFightAttribute* record, const WeatherConfigData* weather);
    // delta.field = flat + percent x base.field / 10000 for every adjustment of attribute kind
    // 1 to 14 (value one of an adjustment is the flat amount, value two the percentage).
    static void ChangerAttrByWeather(AttrDetail& delta, const AttrDetail& base,
                                     const WeatherConfigData& weather);

    // ---- Formulas.
    // The hit roll (exactly one draw) and the damage formula.
    DamagetResult DamageFunction(int64_t attack, int64_t defence, int64_t damageRate,
                                 int64_t reductionRate, int64_t missRate, int64_t blockRate,
                                 int64_t critRate, int64_t breakArmRate, int64_t anticrit,
                                 int64_t blockStrength, int64_t critStrength, int64_t percent,
                                 int64_t flat, int64_t damageAddition, int64_t damageReduction);
    // The heal formula; no roll, code 207.
    static DamagetResult CureFunction(int64_t attack, int64_t percent, int64_t flat, int64_t cureAdd,
                                      int64_t cureReduce);
    // One complete hit or heal by a rule. With a non-empty attacker list the average of the
    // listed units' attributes stands for the attacker.
    DamagetResult CalFightDamage(uint32_t attackerId, uint32_t targetId, const DamageRule& rule,
                                 bool isCure, int hurtCode, int refValue, int skillId, bool noRecalc,
                                 const std::vector<uint32_t>* attackerIds = nullptr);
    // The same for a skill of the skill table (rule entry ruleIndex, the last one past the end,
    // raised by level x the per-level rule).
    DamagetResult CalFightDamage(uint32_t attackerId, uint32_t targetId, int skillId, int level,
                                 unsigned ruleIndex, int refValue, bool noRecalc,
                                 const std::vector<uint32_t>* attackerIds = nullptr);
    // One hit or heal of a link skill: no roll, the attackers' attack summed.
    DamagetResult CalLianXieDamage(const std::vector<uint32_t>& attackerIds, uint32_t targetId,
                                   int skillId, int level, unsigned ruleIndex, bool isCure, int side);

protected:
    // The single draw of DamageFunction: the owning map's GetMapRand_0_1. A test may script it.
    virtual float DrawHitRoll();
    // The skill and weather tables (g_Config); a test may stand in its own rows.
    virtual const SkillBase* FindSkill(int skillId);
    virtual const WeatherConfigData* FindWeather(int weatherId);

    // ======== Per-battle state. ========
    int m_weatherId = 0;
    // Unit id -> record; the records belong to the map's pool.
    std::map<uint32_t, CharFightAttribute*> m_fightAttrs;
    // Records added while the present weather could not reach their unit yet.
    std::set<uint32_t> m_waitingForUnit;
};
