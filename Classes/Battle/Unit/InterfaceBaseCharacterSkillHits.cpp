// Skill hits of a battle unit: the hooks the animation's track events and the unit's flying
// shows call (who is hit, the damage, the buffs of each moment, the hit effects), the
// bookkeeping of combo attackers that decides who killed a juggled unit, the blink move of
// ultimates that dash to their target and back, and the skill levels.

#include "InterfaceBaseCharacter.h"

#include <algorithm>
#include <map>

#include "BattleHelpers.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceDamageManager.h"
#include "InterfaceGameMap.h"
#include "InterfaceMagicSpriteMgr.h"
#include "MagicFlag.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

namespace {

DamagetResult ResultOf(int64_t amount)
{
    DamagetResult result;
    // Only the amount is filled in. It is a sum over several targets, kept in 64 bits until it is
    // clamped here.
    result.value = ClampToInt32(amount);
    return result;
}

// The cast of a show, when it has one.
Magic_Ref_s* CastOf(Magic_Show_s* show)
{
    // A null show also answers null, and the callers then mark the target in the unit's own maps
    // instead of in the cast.
    return show ? show->reference : nullptr;
}

// Unmarks one holder of a juggled unit (a unit or a magic show) and counts it off the unit's
// live combo hits.
void ReleaseComboHolder(std::map<uint32_t, uint8_t>& holders, uint32_t holder, int32_t& liveHits)
{
    // The mark is set to 0 rather than erased, so a second release of the same holder finds 0 and
    // leaves the count alone.
    auto it = holders.find(holder);
    if (it == holders.end() || it->second == 0)
        return;
    it->second = 0;
    if (liveHits > 0)
        --liveHits;
}

} // namespace

// ---- Damage to one target -------------------------------------------------------------------

DamagetResult InterfaceBaseCharacter::OnCalAllDamage(InterfaceBaseCharacter* target, int32_t skill, int32_t level,
                                                     int32_t index)
{
    // A null target or an unknown skill gives the default result, so callers may pass a target
    // that has left the battle.
    DamagetResult result;
    const SkillBase* row = g_Config.GetSkillBase(skill);
    if (!target || !row)
        return result;
    // An ultimate does not hurt buildings.
    if (target->IsBuild() && skill == m_nEffectSkill)
        return result;
    // A negative index is raised to 0 first, because -1 cast to unsigned would become 4294967295.
    if (m_pDamageMgr)
        result = m_pDamageMgr->CalFightDamage(m_dwID, target->GetID(), skill, level,
                                              static_cast<unsigned>(std::max(index, 0)), 0, false);
    // A heal comes back as a positive amount marked isCure: it is no damage, gives no hit
    // reaction and plays the heal sound.
    const bool damage = result.value > 0 && !result.isCure;
    if (damage && m_pBuffMgr)
        m_pBuffMgr->PostCalDamage(target->GetID(), m_dwID, result.value);
    // The damage display is for ultimates of heroes whose original side is 0, and not for healing
    // skills.
    if (damage && m_bHero && m_nOriginalSide == 0 && skill == m_nEffectSkill && row->m_kind != SkillKind::kHeal &&
        m_pCharMgr)
        m_pCharMgr->ShowEffectDamage(this, result.value);
    // The target is told of every computed result, a cure or a zero amount included; the isCure
    // flag tells it which kind it is.
    target->SetHited(true, m_dwID, result.value, result.isCure);
    if (result.isCure)
        PlayJiaXueSound();
    // These buffs come after the hit itself and once per target, unlike the after-hits buffs that
    // the frame hooks give.
    if (m_pBuffMgr)
        m_pBuffMgr->AddSkillBuff(this, skill, level, target->GetID(), index, result, EffectTrigger::kWithTargetDamage,
                                 m_nSide);
    return result;
}

// ---- Melee frames ---------------------------------------------------------------------------

void InterfaceBaseCharacter::OnAttackFrame()
{
    // The list belongs to the lease, so the reference must not outlive this call.
    TargetLease lease(m_targetScratch);
    std::vector<InterfaceBaseCharacter*>& targets = *lease;
    if (m_dwBelongGroup != 0) {
        // A group member strikes only what its leader gave it.
        if (InterfaceBaseCharacter* target = m_pCharMgr ? m_pCharMgr->FindPXCharacterByID(m_dwTargetID) : nullptr)
            targets.push_back(target);
    } else {
        NPoint point;
        NewFindTargetForAll(m_pCharMgr, this, m_nAttackSkill, 0, kSourceSkill, targets, point, nullptr, m_nSide,
                            nullptr);
    }
    // The sum is 64-bit, so many large hits cannot wrap it before ResultOf clamps it.
    int64_t total = 0;
    for (InterfaceBaseCharacter* target : targets) {
        const uint32_t id = target->GetID();
        const DamagetResult result = OnCalAllDamage(target, m_nAttackSkill, m_nAttackSkillLevel, 1);
        total += result.value;
        GiveFirstHitBuffs(target, m_nAttackSkill, m_nAttackSkillLevel, 1, result, nullptr);
        ShowHitMagic(target);
        // This map records targets of the normal attack, from melee frames and ball hits. The next
        // one also takes the targets of combos and ultimates.
        m_mapLastAttackTargets[id] = 1;
        m_mapActionHitTargets[id] = 1;
    }
    // Given once per frame with the damage of all targets together: hits of 100, 250 and 50 pass
    // 400. It is also given when nobody was hit, with an amount of 0.
    if (m_pBuffMgr)
        m_pBuffMgr->AddSkillBuff(this, m_nAttackSkill, m_nAttackSkillLevel, m_dwTargetID, 1, ResultOf(total),
                                 EffectTrigger::kAfterHits, m_nSide);
}

void InterfaceBaseCharacter::OnComboAttackFrame(int32_t index)
{
    TargetLease lease(m_targetScratch);
    std::vector<InterfaceBaseCharacter*>& targets = *lease;
    NPoint point;
    // An answer of 1 means a list of units. A combo swing strikes nothing on any other answer, and
    // then gives no after-hits buffs either.
    if (NewFindTargetForAll(m_pCharMgr, this, m_nComboSkill, 0, kSourceSkill, targets, point, nullptr, m_nSide,
                            nullptr) != 1)
        return;
    InterfaceGameMap* map = StepMap();
    const uint32_t levelFrame = map ? map->GetMapLevelFrames() : 0;
    int64_t total = 0;
    for (InterfaceBaseCharacter* target : targets) {
        const uint32_t id = target->GetID();
        // The mark makes the attacker register once with a target however many combo frames hit
        // it, until ClearComboTargetID lowers the mark. Registration comes before the damage, so
        // that a killing hit finds it already done when KeepMostPriorityInfo picks the killer.
        auto mark = m_mapComboTargetIDs.find(id);
        if (mark == m_mapComboTargetIDs.end() || mark->second == 0) {
            m_mapComboTargetIDs[id] = 1;
            target->AddComboAttackInfo(m_dwID, m_nComboSkill, 0, COMBOATTACKINFO::kComboSwing, levelFrame);
        }
        const DamagetResult result = OnCalAllDamage(target, m_nComboSkill, m_nComboSkillLevel, index);
        GiveFirstHitBuffs(target, m_nComboSkill, m_nComboSkillLevel, index, result, nullptr);
        total += result.value;
        if (result.killed)
            target->KeepMostPriorityInfo();
        ShowHitMagic(target);
        m_mapActionHitTargets[id] = 1;
    }
    if (m_pBuffMgr)
        m_pBuffMgr->AddSkillBuff(this, m_nComboSkill, m_nComboSkillLevel, m_dwTargetID, index, ResultOf(total),
                                 EffectTrigger::kAfterHits, m_nSide);
}

// ---- Ranged frames --------------------------------------------------------------------------

void InterfaceBaseCharacter::OnStartBallFrame()
{
    const SkillBase* row = g_Config.GetSkillBase(m_nAttackSkill);
    if (!row)
        return;
    // The single-shot rule fires at the current target only, without a search.
    if (row->m_targetRule == SkillTargetRule::kEnemiesAhead && row->m_detailRule == SkillDetailRule::kNearestUnits) {
        // The target is looked up by id at this moment; if it is gone, no ball is fired.
        if (InterfaceBaseCharacter* target = m_pCharMgr ? m_pCharMgr->FindPXCharacterByID(m_dwTargetID) : nullptr)
            CreateShowToward(AttackShowMagic(), target, m_nAttackSkill, 1);
        return;
    }
    FireBalls(m_nAttackSkill, 1);
}

void InterfaceBaseCharacter::OnStartComboBallFrame(int32_t index)
{
    if (!g_Config.GetSkillBase(m_nComboSkill))
        return;
    FireBalls(m_nComboSkill, index);
}

void InterfaceBaseCharacter::FireBalls(int32_t skill, int32_t index)
{
    TargetLease lease(m_targetScratch);
    std::vector<InterfaceBaseCharacter*>& targets = *lease;
    NPoint point;
    // An answer of 1 fires one show at each unit found. An answer of 2 fires a single show at a
    // point, with the found units listed on its cast. Any other answer fires nothing.
    const int32_t answer =
        NewFindTargetForAll(m_pCharMgr, this, skill, 0, kSourceSkill, targets, point, nullptr, m_nSide, nullptr);
    const int32_t magic = AttackShowMagic();
    if (answer == 1) {
        for (InterfaceBaseCharacter* target : targets)
            CreateShowToward(magic, target, skill, index);
    } else if (answer == 2) {
        CreateShowAtPoint(magic, point, skill, index, targets);
    }
}

void InterfaceBaseCharacter::OnBallHitFrame(uint32_t targetId, int32_t skill, int32_t index, Magic_Show_s* show)
{
    // The show flew for a while: its target may have left the battle since.
    InterfaceBaseCharacter* target = m_pCharMgr ? m_pCharMgr->FindPXCharacterByID(targetId) : nullptr;
    // The skill carried by the show decides which rules apply, and the ultimate is tested first. A
    // skill of 0 is excluded because an empty slot also holds 0, as CheckSkillValid leaves it.
    if (skill == m_nEffectSkill && skill != 0) {
        // The ultimate's hit is computed with index 1, whatever index the show carries; the show's
        // own index goes to the after-hits buffs. A missing target gives a default result, and
        // those buffs are still handed on.
        const DamagetResult result = OnEffectHitFrame(target, 1, show);
        if (m_pBuffMgr)
            m_pBuffMgr->AddSkillBuff(this, m_nEffectSkill, m_nEffectSkillLevel, targetId, index, result,
                                     EffectTrigger::kAfterHits, m_nSide);
        // Leaves before the common hit effect at the end, since OnEffectHitFrame shows the
        // ultimate's own hit magic.
        return;
    }
    if (skill == m_nAttackSkill && skill != 0) {
        // The damage step accepts a null target, but the steps below read the target and need the
        // check.
        const DamagetResult result = OnCalAllDamage(target, m_nAttackSkill, m_nAttackSkillLevel, 1);
        if (target) {
            GiveFirstHitBuffs(target, m_nAttackSkill, m_nAttackSkillLevel, index, result, show);
            m_mapLastAttackTargets[targetId] = 1;
            m_mapActionHitTargets[targetId] = 1;
        }
        if (m_pBuffMgr)
            m_pBuffMgr->AddSkillBuff(this, m_nAttackSkill, m_nAttackSkillLevel, targetId, index, result,
                                     EffectTrigger::kAfterHits, m_nSide);
    } else if (skill == m_nComboSkill && skill != 0) {
        const DamagetResult result = OnComboBallHitFrame(target, index);
        if (target)
            GiveFirstHitBuffs(target, m_nComboSkill, m_nComboSkillLevel, index, result, show);
        if (m_pBuffMgr)
            m_pBuffMgr->AddSkillBuff(this, m_nComboSkill, m_nComboSkillLevel, targetId, index, result,
                                     EffectTrigger::kAfterHits, m_nSide);
    }
    if (target)
        ShowHitMagic(target);
}

DamagetResult InterfaceBaseCharacter::OnComboBallHitFrame(InterfaceBaseCharacter* target, int32_t index)
{
    const DamagetResult result = OnCalAllDamage(target, m_nComboSkill, m_nComboSkillLevel, index);
    if (target) {
        ShowHitMagic(target);
        m_mapActionHitTargets[target->GetID()] = 1;
    }
    return result;
}

// ---- Ultimate frames ------------------------------------------------------------------------

int32_t InterfaceBaseCharacter::FindEffectSkillTargets(std::vector<InterfaceBaseCharacter*>& targets, NPoint& point)
{
    // The start frame, the hit frames and the blink share this search, so they all pick targets by
    // the same rule.
    return NewFindTargetForAll(m_pCharMgr, this, m_nEffectSkill, 0, kSourceSkill, targets, point, nullptr, m_nSide,
                               nullptr);
}

// Whatever this action kept before is dropped, so a later hit never reuses an earlier cast's list.
void InterfaceBaseCharacter::KeepUltimateTargets(const std::vector<InterfaceBaseCharacter*>& targets, bool keeps,
                                                 int32_t answer)
{
    m_vecKeptUltimateTargets.clear();
    m_bUltimateTargetsKept = false;
    if (keeps) {
        // Ids are kept instead of pointers, because a unit may leave the battle between two hits.
        // Each later hit looks them up again.
        for (InterfaceBaseCharacter* target : targets)
            m_vecKeptUltimateTargets.push_back(target->GetID());
        m_bUltimateTargetsKept = true;
    }
    m_nKeptUltimateResult = answer;
}

void InterfaceBaseCharacter::OnEffectStartFrame()
{
    TargetLease lease(m_targetScratch);
    std::vector<InterfaceBaseCharacter*>& targets = *lease;
    NPoint point;
    // This frame deals no damage: it sends out the effect shows, which carry index 0 and follow
    // the caster onto the black screen.
    const int32_t answer = FindEffectSkillTargets(targets, point);
    const SkillBase* row = g_Config.GetSkillBase(m_nEffectSkill);
    if (!row)
        return;
    if (answer == 1) {
        for (InterfaceBaseCharacter* target : targets)
            MoveShowToHeiPing(CreateShowToward(row->m_effectMagic, target, m_nEffectSkill, 0), m_bHeiPing);
    } else if (answer == 2) {
        MoveShowToHeiPing(CreateShowAtPoint(row->m_effectMagic, point, m_nEffectSkill, 0, targets), m_bHeiPing);
    }
}

void InterfaceBaseCharacter::OnEffectHitFrameFromAnimation(int32_t index, Magic_Show_s* show)
{
    const SkillBase* row = g_Config.GetSkillBase(m_nEffectSkill);
    if (!row)
        return;
    // With keeping on, a three-hit ultimate searches at its first hit and strikes the same units
    // at the other two, even if others have come into range. With keeping off, each hit searches
    // anew.
    const bool keeps = row->m_keepTargets > 0;
    TargetLease lease(m_targetScratch);
    std::vector<InterfaceBaseCharacter*>& targets = *lease;
    int32_t answer = 0;
    // A later hit of a keeping skill reuses what this action kept. When this action kept
    // nothing yet (its first hit event is not the index-0 one), the hit searches and keeps as
    // the first hit would: the kept list of an earlier cast is never reused.
    if (index < 1 || !keeps || !m_bUltimateTargetsKept) {
        NPoint point;
        answer = FindEffectSkillTargets(targets, point);
        KeepUltimateTargets(targets, keeps, answer);
    } else {
        // Kept units that can no longer be found are passed over, so the list may shrink from hit
        // to hit.
        for (uint32_t id : m_vecKeptUltimateTargets)
            if (InterfaceBaseCharacter* target = m_pCharMgr ? m_pCharMgr->FindPXCharacterByID(id) : nullptr)
                targets.push_back(target);
        // The kept answer is restored with the list, so a first search that did not answer 1 also
        // makes the later hits strike nobody.
        answer = m_nKeptUltimateResult;
    }
    if (answer != 1)
        return;
    // The after-hits buffs receive the result of the last unit struck, or a default result when
    // the list is empty.
    DamagetResult last;
    for (InterfaceBaseCharacter* target : targets)
        last = OnEffectHitFrame(target, index, show);
    if (m_pBuffMgr)
        m_pBuffMgr->AddSkillBuff(this, m_nEffectSkill, m_nEffectSkillLevel, m_dwTargetID, index, last,
                                 EffectTrigger::kAfterHits, m_nSide);
}

DamagetResult InterfaceBaseCharacter::OnEffectHitFrame(InterfaceBaseCharacter* target, int32_t index,
                                                       Magic_Show_s* show)
{
    DamagetResult result;
    const SkillBase* row = g_Config.GetSkillBase(m_nEffectSkill);
    if (!row || !target)
        return result;
    const uint32_t id = target->GetID();
    InterfaceGameMap* map = StepMap();
    const uint32_t levelFrame = map ? map->GetMapLevelFrames() : 0;
    // A hit from a flying show is marked on its cast, so each cast registers with the target
    // separately and passes its own id. A hit without a cast is marked on the unit and registers
    // with id 0. Either way repeated hits register once.
    if (Magic_Ref_s* cast = CastOf(show)) {
        auto mark = cast->comboTargets.find(id);
        if (mark == cast->comboTargets.end() || mark->second <= 0) {
            cast->comboTargets[id] = 1;
            target->AddComboAttackInfo(m_dwID, m_nEffectSkill, static_cast<int32_t>(cast->id),
                                       COMBOATTACKINFO::kUltimateHit, levelFrame);
        }
    } else {
        auto mark = m_mapComboTargetIDs.find(id);
        if (mark == m_mapComboTargetIDs.end() || mark->second == 0) {
            m_mapComboTargetIDs[id] = 1;
            target->AddComboAttackInfo(m_dwID, m_nEffectSkill, 0, COMBOATTACKINFO::kUltimateHit, levelFrame);
        }
    }
    // This follows the registration above, because a kill makes the target choose its killer among
    // the attackers registered with it.
    result = OnCalAllDamage(target, m_nEffectSkill, m_nEffectSkillLevel, index);
    GiveFirstHitBuffs(target, m_nEffectSkill, m_nEffectSkillLevel, index, result, show);
    if (result.killed)
        target->KeepMostPriorityInfo();
    // The hit effect follows the map's black screen state, whereas the start effects follow the
    // caster's own flag.
    if (row->m_hitMagic > 0)
        MoveShowToHeiPing(CreateShowToward(row->m_hitMagic, target, m_nEffectSkill, index),
                          map != nullptr && map->IsHeiPing());
    m_mapActionHitTargets[id] = 1;
    // The cast remembers whom it has hit, besides the unit's record for the current action.
    if (Magic_Ref_s* cast = CastOf(show))
        cast->hitTargets.insert(id);
    return result;
}

// ---- Shared steps of the hits ---------------------------------------------------------------

void InterfaceBaseCharacter::GiveFirstHitBuffs(InterfaceBaseCharacter* target, int32_t skill, int32_t level,
                                               int32_t index, const DamagetResult& result, Magic_Show_s* show)
{
    // The target is read at once, so callers must have ruled out null.
    const uint32_t id = target->GetID();
    bool first = false;
    if (Magic_Ref_s* cast = CastOf(show)) {
        // insert answers true only the first time an id enters the set, so each cast gives its
        // first-hit buffs to a target once, however often it strikes.
        first = cast->firstHitTargets.insert(id).second;
    } else {
        // The lookup must come before the write below, which would make every target look already
        // hit.
        first = m_mapFirstHitBuffTargets.find(id) == m_mapFirstHitBuffTargets.end();
        m_mapFirstHitBuffTargets[id] = 1;
    }
    if (first && m_pBuffMgr)
        m_pBuffMgr->AddSkillBuff(this, skill, level, id, index, result, EffectTrigger::kFirstHit, m_nSide);
}

int32_t InterfaceBaseCharacter::AttackShowMagic()
{
    return g_Config.GetAttackShow(this);
}

void InterfaceBaseCharacter::ShowHitMagic(InterfaceBaseCharacter* target)
{
    CreateShowToward(g_Config.GetHitShow(this), target, GetCurSkill(), 0);
}

Magic_Show_s* InterfaceBaseCharacter::CreateShowToward(int32_t magic, InterfaceBaseCharacter* target, int32_t skill,
                                                       int32_t index)
{
    // A magic of 0 or less means that no effect is set. The null answer is accepted by
    // MoveShowToHeiPing, so the two calls can be nested.
    if (magic <= 0 || !target || !m_pMagicSpriteMgr)
        return nullptr;
    const NPoint from(m_nX, m_nY);
    const NPoint to(target->GetX(), target->GetY());
    return m_pMagicSpriteMgr->CreateMagic(magic, 0, 0, m_dwID, target->GetID(), skill, index, from, to, 0, 0, 0,
                                          m_nSide);
}

Magic_Show_s* InterfaceBaseCharacter::CreateShowAtPoint(int32_t magic, NPoint point, int32_t skill, int32_t index,
                                                        const std::vector<InterfaceBaseCharacter*>& listed)
{
    if (magic <= 0 || !m_pMagicSpriteMgr)
        return nullptr;
    // The show has no single target, so its target id is 0 and the flag marks the point as given.
    // The units found by the search travel as ids on the cast instead.
    Magic_Show_s* show = m_pMagicSpriteMgr->CreateMagic(magic, MagicFlag::kGivenTarget, 0, m_dwID, 0, skill, index,
                                                        NPoint(m_nX, m_nY), point, 0, 0, 0, m_nSide);
    if (Magic_Ref_s* cast = CastOf(show))
        for (InterfaceBaseCharacter* unit : listed)
            cast->targetIds.push_back(unit->GetID());
    return show;
}

Magic_Show_s* InterfaceBaseCharacter::MoveShowToHeiPing(Magic_Show_s* show, bool onBlackScreen)
{
    // Null is let through and the same show is returned, so a creating call can be wrapped without
    // a check in between.
    if (show && onBlackScreen && m_pCharMgr)
        m_pCharMgr->MoveMagicToHeiPing(show);
    return show;
}

// ---- Combo bookkeeping ----------------------------------------------------------------------

void InterfaceBaseCharacter::RemoveAllComboAttackInfo()
{
    // Entries are switched off but stay in the map; each holder is told first, so that it can drop
    // its mark on this unit.
    for (auto& entry : m_mapComboAttackInfo) {
        TellHolderRemoveFromComboTarget(entry.second);
        entry.second.bActive = false;
    }
}

void InterfaceBaseCharacter::KeepMostPriorityInfo()
{
    // The map walks attacker ids in ascending order, so on a full tie the first one stays.
    const COMBOATTACKINFO* best = nullptr;
    for (const auto& entry : m_mapComboAttackInfo) {
        const COMBOATTACKINFO& info = entry.second;
        // The first priority decides and the second breaks a tie: (2, 30) beats (2, 10), but (3,
        // 0) beats both.
        if (!best || info.nPriority > best->nPriority ||
            (info.nPriority == best->nPriority && info.dwSecondPriority > best->dwSecondPriority))
            best = &info;
    }
    if (!best)
        return;
    // The winner is recorded as the killer, with the skill it registered. Its own entry is left as
    // it is, while all others are released below.
    SetKilledInfo(best->dwAttackerID, best->nSkillID);
    const uint32_t winner = best->dwAttackerID;
    for (auto& entry : m_mapComboAttackInfo) {
        if (entry.first == winner)
            continue;
        TellHolderRemoveFromComboTarget(entry.second);
        entry.second.bActive = false;
    }
}

void InterfaceBaseCharacter::ClearComboTargetID()
{
    for (auto& entry : m_mapComboTargetIDs) {
        if (entry.second == 0)
            continue;
        // A target that has left the battle needs no release, but its mark still falls below, so
        // the attacker can register afresh. Marks are lowered and not erased, which keeps this
        // loop's iterators valid.
        if (InterfaceBaseCharacter* target = m_pCharMgr ? m_pCharMgr->FindPXCharacterByID(entry.first) : nullptr)
            target->RemoveComboAttackInfo(m_dwID, 0);
        // The target's release may already have cleared the mark (RemoveFromComboTarget).
        if (entry.second > 0)
            --entry.second;
    }
}

// Only a marked holder counts down: a second release, or one of a holder never counted, would
// leave the count below the holders that really hold the unit.
void InterfaceBaseCharacter::RemoveBeComoHit(uint32_t attacker)
{
    ReleaseComboHolder(m_mapComboAttackers, attacker, m_nBeComboHit);
}

void InterfaceBaseCharacter::RemoveBeComoHitByMagic(int32_t magicShow)
{
    // The show's id serves as the key in a map separate from the attackers, so equal numbers of a
    // unit and a show do not collide. Both maps count in the same total.
    ReleaseComboHolder(m_mapComboMagics, static_cast<uint32_t>(magicShow), m_nBeComboHit);
}

// ---- Blink move and return ------------------------------------------------------------------

void InterfaceBaseCharacter::OnShunYiGo()
{
    // The start is stored before any early return and before the unit moves, because OnShunYiBack
    // computes its way home from it.
    m_ptShunYiStart = NPoint(m_nX, m_nY);
    TargetLease lease(m_targetScratch);
    std::vector<InterfaceBaseCharacter*>& targets = *lease;
    NPoint point;
    const int32_t answer = FindEffectSkillTargets(targets, point);
    const SkillBase* row = g_Config.GetSkillBase(m_nEffectSkill);
    if (!row)
        return;
    const NPoint here(m_nX, m_nY);
    // The start effect plays at the caster's place even when the search found nobody. Only the
    // dash itself needs a target.
    if (row->m_startMagic > 0 && m_pMagicSpriteMgr)
        MoveShowToHeiPing(m_pMagicSpriteMgr->CreateMagic(row->m_startMagic, 0, 0, m_dwID, m_dwTargetID,
                                                         m_nEffectSkill, 0, here, here, 0, 0, 0, m_nSide),
                          m_bHeiPing);
    if (answer != 1)
        return;
    for (InterfaceBaseCharacter* target : targets)
        CreateShowToward(row->m_effectMagic, target, m_nEffectSkill, 0);
    if (targets.empty())
        return;

    // The dash and the hits that follow belong to the same targets: for a keeping skill, hit
    // events from index 1 on reuse this list instead of searching from the new position.
    KeepUltimateTargets(targets, row->m_keepTargets > 0, answer);

    const InterfaceBaseCharacter* first = targets.front();
    const int32_t tx = first->GetX();
    const int32_t ty = first->GetY();
    m_bShunYiing = true;
    m_nShunYiDone = 0;
    m_nShunYiLandX = tx;
    m_nShunYiLandY = ty;
    const int64_t offset = row->m_blinkOffset;
    int64_t landX = 0;
    // With the unit at 100, the target at 400 and an offset of 50, side 1 lands at 350, in front
    // of the target, and any other value lands at 450, behind it. Coming from 700, the two results
    // swap.
    if (row->m_blinkSide == 1)
        landX = tx > m_nX ? tx - offset : tx + offset; // the near side
    else
        landX = static_cast<int64_t>(tx) - m_nX < 1 ? tx - offset : tx + offset; // the far side
    // The landing stays on the map's grid, whatever offset the data gives.
    const NPoint land = ClampToMapGrid(landX, ty);
    // The step stays at its default when the data gives no blink frames, which avoids a division
    // by zero. Division drops the fraction: 250 pixels in 8 frames give 31 per frame, 248 in all.
    m_ptShunYiStep = NPoint();
    if (row->m_blinkFrames > 0)
        m_ptShunYiStep = NPoint(static_cast<int32_t>((static_cast<int64_t>(land.x) - m_nX) / row->m_blinkFrames),
                                static_cast<int32_t>((static_cast<int64_t>(land.y) - m_nY) / row->m_blinkFrames));
    m_nShunYiTotal = row->m_blinkFrames;
    m_nShunYiBackTotal = row->m_returnFrames;
}

void InterfaceBaseCharacter::OnShunYiBack()
{
    // A skill without return frames has no way back, and the check also protects the divisions
    // below.
    if (m_nShunYiBackTotal <= 0)
        return;
    m_bShunYiBacking = true;
    m_nShunYiBackDone = 0;
    // The way back is measured from where the unit stands now, not from the planned landing. From
    // x 350 to a start at 100 in 10 frames the step is -25.
    m_ptShunYiBackStep =
        NPoint(static_cast<int32_t>((static_cast<int64_t>(m_ptShunYiStart.x) - m_nX) / m_nShunYiBackTotal),
               static_cast<int32_t>((static_cast<int64_t>(m_ptShunYiStart.y) - m_nY) / m_nShunYiBackTotal));
}

// ---- Skill levels ---------------------------------------------------------------------------

int32_t InterfaceBaseCharacter::GetSkillLevel(int32_t skill) const
{
    // The slots are tested in a fixed order, so a skill held in two slots answers with the first
    // one's level. A skill in none of them counts as level 1.
    if (skill == m_nAttackSkill) return m_nAttackSkillLevel;
    if (skill == m_nComboSkill) return m_nComboSkillLevel;
    if (skill == m_nEffectSkill) return m_nEffectSkillLevel;
    if (skill == m_nJiNeng2Skill) return m_nJiNeng2SkillLevel;
    if (skill == m_nJiNeng5Skill) return m_nJiNeng5SkillLevel;
    return 1;
}

void InterfaceBaseCharacter::SetSkillLevel(int32_t skill, int32_t level)
{
    // The order matches GetSkillLevel, so a level set here is the one read back there.
    if (skill == m_nAttackSkill) {
        m_nAttackSkillLevel = level;
    } else if (skill == m_nComboSkill) {
        m_nComboSkillLevel = level;
    } else if (skill == m_nEffectSkill) {
        m_nEffectSkillLevel = level;
    } else if (skill == m_nJiNeng2Skill) {
        m_nJiNeng2SkillLevel = level;
    } else if (skill == m_nJiNeng5Skill) {
        m_nJiNeng5SkillLevel = level;
    } else if (skill == m_nTuPoSkill) {
        // A levelled breakthrough replaces the ultimate.
        m_nTuPoSkillLevel = level;
        // From now on the id sits in the ultimate's slot, so later calls for it take the
        // ultimate's branch above, and GetSkillLevel finds it there.
        m_nEffectSkill = m_nTuPoSkill;
        m_nEffectSkillLevel = level;
    }
}

void InterfaceBaseCharacter::SetNpcSkillLevel()
{
    // Level 1 in every slot means that CheckSkillValid drops none of the unit's skills.
    m_nAttackSkillLevel = 1;
    m_nComboSkillLevel = 1;
    m_nEffectSkillLevel = 1;
    m_nTuPoSkillLevel = 1;
    m_nJiNeng2SkillLevel = 1;
    m_nJiNeng5SkillLevel = 1;
}

void InterfaceBaseCharacter::CheckSkillValid()
{
    // Level 0 means not learned. The normal attack is raised to 1 instead of dropped, so the unit
    // can still fight.
    if (m_nAttackSkillLevel == 0)
        m_nAttackSkillLevel = 1;
    // A cleared id of 0 is what the hit hooks test for, so a dropped skill is not mistaken for the
    // one a show carries.
    if (m_nComboSkillLevel == 0) m_nComboSkill = 0;
    if (m_nEffectSkillLevel == 0) m_nEffectSkill = 0;
    if (m_nTuPoSkillLevel == 0) m_nTuPoSkill = 0;
    if (m_nJiNeng2SkillLevel == 0) m_nJiNeng2Skill = 0;
    if (m_nJiNeng5SkillLevel == 0) m_nJiNeng5Skill = 0;
}
