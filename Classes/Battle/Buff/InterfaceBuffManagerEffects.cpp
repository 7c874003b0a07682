// What each effect type does when its record starts, ticks and ends, the attribute helpers, and
// the hooks through which active effects change hits, deaths, actions and anger. R1 and S1 are
// the first rules of a record's two lists; an action that needs a rule its list lacks does
// nothing, and every division by a count, a maximum or a rule term treats 0 as nothing to do.

#include "InterfaceBuffManager.h"

#include <algorithm>

#include "AttrDetail.h"
#include "BattleHelpers.h"
#include "CharFightAttribute.h"
#include "CharacterColorBits.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceDamageManager.h"
#include "InterfaceGameMap.h"
#include "InterfaceMagicSpriteMgr.h"

namespace {

// Runs the actions and hooks that active buff records trigger on units. StartBuff turns a record's
// rules into damage, healing, anger, side or attribute changes, and EndBuffAction takes back those
// that must not outlast the record. The hooks in between look up live records by type and use the
// same rules as working state: shields spend their capacity there, and revive records their
// charges. An effect that must stop early gets a duration of 0 rather than being deleted on the
// spot. Null from an empty rule list is the signal by which the actions skip themselves.
const DamageRule* First(const std::vector<DamageRule>& rules)
{
    return rules.empty() ? nullptr : &rules[0];
}

// Tips.
constexpr int32_t kTipThreshold = 354;
constexpr int32_t kTipExecute = 345;
constexpr int32_t kTipAngerUp = 314;
constexpr int32_t kTipAngerDown = 315;
constexpr int32_t kTipDispel = 336;
constexpr int32_t kTipSideChange = 341;
constexpr int32_t kTipAbsorbed = 319;
constexpr int32_t kTipBurst = 328;

constexpr int32_t kHealMagic = 23;
constexpr int kBattleTypeRaiseMaxHp = 4;

// Increase and decrease tips of the attribute types (0: none).
struct AttrTips {
    int32_t type;
    int32_t up;
    int32_t down;
};
// This table also serves as the list of changeable attributes: ChangeAttrByTypeDetail changes
// nothing for a type without a row, such as 15. A new attribute type therefore needs a row here
// even if it has no tips.
constexpr AttrTips kAttrTips[] = {
    {1, 350, 351}, {2, 305, 306}, {3, 303, 304}, {4, 300, 301}, {5, 337, 338}, {6, 330, 331},
    {7, 346, 347}, {8, 348, 349}, {9, 343, 344}, {10, 0, 0},   {11, 0, 0},    {12, 0, 0},
    {13, 357, 358}, {14, 355, 356}, {16, 0, 0},
};
// Attribute type 16 is the dodge chance, which the numbered kinds of the battle input lack.
constexpr int32_t kAttrMissRate = 16;

} // namespace

// ---------------------------------------------------------------- attributes

void InterfaceBuffManager::ChangeAttrByTypeDetail(InterfaceBaseCharacter* unit, const DamageRule& rule,
                                                  int32_t type, int64_t sign, bool passive, bool hero)
{
    InterfaceDamageManager* damage = GetDamageMgr();
    // A unit the damage manager holds no fight attributes for is left alone, as is a null unit.
    CharFightAttribute* record = unit && damage ? damage->GetFightAttr(unit->GetID()) : nullptr;
    if (!record)
        return;
    const AttrTips* tips = nullptr;
    for (const AttrTips& entry : kAttrTips)
        if (entry.type == type)
            tips = &entry;
    if (!tips)
        return;
    // The percentage is taken from the base value while the change lands on the current one, so
    // several effects add up instead of compounding. It also lets a later call with the opposite
    // sign take back the same amount, as long as base and rule are the same and nothing was
    // clamped.
    const int64_t base = type == kAttrMissRate ? record->base.nMissRate : record->base.GetByKind(type);
    // With base 2000, flat 50, percent 1000 and sign -1 the change is -(50 + 200) = -250. The sign
    // may also be a step count, as DealCrazyEye passes, so the product is formed in the wide type
    // before it is brought back into range.
    const int64_t delta = SaturateToInt64(WideInt(sign) * SaturatedAdd(rule.flat, SaturatedMulDiv(rule.percent, base, 10000)));
    if (type == kAttrMissRate)
        record->current.nMissRate = ClampToInt32(SaturatedAdd(record->current.nMissRate, delta));
    else
        record->current.SetByKind(type, SaturatedAdd(record->current.GetByKind(type), delta));
    if (!passive && hero && sign != 0)
        ShowTypeTips(unit, sign > 0 ? tips->up : tips->down, 0);
}

// Only the first rule of the list counts; further rules are ignored, and an empty list changes
// nothing.
void InterfaceBuffManager::ChangeAttrByType(InterfaceBaseCharacter* unit, const std::vector<DamageRule>& rules,
                                            int32_t type, int64_t sign, bool passive, bool hero)
{
    if (const DamageRule* rule = First(rules))
        ChangeAttrByTypeDetail(unit, *rule, type, sign, passive, hero);
}

void InterfaceBuffManager::ChangeAttrByBuff(InterfaceBaseCharacter* unit, const std::vector<DamageRule>& rules,
                                            const std::vector<AttrAddorReduce>& changes, int64_t sign, bool passive,
                                            bool hero)
{
    // One rule feeds all listed changes, so each attribute gets the same flat part and the same
    // percentage of its own base.
    const DamageRule* rule = First(rules);
    if (!rule)
        return;
    // A change flagged as a reduction works against the sign.
    for (const AttrAddorReduce& change : changes)
        ChangeAttrByTypeDetail(unit, *rule, change.m_attrType, change.m_add ? sign : -sign, passive, hero);
}

// ---------------------------------------------------------------- start and tick actions

int64_t InterfaceBuffManager::DealBuffDamage(uint32_t casterId, uint32_t holderId, const DamageRule& rule,
                                             int32_t hurtCode, int32_t refValue,
                                             const std::vector<uint32_t>& attackers)
{
    InterfaceDamageManager* damage = GetDamageMgr();
    if (!damage)
        return 0;
    // The attacker list is handed over as null when it is empty, so the damage calculation never
    // receives an empty list from here.
    return damage
        ->CalFightDamage(casterId, holderId, rule, false, hurtCode, refValue, 0, true,
                         attackers.empty() ? nullptr : &attackers)
        .value;
}

// Dispatches on the effect type. The rule lists are references, usually into the record itself, so
// what a case writes to them is still there for later hooks. Only damage from DealBuffDamage
// enters the sum; heals, the execute and anger changes do not, so they never reach PostCalDamage.
int64_t InterfaceBuffManager::StartBuff(uint32_t holderId, uint32_t mainTargetId, int32_t effectId, int32_t level,
                                        const DamagetResult& hit, uint32_t casterId, int32_t type,
                                        std::vector<DamageRule>& rules, std::vector<DamageRule>& secondRules,
                                        const std::vector<AttrAddorReduce>& /*attrChanges*/, bool immediate,
                                        int32_t side, bool passive, const std::vector<uint32_t>& attackers)
{
    // Damage dealt below can kill the holder, and its death drops its records. The guard keeps
    // removed records allocated until the outermost walk ends, so the rule references stay valid
    // through the switch.
    WalkGuard guard(*this);
    InterfaceBaseCharacter* holder = FindUnit(holderId);
    if (!holder)
        return 0;
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    // This pointer is not const because the shield types write their capacity back through it.
    DamageRule* r1 = rules.empty() ? nullptr : &rules[0];
    const DamageRule* s1 = First(secondRules);
    const int64_t maxHp = holder->GetHpMax();
    // The value of the triggering hit is the reference amount for effects that scale with damage
    // done, such as the shared heal and the caster heal.
    const int32_t ref = hit.value;
    int64_t sum = 0;

    switch (type) {
    case EffectType::kDotA:
    case EffectType::kDotB:
    case EffectType::kDotC:
        if (r1) {
            const int32_t code = type == EffectType::kDotA   ? DamagetResult::kBuffDotA
                                 : type == EffectType::kDotB ? DamagetResult::kBuffDotB
                                                             : DamagetResult::kBuffDotC;
            sum += DealBuffDamage(casterId, holderId, *r1, code, ref, attackers);
        }
        break;
    case EffectType::kDotHit:
    case EffectType::kDotHit2:
    case EffectType::kDotHit3:
        if (r1)
            sum += DealBuffDamage(casterId, holderId, *r1, DamagetResult::kHit, ref, attackers);
        break;
    case EffectType::kArea:
        if (r1)
            DealAreaDamage(holder, effectId, casterId, *r1, ref, attackers, sum);
        break;
    case EffectType::kThresholdHit:
        // The threshold comes from the second list and the damage from the first. The comparison
        // is strict: with a maximum of 10000 and hpPercent 3000, a holder at 2999 is hit and one
        // at 3000 is not.
        if (r1 && s1 && holder->GetHp() < SaturatedMulDiv(maxHp, s1->hpPercent, 10000)) {
            sum += DealBuffDamage(casterId, holderId, *r1, DamagetResult::kHit, ref, attackers);
            ShowTypeTips(FindUnit(casterId), kTipThreshold, 0);
        }
        break;
    case EffectType::kExecute:
        if (r1 && mgr && holder->GetHp() < SaturatedMulDiv(maxHp, r1->hpPercent, 10000)) {
            // The amount is exactly the hit points the holder has left, so no damage formula is
            // involved. The threshold here is in the first rule, unlike the case above.
            mgr->PXReduceHp(DamagetResult::kPlain, holder->GetHp(), holderId, casterId, 0.0f, true);
            ShowTypeTips(FindUnit(casterId), kTipExecute, 0);
        }
        break;
    case EffectType::kHeal:
        if (r1) {
            // The healed amount is deliberately not added to the sum, since a positive sum is
            // treated as damage that may be returned to the caster.
            if (InterfaceDamageManager* damage = GetDamageMgr())
                damage->CalFightDamage(casterId, holderId, *r1, true, DamagetResult::kHeal, ref, 0, true,
                                       attackers.empty() ? nullptr : &attackers);
            if (InterfaceMagicSpriteMgr* magic = GetFitMagicSpriteMgr()) {
                const NPoint at(holder->GetX(), holder->GetY());
                magic->CreateMagic(kHealMagic, 0, 0, holderId, holderId, 0, 0, at, at, 0, 0, 0, holder->GetSide());
            }
        }
        break;
    case EffectType::kSideChange:
        if (side != holder->GetOriginalSide()) {
            // Sides 0 and 2 lead to 2, and 1 and 3 lead to 3. Another value passes the holder's
            // present side, for which ChangeSide does nothing.
            ChangeSide(holder, side == 0 || side == 2 ? 2 : side == 1 || side == 3 ? 3 : holder->GetSide());
            ShowTypeTips(holder, kTipSideChange, 0);
        }
        break;
    case EffectType::kAngerUp:
    case EffectType::kAngerDown:
        if (r1) {
            // With an anger maximum of 1000, percent 2000 and flat 50, the amount is 200 + 50 =
            // 250, added or taken away depending on the type.
            const int64_t h = SaturatedAdd(SaturatedMulDiv(holder->GetAngerMax(), r1->percent, 10000), r1->flat);
            holder->ChangeAnger(ClampToInt32(type == EffectType::kAngerUp ? h : -h), false);
            if (!passive)
                ShowTypeTips(holder, type == EffectType::kAngerUp ? kTipAngerUp : kTipAngerDown, 0);
            // The hero button display is told separately, and only for heroes that started on side
            // 0 and have a button index above 0. The original side is used, so a hero that has
            // been turned still updates its own button.
            if (mgr && holder->IsBeHero() && holder->GetOriginalSide() == 0 && holder->GetHeroBtnIndex() > 0)
                mgr->ChangerBtHeroAnger(0, holder->GetHeroBtnIndex(), type == EffectType::kAngerUp);
        }
        break;
    case EffectType::kShield:
    case EffectType::kBurstShield:
        if (r1) {
            const int64_t capacity = SaturatedAdd(r1->flat, SaturatedMulDiv(r1->percent, maxHp, 10000));
            // From here on flat is the capacity still left and refPercent the capacity at the
            // start. DealAdjustDamage lowers flat only, and BurstShield takes the difference of
            // the two as the damage absorbed. With flat 100, percent 1000 and a maximum of 5000
            // both become 600.
            r1->flat = capacity;
            r1->refPercent = capacity;
        }
        break;
    case EffectType::kHealByMaximum:
        if (r1 && mgr) {
            // Both percent and hpPercent are shares of the maximum here. With a maximum of 1000,
            // percent 500, hpPercent 1000 and flat 20 the heal is 50 + 100 + 20 = 170. It is
            // passed negated because PXReduceHp takes a loss.
            const int64_t amount =
                SaturatedAdd(SaturatedAdd(SaturatedMulDiv(r1->percent, maxHp, 10000), SaturatedMulDiv(r1->hpPercent, maxHp, 10000)), r1->flat);
            mgr->PXReduceHp(DamagetResult::kHeal, -amount, holderId, holderId, 0.0f, true);
        }
        break;
    case EffectType::kSharedHeal:
        if (r1 && mgr) {
            const int64_t total = SaturatedAdd(SaturatedMulDiv(ref, r1->percent, 10000), r1->flat);
            // The receivers are collected before any healing, because the share depends on their
            // number.
            std::vector<uint32_t> allies;
            for (const auto& entry : mgr->GetHeroSet()) {
                InterfaceBaseCharacter* ally = FindUnit(entry.first);
                if (ally && InterfaceBaseCharacter::IsAllySide(holder->GetSide(), ally->GetSide()) &&
                    ally->CanBeTarget(holderId, 0, false, InterfaceBaseCharacter::kSourceBuffEffect))
                    allies.push_back(entry.first);
            }
            if (allies.empty())
                break;
            // Integer division drops the remainder. A hit of 1000 with percent 5000 and flat 100
            // gives 600, so 4 allies get 150 each and 7 get 85 each, with 5 left unspent. The
            // check above keeps the divisor from being 0.
            const int64_t share = total / static_cast<int64_t>(allies.size());
            // Each ally is the one healed, the holder the healer.
            for (uint32_t ally : allies)
                mgr->PXReduceHp(DamagetResult::kHeal, -share, ally, holderId, 0.0f, true);
        }
        break;
    case EffectType::kTransfer:
        // Runs only in immediate mode; a start or tick with immediate false moves nothing. The
        // rule check matters because TransferEffect reads rules[0] without looking.
        if (immediate && r1)
            TransferEffect(holder, effectId, level, hit, casterId, side, rules);
        break;
    case EffectType::kConvert:
        if (r1 && s1) {
            // For this type hpPercent is no percentage: it holds the number of the attribute to
            // lower (first rule) and of the one to raise (second rule). EndBuffAction reads the
            // same fields to undo both changes.
            const int32_t from = ClampToInt32(r1->hpPercent);
            const int32_t to = ClampToInt32(s1->hpPercent);
            ChangeAttrByType(holder, rules, from, -1, passive, holder->IsBeHero());
            ChangeAttrByType(holder, secondRules, to, +1, passive, holder->IsBeHero());
        }
        break;
    case EffectType::kTaunt: {
        holder->SetChaoFengAttacker(casterId);
        InterfaceBaseCharacter* leader =
            mgr && holder->GetBelongGroup() != 0 ? mgr->FindPXGroupHeaderByID(holder->GetBelongGroup()) : nullptr;
        // The group leader is drawn along with a taunted member. The colour check keeps a leader
        // that is already taunted on its present attacker and stops the colour from being added
        // again.
        if (leader && !leader->HasColor(CharacterColorBits::kTaunted)) {
            leader->AddBodyColor(effectId);
            leader->SetChaoFengAttacker(casterId);
        }
        if (InterfaceBaseCharacter* caster = FindUnit(casterId))
            caster->SetChaoFengSrc(true);
        break;
    }
    case EffectType::kDispel:
        if (r1) {
            // The flat value is how many debuffs to end, in the order they were added. With 2 and
            // a list of buff, debuff, debuff, debuff, the first two debuffs get duration 0 and the
            // last one stays. The records are not destroyed here, so their end actions still run
            // when they expire.
            int64_t left = r1->flat;
            for (BuffData* record : GetBuffs(holderId)) {
                if (left <= 0)
                    break;
                if (IsDebuff(record->m_nEffectId)) {
                    record->m_nDuration = 0;
                    --left;
                }
            }
            if (!passive)
                ShowTypeTips(holder, kTipDispel, 0);
        }
        break;
    case EffectType::kDurations:
        if (r1 && s1)
            ChangeDurations(holderId, *r1, *s1);
        break;
    case EffectType::kHealCaster:
        if (r1 && mgr) {
            const int64_t amount = SaturatedAdd(r1->flat, SaturatedMulDiv(ref, r1->percent, 10000));
            mgr->PXReduceHp(DamagetResult::kHeal, -amount, casterId, casterId, 0.0f, true);
        }
        break;
    case EffectType::kBuffRate:
        // The two lists act as gain and loss: 300 in the first and 100 in the second raise the
        // rate by 200. EndBuffAction applies the opposite signs, so the two places must be changed
        // together.
        if (r1 && s1)
            holder->SetRealBuffHappenRate(
                ClampToInt32(SaturatedAdd(SaturatedAdd(holder->GetRealBuffHappenRate(), r1->flat), -s1->flat)));
        break;
    case EffectType::kAngerBonus:
        if (r1 && s1) {
            holder->SetRealAngerAddAbsolute(
                ClampToInt32(SaturatedAdd(SaturatedAdd(holder->GetRealAngerAddAbsolute(), r1->flat), -s1->flat)));
            holder->SetRealAngerAddPercent(
                ClampToInt32(SaturatedAdd(SaturatedAdd(holder->GetRealAngerAddPercent(), r1->percent), -s1->percent)));
        }
        break;
    case EffectType::kRaiseMaxHp: {
        InterfaceGameMap* map = GetFitGameMap();
        if (r1 && map && map->GetBattleType() == kBattleTypeRaiseMaxHp) {
            // Maximum and current hit points rise by the same amount, so a full unit stays full.
            // With a maximum of 2000, flat 100 and percent 1000 both gain 300. EndBuffAction has
            // no case for this type and leaves the gain in place.
            const int64_t m = SaturatedAdd(r1->flat, SaturatedMulDiv(r1->percent, maxHp, 10000));
            holder->SetHpMax(SaturatedAdd(maxHp, m));
            holder->SetHp(SaturatedAdd(holder->GetHp(), m));
        }
        break;
    }
    // Types that work only through the hooks, such as crazy-eye, damage return, revive and the
    // percentage shield, have no start action here.
    default:
        break;
    }

    (void)mainTargetId;
    // The holder counts as the one hit and the caster as the attacker, so a holder with a
    // returning record sends part of the damage back to the caster. With a record (immediate
    // false) the sum is only answered to the caller.
    if (immediate && sum > 0)
        PostCalDamage(holderId, casterId, sum);
    return sum;
}

void InterfaceBuffManager::DealAreaDamage(InterfaceBaseCharacter* holder, int32_t effectId, uint32_t casterId,
                                          const DamageRule& rule, int32_t refValue,
                                          const std::vector<uint32_t>& attackers, int64_t& sum)
{
    InterfaceBaseCharacter* caster = FindUnit(casterId);
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    const EffectBase* effect = g_Config.GetEffectBase(effectId);
    const int64_t bw = GCONST.MAPBLOCKWIDTH;
    const int64_t bh = GCONST.MAPBLOCKHEIGHT;
    // The block sizes are divisors below, so a size of 0 or less ends the search along with a
    // missing caster, manager or effect.
    if (!caster || !mgr || !effect || bw <= 0 || bh <= 0)
        return;
    int64_t columns = 0;
    int64_t rows = 0;
    // Mode 1 uses one radius for both directions, mode 2 a separate width and height, and other
    // modes a range from the game constants. Divisions round down to whole cells: a radius of 200
    // with cells 60 wide reaches 3 columns.
    if (effect->m_searchMode == 1) {
        columns = effect->m_searchRadius / bw;
        rows = effect->m_searchRadius / bh;
    } else if (effect->m_searchMode == 2) {
        columns = effect->m_searchWidth / bw;
        rows = effect->m_searchHeight / bh;
    } else {
        columns = GCONST.WARNINGDISTANT / bw;
        rows = GCONST.CAMERAHEIGHT / bh;
    }
    // The grid has 53 x 40 cells: extents past it reach nothing more.
    columns = std::min<int64_t>(columns, InterfaceCharacterMgr::kBlockColumns);
    rows = std::min<int64_t>(rows, InterfaceCharacterMgr::kBlockRows);
    const int64_t column0 = holder->GetRealBlockX();
    const int64_t row0 = holder->GetRealBlockY();
    // Enemies are judged from the caster's side as it was when the search began, so a side change
    // caused by one of the hits does not alter who the rest strike.
    const int32_t casterSide = caster->GetSide();

    // Row distance 0 is visited once per row direction, so the holder's row is hit twice, and
    // the holder's own column is never searched: the data is balanced on that.
    for (int64_t rd = 0; rd <= rows; ++rd) {
        // With 2 columns and 1 row there are 16 cell visits: the 4 cells in the holder's row
        // twice, and the 4 cells in each of the two neighbouring rows once.
        for (int rowDir : {+1, -1}) {
            for (int64_t cd = 1; cd <= columns; ++cd) {
                for (int colDir : {+1, -1}) {
                    const int64_t column = column0 + colDir * cd;
                    const int64_t row = row0 + rowDir * rd;
                    if (column < 0 || column >= InterfaceCharacterMgr::kBlockColumns || row < 0 ||
                        row >= InterfaceCharacterMgr::kBlockRows)
                        continue;
                    // Ids first: a hit may kill and so change the cell under the walk.
                    std::vector<uint32_t> ids;
                    for (InterfaceBaseCharacter* unit = mgr->GetSimpleCharacterHead(int(column), int(row)); unit;
                         unit = unit->GetMapNext())
                        ids.push_back(unit->GetID());
                    for (uint32_t id : ids) {
                        // The unit is looked up again by id because an earlier hit in the same
                        // cell may have removed it.
                        InterfaceBaseCharacter* unit = FindUnit(id);
                        if (!unit || !InterfaceBaseCharacter::IsEnemySide(casterSide, unit->GetSide()) ||
                            unit->IsBuild() ||
                            !unit->CanBeTarget(casterId, 0, false, InterfaceBaseCharacter::kSourceBuffEffect))
                            continue;
                        sum += DealBuffDamage(casterId, id, rule, DamagetResult::kHit, refValue, attackers);
                    }
                }
            }
        }
    }
}

void InterfaceBuffManager::ChangeSide(InterfaceBaseCharacter* holder, int32_t side)
{
    // Without this check a unit would be taken out of its block and put back for nothing.
    if (holder->GetSide() == side)
        return;
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    const bool hero = holder->IsBeHero();
    const bool leader = holder->IsGroupHeader();
    const int column = holder->GetRealBlockX();
    const int row = holder->GetRealBlockY();
    // The block lists are keyed by side, so the unit has to leave under its old side before
    // SetSide and enter under the new one after it. Swapping these steps would leave it registered
    // on the wrong side.
    if (mgr)
        mgr->RemoveToNewBlock(hero, leader, holder->GetSide(), column, row);
    holder->SetSide(side);
    if (mgr)
        mgr->AddToNewBlock(hero, leader, side, column, row, 1);
}

void InterfaceBuffManager::TransferEffect(InterfaceBaseCharacter* holder, int32_t /*effectId*/, int32_t /*level*/,
                                          const DamagetResult& /*hit*/, uint32_t /*casterId*/, int32_t side,
                                          const std::vector<DamageRule>& rules)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    InterfaceGameMap* map = GetFitGameMap();
    if (!mgr || !map)
        return;
    const uint32_t holderId = holder->GetID();
    std::vector<uint32_t> enemies;
    for (const auto& entry : mgr->GetHeroSet()) {
        InterfaceBaseCharacter* unit = FindUnit(entry.first);
        if (unit && InterfaceBaseCharacter::IsEnemySide(holder->GetSide(), unit->GetSide()))
            enemies.push_back(entry.first);
    }
    // Leaving before the draw means that a transfer without enemies does not advance the map's
    // random stream.
    if (enemies.empty())
        return;
    const size_t count = enemies.size();
    size_t index = static_cast<size_t>(map->GetMapRand_0_1() * static_cast<float>(count));
    // Keeps the index in range if the product reaches the count. With 3 enemies a draw of 0.5
    // gives index 1, and a draw of 1.0 would give 3, which becomes 2.
    index = std::min(index, count - 1);
    const uint32_t enemyId = enemies[index];

    // A flat value of 2 pulls a debuff from the enemy's records; other values push one of the
    // holder's own buffs. The caller has made sure that the list is not empty.
    if (rules[0].flat == 2) {
        // The enemy's first debuff comes over to the holder.
        BuffData* taken = nullptr;
        for (BuffData* record : GetBuffs(enemyId))
            if (IsDebuff(record->m_nEffectId)) {
                taken = record;
                break;
            }
        if (!taken)
            return;
        taken->m_nDuration = 0;
        // AddBuff takes the hit result by reference and works on the record lists, so it gets its
        // arguments from a local copy rather than from a listed record.
        const BuffData copy = *taken;
        AddBuff(holderId, copy.m_dwMainTargetId, copy.m_nEffectId, copy.m_nSkillId, copy.m_nLevel, copy.m_HitResult,
                copy.m_dwCasterId, false, true, side, nullptr, 0, 0);
    } else {
        // The holder's first buff goes over to the enemy.
        BuffData* given = nullptr;
        for (BuffData* record : GetBuffs(holderId))
            if (IsBuff(record->m_nEffectId)) {
                given = record;
                break;
            }
        if (!given)
            return;
        // Filling the shield up again makes its absorbed amount 0, so the old holder's shield does
        // not burst for damage it had soaked up. With capacity 500 and 200 left, flat goes back to
        // 500 and BurstShield finds 500 - 500 = 0.
        if (given->m_nType == EffectType::kBurstShield && !given->m_vecRules.empty())
            given->m_vecRules[0].flat = given->m_vecRules[0].refPercent;
        given->m_nDuration = 0;
        const BuffData copy = *given;
        const EffectBase* effect = g_Config.GetEffectBase(copy.m_nEffectId);
        // The effect starts at once on the enemy only if its own apply mode says so, whereas the
        // pulled debuff above is always added without a start.
        const bool startNow = effect && effect->m_applyMode == EffectApplyMode::kAddAndStart;
        AddBuff(enemyId, copy.m_dwMainTargetId, copy.m_nEffectId, copy.m_nSkillId, copy.m_nLevel, copy.m_HitResult,
                copy.m_dwCasterId, startNow, true, side, nullptr, 0, 0);
    }
}

void InterfaceBuffManager::ChangeDurations(uint32_t holderId, const DamageRule& r1, const DamageRule& s1)
{
    // The first rule picks direction and kind, the second the amount. A positive percent
    // lengthens, otherwise a positive flat shortens, and 2 in the deciding field selects debuffs
    // instead of buffs. With percent 0, flat 2 and amount 5, a debuff with duration 8 drops to 3
    // and one with 3 to 0. If neither is positive, buffs are lengthened.
    const int64_t seconds = s1.flat;
    bool gain = true;
    bool debuffsOnly = false;
    if (r1.percent > 0) {
        debuffsOnly = r1.percent == 2;
    } else if (r1.flat > 0) {
        gain = false;
        debuffsOnly = r1.flat == 2;
    }
    for (BuffData* record : GetBuffs(holderId)) {
        if (debuffsOnly ? !IsDebuff(record->m_nEffectId) : !IsBuff(record->m_nEffectId))
            continue;
        const int64_t duration =
            gain ? SaturatedAdd(record->m_nDuration, seconds) : std::max<int64_t>(0, SaturatedAdd(record->m_nDuration, -seconds));
        record->m_nDuration = ClampToInt32(duration);
    }
}

// ---------------------------------------------------------------- end actions

void InterfaceBuffManager::EndBuffAction(uint32_t unitId, BuffData& record, bool burst)
{
    // Each case mirrors what the start action or a hook did for that type. Without a holder there
    // is nothing left to restore.
    InterfaceBaseCharacter* holder = FindUnit(unitId);
    if (!holder)
        return;
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    const DamageRule* r1 = First(record.m_vecRules);
    const DamageRule* s1 = First(record.m_vecSecondRules);
    switch (record.m_nType) {
    case EffectType::kSideChange:
        // The condition matches the one at the start, and the holder goes back to its original
        // side whatever side it is on now.
        if (record.m_nSide != holder->GetOriginalSide())
            ChangeSide(holder, holder->GetOriginalSide());
        break;
    case EffectType::kBurstShield:
        if (burst && r1 && s1)
            BurstShield(holder, record.m_dwCasterId, record.m_vecRules, record.m_vecSecondRules);
        break;
    case EffectType::kCrazyEye:
        // Takes back all steps that DealCrazyEye has added in one call: after 3 steps the sign is
        // -3. Setting the counter to 0 keeps a repeated end from subtracting them twice.
        ChangeAttrByBuff(holder, record.m_vecRules, record.m_vecAttrChanges, -int64_t(record.m_nCrazyEyeSteps),
                         record.m_bPassive, false);
        record.m_nCrazyEyeSteps = 0;
        break;
    case EffectType::kConvert:
        if (r1 && s1) {
            // Signs are the reverse of the start's. The hero flag is false, so the return to
            // normal shows no tips.
            ChangeAttrByType(holder, record.m_vecRules, ClampToInt32(r1->hpPercent), +1, record.m_bPassive, false);
            ChangeAttrByType(holder, record.m_vecSecondRules, ClampToInt32(s1->hpPercent), -1, record.m_bPassive,
                             false);
        }
        break;
    case EffectType::kTaunt: {
        holder->SetChaoFengAttacker(0);
        InterfaceBaseCharacter* leader =
            mgr && holder->GetBelongGroup() != 0 ? mgr->FindPXGroupHeaderByID(holder->GetBelongGroup()) : nullptr;
        if (leader && leader->HasColor(CharacterColorBits::kTaunted)) {
            leader->RemoveBodyColor(record.m_nEffectId);
            leader->SetChaoFengAttacker(0);
        }
        if (InterfaceBaseCharacter* caster = FindUnit(record.m_dwCasterId))
            caster->SetChaoFengSrc(false);
        break;
    }
    case EffectType::kBuffRate:
        if (r1 && s1)
            holder->SetRealBuffHappenRate(
                ClampToInt32(SaturatedAdd(SaturatedAdd(holder->GetRealBuffHappenRate(), -r1->flat), s1->flat)));
        break;
    case EffectType::kAngerBonus:
        if (r1 && s1) {
            holder->SetRealAngerAddAbsolute(
                ClampToInt32(SaturatedAdd(SaturatedAdd(holder->GetRealAngerAddAbsolute(), -r1->flat), s1->flat)));
            holder->SetRealAngerAddPercent(
                ClampToInt32(SaturatedAdd(SaturatedAdd(holder->GetRealAngerAddPercent(), -r1->percent), s1->percent)));
        }
        break;
    default:
        break;
    }
}

// Deals the damage a shield has absorbed to the enemies of its caster, not of its holder. Both
// rule lists must have an entry, which EndBuffAction checks before calling.
void InterfaceBuffManager::BurstShield(InterfaceBaseCharacter* holder, uint32_t casterId,
                                       const std::vector<DamageRule>& rules,
                                       const std::vector<DamageRule>& secondRules)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    InterfaceBaseCharacter* caster = FindUnit(casterId);
    if (!mgr || !caster)
        return;
    // Capacity at the start less what is left; a shield that was used up has flat 0 and counts in
    // full.
    const int64_t absorbed = SaturatedAdd(rules[0].refPercent, -rules[0].flat);
    // Ids are gathered first because a hit may kill a unit and change the map being walked, and
    // because the damage is divided by their number.
    std::vector<uint32_t> enemies;
    for (const auto& entry : mgr->GetCharacterMap()) {
        InterfaceBaseCharacter* unit = entry.second;
        if (unit && InterfaceBaseCharacter::IsEnemySide(caster->GetSide(), unit->GetSide()) && !unit->IsBuild() &&
            unit->CanBeTarget(casterId, 0, false, InterfaceBaseCharacter::kSourceBuffEffect))
            enemies.push_back(entry.first);
    }
    if (enemies.empty())
        return;
    // The damage is split, not repeated. With 600 absorbed, percent 5000 and flat 100 the total is
    // 400, so 4 enemies take 100 each; the remainder of the division is dropped.
    const int64_t amount =
        SaturatedAdd(SaturatedMulDiv(absorbed, secondRules[0].percent, 10000), secondRules[0].flat) / int64_t(enemies.size());
    for (uint32_t id : enemies)
        mgr->PXReduceHp(DamagetResult::kEffectSkillHit, amount, id, casterId, 0.0f, true);
    ShowTypeTips(holder, kTipBurst, 0);
}

// ---------------------------------------------------------------- damage hooks

BuffData* InterfaceBuffManager::FirstRecordOfType(uint32_t unitId, int32_t type)
{
    // Records stand in the order added, so the oldest live one wins, and hooks built on this
    // ignore further records of the same type.
    for (BuffData* record : GetBuffs(unitId))
        if (record->m_nType == type)
            return record;
    return nullptr;
}

int64_t InterfaceBuffManager::DealReCalDamage(uint32_t attackerId, uint32_t targetId, int64_t damage)
{
    // Percentages are taken from the incoming damage, so several records add their shares without
    // building on each other.
    const int64_t given = damage;
    for (BuffData* record : GetBuffs(attackerId)) {
        if (record->m_nType != EffectType::kReCalSelf && record->m_nType != EffectType::kReCalTarget)
            continue;
        InterfaceBaseCharacter* subject = FindUnit(record->m_nType == EffectType::kReCalSelf ? attackerId : targetId);
        const DamageRule* r1 = First(record->m_vecRules);
        const DamageRule* s1 = First(record->m_vecSecondRules);
        if (!subject || !r1 || !s1 || subject->GetHpMax() == 0 || r1->hpPercent == 0)
            continue;
        const int64_t lost = SaturatedMulDiv(subject->GetHpMax() - subject->GetHp(), 10000, subject->GetHpMax());
        // Only full steps count. A subject at 400 of 1000 has lost 6000, which at 1000 per step
        // makes 6. With flat 10, percent 500 and damage 200 each step adds 10 + 10, so the hit
        // becomes 200 + 120 = 320.
        const int64_t steps = lost / r1->hpPercent;
        damage = SaturatedAdd(damage, SaturateToInt64(WideInt(steps) * SaturatedAdd(s1->flat, SaturatedMulDiv(given, s1->percent, 10000))));
    }
    return damage;
}

int64_t InterfaceBuffManager::DealAdjustDamage(uint32_t holderId, int64_t damage)
{
    InterfaceBaseCharacter* holder = FindUnit(holderId);
    // Shields work one after another in list order, each on what the previous one let through. A
    // hit of 300 against a shield with 100 left goes on with 200; a percentage shield with percent
    // 5000 and flat 20 then takes 120, and 80 remains.
    for (BuffData* record : GetBuffs(holderId)) {
        if (record->m_vecRules.empty())
            continue;
        DamageRule& r1 = record->m_vecRules[0];
        if (record->m_nType == EffectType::kShield || record->m_nType == EffectType::kBurstShield) {
            // The comparison is strict, so damage equal to the capacity goes on below and ends the
            // shield instead of leaving it active with nothing left.
            if (damage < r1.flat) {
                r1.flat -= damage;
                ShowTypeTips(holder, kTipAbsorbed, ClampToInt32(damage));
                return 0;
            }
            damage -= r1.flat;
            ShowTypeTips(holder, kTipAbsorbed, ClampToInt32(r1.flat));
            // Capacity 0 and duration 0 belong together: the record expires as used up, and
            // BurstShield then counts the full capacity as absorbed.
            r1.flat = 0;
            record->m_nDuration = 0;
        } else if (record->m_nType == EffectType::kReduceShield) {
            // This type has no store to run down; it takes its share of every hit until its
            // duration ends.
            const int64_t absorbed = SaturatedAdd(SaturatedMulDiv(damage, r1.percent, 10000), r1.flat);
            if (damage <= absorbed) {
                ShowTypeTips(holder, kTipAbsorbed, ClampToInt32(damage));
                return 0;
            }
            damage -= absorbed;
            ShowTypeTips(holder, kTipAbsorbed, ClampToInt32(absorbed));
        }
    }
    return damage;
}

void InterfaceBuffManager::PostCalDamage(uint32_t targetId, uint32_t attackerId, int64_t damage)
{
    InterfaceBaseCharacter* target = FindUnit(targetId);
    // The colour bit spares units without a returning effect the search through their records.
    if (target && target->HasColor(CharacterColorBits::kReturnDamage))
        DealReturnDamage(targetId, attackerId, damage);
}

void InterfaceBuffManager::DealReturnDamage(uint32_t targetId, uint32_t attackerId, int64_t damage)
{
    BuffData* record = FirstRecordOfType(targetId, EffectType::kReturnDamage);
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    if (!record || record->m_vecRules.empty() || !mgr)
        return;
    const DamageRule& r1 = record->m_vecRules[0];
    // With damage 1000, percent 2000 and flat 50 the attacker loses 200 + 50 = 250. The amounts of
    // several returning records are not added up; only the first is used.
    const int64_t amount = SaturatedAdd(r1.flat, SaturatedMulDiv(damage, r1.percent, 10000));
    mgr->PXReduceHp(DamagetResult::kPlain, amount, attackerId, targetId, 0.0f, true);
}

bool InterfaceBuffManager::DealReturnLife(InterfaceBaseCharacter* unit, int64_t& reliveShare)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    if (!unit || !mgr)
        return false;
    WalkGuard guard(*this);
    const uint32_t dyingId = unit->GetID();
    ScratchVectorStack<uint32_t>::Lease carrierLease(m_idScratch);
    std::vector<uint32_t>& carriers = *carrierLease;
    for (const auto& entry : mgr->GetCharacterMap())
        if (entry.second && entry.second->IsBeHero() &&
            InterfaceBaseCharacter::IsAllySide(unit->GetSide(), entry.second->GetSide()))
            carriers.push_back(entry.first);
    for (uint32_t carrierId : carriers) {
        std::vector<BuffData*> records = GetBuffs(carrierId);
        // Newest records are tried first within one carrier, while the carriers follow the order
        // of the character map.
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            BuffData* record = *it;
            // The first rule's flat value is the number of revives left, so a record at 0 is
            // passed over without a roll.
            if (record->m_nType != EffectType::kReturnLife || record->m_vecRules.empty() ||
                record->m_vecSecondRules.empty() ||
                record->m_vecRules[0].flat <= 0)
                continue;
            const EffectBase* effect = g_Config.GetEffectBase(record->m_nEffectId);
            if (!effect || !g_Config.GetSkillBase(record->m_nSkillId))
                continue;
            const int32_t scope = effect->m_targetScope;
            // The scope decides whose death the record answers: any ally's, only the carrier's
            // own, or only that of others.
            const bool fits = scope == EffectScope::kAnyone ||
                              (scope == EffectScope::kHolder && carrierId == dyingId) ||
                              (scope == EffectScope::kOthers && carrierId != dyingId);
            if (!fits)
                continue;
            // The roll comes after all other checks, so records that cannot apply draw nothing
            // from the stream. The bonus is the dying unit's, not the carrier's. A failed roll
            // moves on to the next record and costs no charge.
            if (!IsBuffHappened(EffectChance(*effect, record->m_nLevel, unit->GetRealBuffHappenRate())))
                continue;
            --record->m_vecRules[0].flat;
            reliveShare = record->m_vecSecondRules[0].percent;
            return true;
        }
    }
    return false;
}

void InterfaceBuffManager::DealCrazyEye(uint32_t unitId, int64_t maxHp, int64_t oldHp, int64_t newHp)
{
    InterfaceBaseCharacter* unit = FindUnit(unitId);
    BuffData* record = FirstRecordOfType(unitId, EffectType::kCrazyEye);
    if (!unit || !record || record->m_vecRules.empty() || record->m_vecSecondRules.empty() ||
        record->m_vecAttrChanges.empty())
        return;
    const int64_t per = record->m_vecSecondRules[0].hpPercent;
    if (maxHp == 0 || per == 0)
        return;
    // Hit points are turned into whole steps before comparing. With a maximum of 1000 and 1000 per
    // step, a fall from 850 to 620 goes from step 8 to step 6 and adds the attributes twice, while
    // a fall from 850 to 810 adds nothing.
    const int64_t oldStep = SaturatedMulDiv(oldHp, 10000, maxHp) / per;
    const int64_t newStep = SaturatedMulDiv(newHp, 10000, maxHp) / per;
    // Healing does not take attributes back; they stay until the record ends.
    if (newStep >= oldStep)
        return;
    const int64_t steps = oldStep - newStep;
    ChangeAttrByBuff(unit, record->m_vecRules, record->m_vecAttrChanges, steps, record->m_bPassive, false);
    // The running total is what EndBuffAction needs to undo the additions, so it must grow by the
    // same number of steps that was applied.
    record->m_nCrazyEyeSteps = ClampToInt32(SaturatedAdd(record->m_nCrazyEyeSteps, steps));
}

// ---------------------------------------------------------------- anger and action hooks

void InterfaceBuffManager::CalZhanHunOnHited(InterfaceBaseCharacter* unit)
{
    // As in the next two hooks, the unit's colour bit is tested first, and the records are
    // searched only when it is set.
    if (unit && unit->HasColor(CharacterColorBits::kAngerOnHited))
        AddAngerOnHited(unit);
}

void InterfaceBuffManager::CalZhanHunOnActionBegin(InterfaceBaseCharacter* unit)
{
    if (unit && unit->HasColor(CharacterColorBits::kLeachAnger))
        DealLeachAngerByAttack(unit);
}

void InterfaceBuffManager::CalZhanHunOnHeroDead(InterfaceBaseCharacter* unit)
{
    if (unit && unit->HasColor(CharacterColorBits::kAngerOnDead))
        AddAngerOnDead(unit);
}

void InterfaceBuffManager::AddAngerOnHited(InterfaceBaseCharacter* unit)
{
    BuffData* record = unit ? FirstRecordOfType(unit->GetID(), EffectType::kAngerOnHited) : nullptr;
    if (record && !record->m_vecRules.empty())
        unit->ChangeAnger(ClampToInt32(record->m_vecRules[0].flat), false);
}

void InterfaceBuffManager::DealLeachAngerByAttack(InterfaceBaseCharacter* unit)
{
    BuffData* record = unit ? FirstRecordOfType(unit->GetID(), EffectType::kLeachAnger) : nullptr;
    if (record && !record->m_vecRules.empty())
        unit->ChangeAnger(ClampToInt32(record->m_vecRules[0].flat), false);
}

void InterfaceBuffManager::AddAngerOnDead(InterfaceBaseCharacter* unit)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    BuffData* record = unit ? FirstRecordOfType(unit->GetID(), EffectType::kAngerOnDead) : nullptr;
    if (!mgr || !record || record->m_vecRules.empty())
        return;
    // Read once before the loop, so the record is not needed again while anger is handed out.
    const int32_t anger = ClampToInt32(record->m_vecRules[0].flat);
    for (const auto& entry : mgr->GetHeroSet()) {
        InterfaceBaseCharacter* hero = FindUnit(entry.first);
        // Allies are matched by original side, so heroes turned by a side change still count with
        // their first team. The dead unit itself and other dead heroes get nothing.
        if (hero && hero != unit && !hero->IsLogicDead() && hero->GetOriginalSide() == unit->GetOriginalSide())
            hero->ChangeAnger(anger, false);
    }
}

void InterfaceBuffManager::DealOnHeroDead(InterfaceBaseCharacter* /*unit*/)
{
    // The walk runs over a copy, so a change to the set during the loop cannot invalidate it. The
    // unit that died is not looked at, so its side plays no part in who gains anger.
    const std::vector<uint32_t> holders(m_setEveryDead.begin(), m_setEveryDead.end());
    for (uint32_t id : holders) {
        InterfaceBaseCharacter* holder = FindUnit(id);
        BuffData* record = FirstRecordOfType(id, EffectType::kEveryDead);
        if (holder && record && !record->m_vecRules.empty())
            holder->ChangeAnger(ClampToInt32(record->m_vecRules[0].flat), false);
    }
}

void InterfaceBuffManager::AddEveryDeadColor(InterfaceBaseCharacter* unit)
{
    // Ids are stored rather than pointers, and adding the same unit again has no effect.
    // DealOnHeroDead skips an id whose unit or record is gone.
    if (unit)
        m_setEveryDead.insert(unit->GetID());
}

void InterfaceBuffManager::RemoveEveryDeadColor(InterfaceBaseCharacter* unit)
{
    if (unit)
        m_setEveryDead.erase(unit->GetID());
}

int32_t InterfaceBuffManager::GetZhanHunLianJiRate(InterfaceBaseCharacter* unit)
{
    BuffData* record = unit ? FirstRecordOfType(unit->GetID(), EffectType::kSoulCombo) : nullptr;
    // Without a record, or with an empty rule list, the rate is 0.
    return record && !record->m_vecRules.empty() ? ClampToInt32(record->m_vecRules[0].flat) : 0;
}

int32_t InterfaceBuffManager::GetLastDisorderBuff(InterfaceBaseCharacter* unit)
{
    // Each match overwrites the one before, so the record added last decides: fear followed by
    // taunt answers taunt.
    int32_t last = 0;
    if (unit)
        for (BuffData* record : GetBuffs(unit->GetID()))
            if (record->m_nType == DisorderEffect::kChaos || record->m_nType == DisorderEffect::kFear ||
                record->m_nType == DisorderEffect::kTaunt)
                last = record->m_nType;
    return last;
}
