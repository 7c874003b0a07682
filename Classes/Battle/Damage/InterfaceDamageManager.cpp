#include "InterfaceDamageManager.h"

#include <algorithm>
#include <climits>

#include "AttrDetail.h"
#include "BattleHelpers.h"
#include "CharFightAttribute.h"
#include "CharacterColorBits.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "Log.h"

namespace {

// The copy that never shows the forced-target hint.
constexpr int kNoForceHintCopy = 1000;

// A record is cleared to zero everywhere (an AttrDetail's own Clear keeps an anger maximum,
// which a weather share must not carry).
AttrDetail ZeroAttr()
{
    AttrDetail attr;
    attr.nAnger = 0;
    return attr;
}

// The rule of a skill: entry ruleIndex of its list (the last entry past the end) or its base
// rule, each term raised by level x the per-level term.
DamageRule SkillRule(const SkillBase& skill, int level, unsigned ruleIndex)
{
    DamageRule rule = skill.m_baseRule;
    if (!skill.m_ruleList.empty())
        rule = skill.m_ruleList[std::min<size_t>(ruleIndex, skill.m_ruleList.size() - 1)];
    rule.flat = SaturatedAdd(rule.flat, SaturateToInt64(WideInt(level) * skill.m_levelRule.flat));
    rule.percent = SaturatedAdd(rule.percent, SaturateToInt64(WideInt(level) * skill.m_levelRule.percent));
    rule.hpPercent = SaturatedAdd(rule.hpPercent, SaturateToInt64(WideInt(level) * skill.m_levelRule.hpPercent));
    rule.refPercent = SaturatedAdd(rule.refPercent, SaturateToInt64(WideInt(level) * skill.m_levelRule.refPercent));
    return rule;
}

int32_t AppliedValue(const std::pair<bool, int64_t>& reduced)
{
    return ClampToInt32(reduced.second);
}

} // namespace

InterfaceDamageManager::InterfaceDamageManager() = default;

InterfaceDamageManager::~InterfaceDamageManager() = default;

InterfaceCharacterMgr* InterfaceDamageManager::GetFitCharMgr()
{
    return nullptr;
}

InterfaceBuffManager* InterfaceDamageManager::GetFitBuffMgr()
{
    return nullptr;
}

InterfaceGameMap* InterfaceDamageManager::GetFitGameMap()
{
    return nullptr;
}

float InterfaceDamageManager::DrawHitRoll()
{
    InterfaceGameMap* map = GetFitGameMap();
    return map ? map->GetMapRand_0_1() : 0.0f;
}

const SkillBase* InterfaceDamageManager::FindSkill(int skillId)
{
    return g_Config.GetSkillBase(skillId);
}

const WeatherConfigData* InterfaceDamageManager::FindWeather(int weatherId)
{
    return g_Config.GetWeatherConfigData(weatherId);
}

// ---------------------------------------------------------------- records

void InterfaceDamageManager::AddChar(uint32_t id, const AttrDetail& attr)
{
    CharFightAttribute* record = GetFightAttr(id);
    if (!record) {
        InterfaceGameMap* map = GetFitGameMap();
        record = map ? map->NEW_CharFightAttribute() : nullptr;
        if (!record) {
            platform::log("InterfaceDamageManager: no fight record for unit %u", id);
            return;
        }
        record->weatherDelta = ZeroAttr();
        m_fightAttrs[id] = record;
    }
    record->base = attr;
    record->current = attr;
    record->weatherApplied = false;
    m_waitingForUnit.erase(id);
    if (m_weatherId == 0)
        return;
    const WeatherConfigData* weather = FindWeather(m_weatherId);
    if (!weather)
        return;
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    if (!mgr || !mgr->FindPXCharacterByID(id))
        m_waitingForUnit.insert(id);
    else
        ChangerSingleAttr(id, record, weather);
}

void InterfaceDamageManager::OnCharacterAppear(uint32_t id)
{
    if (m_waitingForUnit.erase(id) == 0)
        return;
    CharFightAttribute* record = GetFightAttr(id);
    if (record && m_weatherId != 0)
        ChangerSingleAttr(id, record, FindWeather(m_weatherId));
}

void InterfaceDamageManager::RemoveChar(uint32_t id)
{
    auto it = m_fightAttrs.find(id);
    if (it == m_fightAttrs.end())
        return;
    if (InterfaceGameMap* map = GetFitGameMap())
        map->DEL_CharFightAttribute(it->second);
    m_fightAttrs.erase(it);
    m_waitingForUnit.erase(id);
}

void InterfaceDamageManager::ClearAllChar()
{
    InterfaceGameMap* map = GetFitGameMap();
    for (auto& entry : m_fightAttrs)
        if (map)
            map->DEL_CharFightAttribute(entry.second);
    m_fightAttrs.clear();
    m_waitingForUnit.clear();
}

CharFightAttribute* InterfaceDamageManager::GetFightAttr(uint32_t id)
{
    auto it = m_fightAttrs.find(id);
    return it == m_fightAttrs.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- weather

void InterfaceDamageManager::ChangerWeather(int weatherId)
{
    if (weatherId == m_weatherId)
        return;
    // The id is taken first so that units reached below and units registered later agree.
    m_weatherId = weatherId;
    const WeatherConfigData* weather = FindWeather(weatherId);
    if (!weather)
        return;
    for (auto& entry : m_fightAttrs)
        ChangerSingleAttr(entry.first, entry.second, weather);
}

void InterfaceDamageManager::ChangerSingleAttr(uint32_t id, CharFightAttribute* record,
                                               const WeatherConfigData* weather)
{
    if (!weather || !record)
        return;
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    InterfaceBaseCharacter* unit = mgr ? mgr->FindPXCharacterByID(id) : nullptr;
    if (!unit) {
        m_waitingForUnit.insert(id);
        return;
    }
    m_waitingForUnit.erase(id);
    if (record->weatherApplied) {
        record->current -= record->weatherDelta;
        record->weatherApplied = false;
    }
    if (weather->m_marks.count(unit->GetHeroID()) != 0) {
        record->weatherDelta = ZeroAttr();
        ChangerAttrByWeather(record->weatherDelta, record->base, *weather);
        record->current += record->weatherDelta;
        record->weatherApplied = true;
    }
    unit->SetHpMax(record->current._xLife);
    // A lowered maximum must not leave the unit above it.
    if (unit->GetHp() > record->current._xLife)
        unit->SetHp(std::max<int64_t>(0, record->current._xLife));
    unit->SetLucky(record->current.nLucky);
}

void InterfaceDamageManager::ChangerAttrByWeather(AttrDetail& delta, const AttrDetail& base,
                                                  const WeatherConfigData& weather)
{
    for (const auto& adjustment : weather.m_attrs) {
        const int kind = adjustment.first;
        if (kind < 1 || kind > 14)
            continue;
        const int64_t flat = adjustment.second.m_value1;
        const int64_t percent = adjustment.second.m_value2;
        delta.SetByKind(kind, SaturatedAdd(flat, SaturatedMulDiv(percent, base.GetByKind(kind), 10000)));
    }
}

// ---------------------------------------------------------------- formulas

DamagetResult InterfaceDamageManager::DamageFunction(int64_t attack, int64_t defence,
                                                     int64_t damageRate, int64_t reductionRate,
                                                     int64_t missRate, int64_t blockRate,
                                                     int64_t critRate, int64_t breakArmRate,
                                                     int64_t anticrit, int64_t blockStrength,
                                                     int64_t critStrength, int64_t percent,
                                                     int64_t flat, int64_t damageAddition,
                                                     int64_t damageReduction)
{
    // Chances, in ten-thousandths.
    const int64_t critEdge = SaturatedAdd(critRate, -anticrit);
    int64_t crit = critEdge < -999 ? 0 : SaturatedAdd(critEdge, 1000);
    int64_t miss = missRate;
    int64_t block = 0;
    if (miss > 10000) {
        miss = 10000;
        crit = 0;
    } else {
        block = std::max<int64_t>(0, SaturatedAdd(blockRate, -breakArmRate));
        if (SaturatedAdd(miss, block) > 10000) {
            block = 10000 - miss;
            crit = 0;
        } else if (SaturatedAdd(SaturatedAdd(miss, block), crit) > 10000) {
            crit = 10000 - miss - block;
        }
    }

    // Exactly one draw, whatever the chances.
    const int64_t roll = static_cast<int64_t>(DrawHitRoll() * 10000.0f);

    DamagetResult result;
    if (roll < miss) {
        result.code = DamagetResult::kDodged;
        return result;
    }
    if (roll < SaturatedAdd(miss, block))
        result.code = DamagetResult::kBlocked;
    else if (roll < SaturatedAdd(SaturatedAdd(miss, block), crit))
        result.code = DamagetResult::kCritical;

    const int64_t rate = std::max<int64_t>(100, SaturatedAdd(SaturatedAdd(10000, damageRate), -reductionRate));
    int64_t base = SaturatedMulDiv(std::max<int64_t>(0, SaturatedAdd(attack, -defence)), rate, 10000);
    base = std::max(base, attack / 100);
    int64_t v = SaturatedAdd(SaturatedMulDiv(base, percent, 10000), flat);
    v = SaturatedMulDiv(v, SaturatedAdd(SaturatedAdd(10000, damageAddition), -damageReduction), 10000);
    int64_t amount = std::max<int64_t>(1, ClampToInt32(v));

    if (result.code == DamagetResult::kBlocked) {
        // A block strength of -10000 or below would divide by zero or turn the hit around:
        // such a block reduces nothing.
        const int64_t divisor = SaturatedAdd(10000, blockStrength);
        if (divisor > 0)
            amount = ClampToInt32(SaturatedMulDiv(amount, 5000, divisor));
    } else if (result.code == DamagetResult::kCritical) {
        amount = ClampToInt32(SaturatedMulDiv(amount, SaturatedAdd(20000, critStrength), 10000));
    }
    result.value = static_cast<int32_t>(amount);
    return result;
}

DamagetResult InterfaceDamageManager::CureFunction(int64_t attack, int64_t percent, int64_t flat,
                                                   int64_t cureAdd, int64_t cureReduce)
{
    int64_t v = SaturatedAdd(SaturatedMulDiv(attack, percent, 10000), flat);
    v = SaturatedMulDiv(v, SaturatedAdd(SaturatedAdd(10000, cureAdd), -cureReduce), 10000);
    DamagetResult result;
    result.value = ClampToInt32(v);
    result.code = DamagetResult::kHeal;
    return result;
}

DamagetResult InterfaceDamageManager::CalFightDamage(uint32_t attackerId, uint32_t targetId,
                                                     const DamageRule& rule, bool isCure,
                                                     int hurtCode, int refValue, int skillId,
                                                     bool noRecalc,
                                                     const std::vector<uint32_t>* attackerIds)
{
    DamagetResult result;
    CharFightAttribute* attackerRecord = GetFightAttr(attackerId);
    CharFightAttribute* targetRecord = GetFightAttr(targetId);
    const bool averaged = attackerIds && !attackerIds->empty();
    if (!attackerRecord && !averaged)
        return result;
    if (!targetRecord)
        return result;

    InterfaceGameMap* map = GetFitGameMap();
    InterfaceCharacterMgr* mgr = GetFitCharMgr();

    // The attacker's attributes, or the average over the listed attackers (divided by the
    // length of the list, found or not). Sums are taken wide so the average is exact.
    AttrDetail average = ZeroAttr();
    CharFightAttribute* pooled = nullptr;
    AttrDetail* attacker = attackerRecord ? &attackerRecord->current : nullptr;
    if (averaged) {
        pooled = map ? map->NEW_CharFightAttribute() : nullptr;
        AttrDetail& avg = pooled ? pooled->current : average;
        avg = ZeroAttr();
        const int64_t count = static_cast<int64_t>(attackerIds->size());
        WideInt life = 0;
        WideInt curLife = 0;
        WideInt slots[AttrDetail::kSlotCount] = {};
        WideInt army[3] = {};
        for (uint32_t id : *attackerIds) {
            const CharFightAttribute* record = GetFightAttr(id);
            if (!record)
                continue;
            life += record->current._xLife;
            curLife += record->current._xCurLife;
            for (int i = 0; i < AttrDetail::kSlotCount; ++i)
                slots[i] += *record->current.Slot(i);
            army[0] += record->current.nArmyStar;
            army[1] += record->current.nArmyType;
            army[2] += record->current.nArmyLevel;
        }
        avg._xLife = SaturateToInt64(life / count);
        avg._xCurLife = SaturateToInt64(curLife / count);
        for (int i = 0; i < AttrDetail::kSlotCount; ++i)
            *avg.Slot(i) = ClampToInt32(SaturateToInt64(slots[i] / count));
        avg.nArmyStar = ClampToInt32(SaturateToInt64(army[0] / count));
        avg.nArmyType = ClampToInt32(SaturateToInt64(army[1] / count));
        avg.nArmyLevel = ClampToInt32(SaturateToInt64(army[2] / count));
        attacker = &avg;
    }
    const AttrDetail& a = *attacker;
    const AttrDetail& t = targetRecord->current;

    const int64_t flat = ClampToInt32(SaturatedAdd(SaturatedAdd(rule.flat, SaturatedMulDiv(refValue, rule.refPercent, 10000)),
                                            SaturatedMulDiv(rule.hpPercent, t._xLife, 10000)));

    InterfaceBaseCharacter* targetUnit = mgr ? mgr->FindPXCharacterByID(targetId) : nullptr;
    InterfaceBaseCharacter* attackerUnit = mgr ? mgr->FindPXCharacterByID(attackerId) : nullptr;

    if (isCure) {
        result = CureFunction(a.nAttack, rule.percent, flat, t.nCureAdd, t.nCureReduce);
        result.isCure = true;
        if (result.value >= 1 && mgr)
            mgr->PXReduceHp(DamagetResult::kHeal, -int64_t(result.value), targetId, attackerId, 0.0f, true);
    } else {
        if (targetUnit && targetUnit->IsBuild()) {
            result.value = 1;
        } else {
            result = DamageFunction(a.nAttack, t.nDefense, a.nDamageRate, t.nReductionRate, t.nMissRate,
                                    t.nBlockRate, a.nCritRate, a.nBreakArmRate, t.nAnticritRate,
                                    t.nBlockstrength, a.nCritstrength, rule.percent, flat,
                                    a.nDamageAddition, t.nDamageReduction);
        }
        if (result.value > 0) {
            if (result.code == DamagetResult::kHit)
                result.code = hurtCode;
            int64_t amount = result.value;
            InterfaceBuffManager* buffs = GetFitBuffMgr();
            if (!noRecalc && buffs && attackerUnit &&
                (attackerUnit->HasColor(CharacterColorBits::kReCalDamageA) ||
                 attackerUnit->HasColor(CharacterColorBits::kReCalDamageB)))
                amount = ClampToInt32(buffs->DealReCalDamage(attackerId, targetId, amount));
            if (buffs && targetUnit && targetUnit->HasReduceShield())
                amount = ClampToInt32(buffs->DealAdjustDamage(targetId, amount));

            // Skill 0 is no skill: a unit without an effect skill (0) is not hitting with it.
            if (attackerUnit && result.code == DamagetResult::kHit && skillId != 0 &&
                skillId == attackerUnit->GetEffectSkill())
                result.code = DamagetResult::kEffectSkillHit;

            if (map && targetUnit && attackerUnit && !map->IsForServerLogic() && map->GetCopyID() != kNoForceHintCopy &&
                map->GetPlayerLevel() >= GCONST.FORCEATTACKLEVELLIMIT && !map->IsPVPBattle() &&
                !map->IsAutoFight() && targetUnit->IsBeHero() && targetUnit->GetOriginalSide() == 1 &&
                !targetUnit->IsHasShowForceAttack() && attackerUnit->IsBeHero() &&
                (skillId == attackerUnit->GetAttackSkill() || skillId == attackerUnit->GetComboSkill()))
                targetUnit->SetShowForceAttack(true);

            std::pair<bool, int64_t> reduced{false, 0};
            if (mgr)
                reduced = mgr->PXReduceHp(result.code, amount, targetId, attackerId, 0.0f, true);
            result.value = AppliedValue(reduced);
            result.killed = reduced.first;

            // Statistics count what was dealt, not what was asked for.
            if (map && attackerUnit && attackerUnit->IsBeHero() && result.value > 0) {
                if (attackerUnit->GetOriginalSide() == 0)
                    map->AddStatistics_NumSelfDamage(result.value);
                map->AddStatistics_HeroDamage(attackerUnit->GetOriginalSide(), attackerUnit->GetHeroID(),
                                              result.value);
            }
        } else if (result.code == DamagetResult::kDodged && mgr) {
            mgr->PXReduceHp(DamagetResult::kDodged, 0, targetId, attackerId, 0.0f, true);
        }
    }

    if (pooled && map)
        map->DEL_CharFightAttribute(pooled);
    return result;
}

DamagetResult InterfaceDamageManager::CalFightDamage(uint32_t attackerId, uint32_t targetId, int skillId,
                                                     int level, unsigned ruleIndex, int refValue,
                                                     bool noRecalc,
                                                     const std::vector<uint32_t>* attackerIds)
{
    const SkillBase* skill = skillId != 0 ? FindSkill(skillId) : nullptr;
    if (!skill)
        return DamagetResult();
    return CalFightDamage(attackerId, targetId, SkillRule(*skill, level, ruleIndex), skill->m_kind == SkillKind::kHeal,
                          DamagetResult::kHit, refValue, skillId, noRecalc, attackerIds);
}

DamagetResult InterfaceDamageManager::CalLianXieDamage(const std::vector<uint32_t>& attackerIds,
                                                       uint32_t targetId, int skillId, int level,
                                                       unsigned ruleIndex, bool isCure, int side)
{
    DamagetResult result;
    const SkillBase* skill = skillId != 0 ? FindSkill(skillId) : nullptr;
    if (attackerIds.empty() || !skill)
        return result;

    int64_t attack = 0;
    int64_t damageRate = 0;
    for (uint32_t id : attackerIds) {
        if (const CharFightAttribute* record = GetFightAttr(id)) {
            attack = SaturatedAdd(attack, record->current.nAttack);
            damageRate = SaturatedAdd(damageRate, record->current.nDamageRate);
        }
    }
    const CharFightAttribute* targetRecord = GetFightAttr(targetId);
    if (!targetRecord)
        return result;
    const AttrDetail& t = targetRecord->current;

    DamageRule rule = skill->m_baseRule;
    if (!skill->m_ruleList.empty())
        rule = skill->m_ruleList[std::min<size_t>(ruleIndex, skill->m_ruleList.size() - 1)];
    const DamageRule& perLevel = skill->m_levelRule;
    const int64_t percent = SaturatedAdd(rule.percent, SaturateToInt64(WideInt(level) * perLevel.percent));
    const int64_t hpPercent = SaturatedAdd(rule.hpPercent, SaturateToInt64(WideInt(level) * perLevel.hpPercent));
    const int64_t flat = ClampToInt32(SaturatedAdd(SaturatedAdd(rule.flat, SaturateToInt64(WideInt(level) * perLevel.flat)),
                                            SaturatedMulDiv(hpPercent, t._xLife, 10000)));

    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    if (isCure) {
        result.isCure = true;
        const int64_t v = SaturatedMulDiv(SaturatedAdd(SaturatedMulDiv(attack, percent, 10000), flat),
                                 SaturatedAdd(SaturatedAdd(10000, t.nCureAdd), -int64_t(t.nCureReduce)), 10000);
        result.code = DamagetResult::kHeal;
        result.value = ClampToInt32(v);
        if (v >= 1 && mgr)
            mgr->PXReduceHp(DamagetResult::kHeal, -int64_t(result.value), targetId, 0, 0.0f, true);
        return result;
    }

    const int64_t averageRate = damageRate / static_cast<int64_t>(attackerIds.size());
    const int64_t base = std::max(attack / 100,
                                  SaturatedMulDiv(attack, SaturatedAdd(SaturatedAdd(10000, averageRate), -int64_t(t.nReductionRate)), 10000));
    const int64_t amount =
        ClampToInt32(SaturatedMulDiv(SaturatedAdd(SaturatedMulDiv(base, percent, 10000), flat),
                              SaturatedAdd(SaturatedAdd(10000, t.nDamageAddition), -int64_t(t.nDamageReduction)), 10000));
    if (amount > 0 && mgr) {
        const std::pair<bool, int64_t> reduced =
            mgr->PXReduceHp(DamagetResult::kEffectSkillHit, amount, targetId, 0, 0.0f, true);
        result.value = AppliedValue(reduced);
        result.killed = reduced.first;
        InterfaceGameMap* map = GetFitGameMap();
        if (side == 0 && map && result.value > 0)
            map->AddStatistics_NumSelfDamage(result.value);
    }
    return result;
}
