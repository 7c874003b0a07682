// Actions of a battle unit: starting one by priority (with the combo decision and its random
// draw), finishing it, and the hit reactions: hit marks, knock-ups (float) and knock-backs
// (repel).

#include "InterfaceBaseCharacter.h"

#include <algorithm>
#include <cstdlib>

#include "CharacterColorBits.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "DamagetResult.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCamera.h"
#include "InterfaceCharAnimator.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

namespace Color = CharacterColorBits;

namespace {

// Shown at the caster when its first combo swing starts.
constexpr int kComboStartMagic = 84;

int32_t StateOfAction(int32_t action) {
    if (ActionNumber::IsCombo(action)) return CHARSTATE_COMBO;
    if (action == ActionNumber::kFloat) return CHARSTATE_FLOATING;
    if (action == ActionNumber::kUltimate) return CHARSTATE_ULTIMATE;
    return CHARSTATE_NORMAL;
}

// The units a knock-up or knock-back of this hit reaches: the show's hit set, else the caster's
// units hit by the current action. Ids in ascending order.
std::vector<uint32_t> UnitsHitBy(InterfaceBaseCharacter* caster, Magic_Show_s* show) {
    std::vector<uint32_t> ids;
    if (show != nullptr) {
        if (show->reference != nullptr)
            ids.assign(show->reference->hitTargets.begin(), show->reference->hitTargets.end());
    } else if (caster != nullptr) {
        for (const auto& entry : caster->GetActionHitTargets()) ids.push_back(entry.first);
    }
    return ids;
}

// Anti-buff flags that refuse a knock-up, a knock-back.
constexpr uint32_t kAntiFloat = 1;
constexpr uint32_t kAntiRepel = 2;

// Hands `visit` each unit a knock of entry `index` of the skill's float or repel list reaches,
// with the entry: the units hit by the show or the current action, heroes only when the skill
// is the caster's effect skill (or there is no caster). Nothing for an entry the list lacks.
template <typename Visit>
void ForEachKnocked(InterfaceCharacterMgr* mgr, InterfaceBaseCharacter* caster, int32_t skill,
                    const std::vector<FloatData>& list, int32_t index, Magic_Show_s* show, Visit visit) {
    if (!mgr || index < 0 || index >= static_cast<int32_t>(list.size())) return;
    const FloatData& entry = list[static_cast<size_t>(index)];
    const bool heroesToo = caster == nullptr || skill == caster->GetEffectSkill();
    for (uint32_t id : UnitsHitBy(caster, show)) {
        InterfaceBaseCharacter* unit = mgr->FindPXCharacterByID(id);
        if (!unit) continue;
        if (unit->IsBeHero() && !heroesToo) continue;
        visit(unit, entry);
    }
}

} // namespace

// ---- Priority -----------------------------------------------------------------------------

bool InterfaceBaseCharacter::CanDoAction(int32_t action) const {
    const int32_t current = m_CurAction.m_wAction;
    if (action == ActionNumber::kHit) return current < ActionNumber::kAttack || current == ActionNumber::kStunnedStand;
    return action > current;
}

int32_t InterfaceBaseCharacter::GetCurSkill() const {
    const int32_t action = m_CurAction.m_wAction;
    if (action == ActionNumber::kAttack) return m_nAttackSkill;
    if (ActionNumber::IsCombo(action)) return m_nComboSkill;
    if (action == ActionNumber::kUltimate) return m_nEffectSkill;
    return 0;
}

void InterfaceBaseCharacter::SetActionSpeed(int32_t maxCombo, const int32_t comboSpeeds[5]) {
    m_nMaxCombo = maxCombo;
    for (int i = 0; i < 5; ++i) m_anComboSpeed[i] = comboSpeeds[i];
    if (maxCombo >= 0 && maxCombo <= 4)
        m_nComboSpeed = m_anComboSpeed[maxCombo];
    else if (maxCombo == 5)
        m_nComboSpeed = 0;
}

// ---- Starting an action -------------------------------------------------------------------

// The combo decision of an attack request. It only computes: the random draw happens here, in
// its place, whether or not the animator then accepts the action, so that replays stay in step;
// the record changes wait until the action is accepted.
int32_t InterfaceBaseCharacter::DecideAttackAction(int32_t action, int32_t& comboCount) {
    comboCount = m_nComboCount;
    if (!m_bHero) return action;
    InterfaceBaseCharacter* target = m_pCharMgr ? m_pCharMgr->FindPXCharacterByID(m_dwTargetID) : nullptr;
    if (target != nullptr && target->IsBuild()) return action;

    const int32_t maxSwings = std::min(m_nMaxCombo, kMaxComboSwings);
    if (m_bComboAttacking) {
        comboCount = m_nComboCount + 1;
        if (comboCount <= maxSwings) return ActionNumber::kAttack + comboCount;
        return action;
    }
    if (m_nMaxCombo <= 0) return action;

    InterfaceGameMap* map = StepMap();
    if (map == nullptr) return action;
    int64_t chance = static_cast<int64_t>(GCONST.LIANJIRATE) + m_nBuffHappenRate;
    if (HasColor(Color::kSoulCombo) && m_pBuffMgr) chance += m_pBuffMgr->GetZhanHunLianJiRate(this);
    if (map->CanLuckyHappen(m_nOriginalSide))
        chance += 100 * static_cast<int64_t>(map->GetCopySideAttr(m_nOriginalSide).nLuckyPercent);
    const float r = map->GetMapRand_0_1();
    if (static_cast<float>(chance) > r * 10000.0f) return 6;
    return action;
}

void InterfaceBaseCharacter::BeforeDoNewAction() {
    m_nAnimSpeedOffset = 0;
    m_mapActionHitTargets.clear();
    m_mapFirstHitBuffTargets.clear();
    // A cast never reuses the target list an earlier cast kept.
    m_vecKeptUltimateTargets.clear();
    m_nKeptUltimateResult = 0;
    m_bUltimateTargetsKept = false;
}

void InterfaceBaseCharacter::BeforeDoNewSkill() {
    m_nRepelIndex = 0;
    m_nFloatIndex = 0;
    m_nComboIndex = 0;
}

int32_t InterfaceBaseCharacter::DoAction(int32_t action, bool flag, bool force) {
    if (!m_pAnimator) return 0;
    if (!force && !CanDoAction(action)) return 0;

    const bool attackRequest = action == ActionNumber::kAttack;
    int32_t comboCount = m_nComboCount;
    if (attackRequest) action = DecideAttackAction(action, comboCount);

    // The animator hands over the queued frame events of the action being replaced when it
    // accepts the new one; a refused action leaves them queued.
    const int32_t answer = m_pAnimator->SetAnimation(action, flag);
    if (answer == 0) return 0;

    BeforeDoNewAction();
    if (attackRequest) {
        m_mapLastAttackTargets.clear();
        if (!m_bMelee) SetStayAttacked(true);
        m_nComboCount = comboCount;
    }
    // Only a combo that an attack request turned into takes the combo speed.
    if (attackRequest && ActionNumber::IsCombo(action)) m_nAnimSpeedOffset = m_nComboSpeed;
    EffectSetAnimation(action, flag);

    // Action-start buffs of the action's skill.
    int32_t skill = 0;
    int32_t level = 0;
    if (action == ActionNumber::kAttack) {
        skill = m_nAttackSkill;
        level = m_nAttackSkillLevel;
    } else if (ActionNumber::IsCombo(action)) {
        skill = m_nComboSkill;
        level = m_nComboSkillLevel;
    } else if (action == ActionNumber::kUltimate) {
        skill = m_nEffectSkill;
        level = m_nEffectSkillLevel;
    }
    if (skill > 0 && m_pBuffMgr)
        m_pBuffMgr->AddSkillBuff(this, skill, level, 0, 0, DamagetResult(), EffectTrigger::kActionStart, m_nSide);

    m_CurAction.m_wAction = static_cast<uint16_t>(action);
    // The hit counters run on through the swings of one combo (each swing takes the next damage
    // rule) and start again with every other cast, also of the same skill: a second attack reads
    // the first float and repel entries again, a second ultimate its first damage rule.
    const bool nextComboSwing = ActionNumber::IsCombo(action) && action != ActionNumber::kComboFirst;
    if ((m_CurAction.m_nSkillID != 0 && m_CurAction.m_nSkillID != skill) || (skill != 0 && !nextComboSwing))
        BeforeDoNewSkill();
    m_CurAction.m_nSkillID = skill;

    // Facing.
    if (action == ActionNumber::kMove) {
        if (m_nMoveToX > m_nX) m_CurAction.m_byDir = 0;
        else if (m_nMoveToX < m_nX) m_CurAction.m_byDir = 1;
    } else if (m_pCharMgr) {
        InterfaceBaseCharacter* target = m_pCharMgr->FindPXCharacterByID(m_dwTargetID);
        if (target && target->CanBeTarget(m_dwID, m_nAttackSkill, false, 0)) {
            if (target->GetX() > m_nX) m_CurAction.m_byDir = 0;
            else if (target->GetX() < m_nX) m_CurAction.m_byDir = 1;
        }
    }
    SetBodyFlipX(m_CurAction.m_byDir == 1);

    AfterDoAction(action);

    if (ActionNumber::IsAttack(action) && !m_vecZhanHun.empty() && m_pBuffMgr)
        m_pBuffMgr->CalZhanHunOnActionBegin(this);
    const NPoint here(m_nX, m_nY);
    if (action == ActionNumber::kUltimate) {
        PlayEffect("In_UltimatelSkill_Tips", 1);
        PlayEffectFromTable(m_nSkillSpeakSound);
        const SkillBase* row = g_Config.GetSkillBase(m_nEffectSkill);
        if (row && row->m_startMagic > 0 && m_pMagicSpriteMgr)
            m_pMagicSpriteMgr->CreateMagic(row->m_startMagic, 0, 0, m_dwID, m_dwTargetID, m_nEffectSkill, 0,
                                           here, here, 0, 0, 0, m_nSide);
    } else if (action == ActionNumber::kComboFirst && m_pMagicSpriteMgr) {
        if (Magic_Show_s* show = m_pMagicSpriteMgr->CreateMagic(kComboStartMagic, 0, 0, m_dwID, m_dwTargetID,
                                                                 m_nComboSkill, 0, here, here, 0, 0, 0, m_nSide)) {
            show->flipped = false;
            show->fixedFacing = true;
        }
    }

    ChangeState(StateOfAction(action));
    return answer;
}

void InterfaceBaseCharacter::AfterDoAction(int32_t action) {
    InterfaceGameMap* map = StepMap();
    if (map == nullptr) return;
    const uint32_t now = map->GetMapLevelFrames();
    const bool attack = action == ActionNumber::kAttack;
    const bool combo = ActionNumber::IsCombo(action);
    if (attack || combo) {
        uint32_t cooldown = 0;
        const BaseConfigData* base = g_Config.GetBaseConfigData(GetRaceType(), GetHeroID());
        // A rate of 0 or less in the data would divide by zero: no cooldown then.
        if (base && base->m_attackRate > 0)
            cooldown = static_cast<uint32_t>(GCONST.CURRENTFRAMEPERSECOND) * 10u /
                       static_cast<uint32_t>(base->m_attackRate);
        if (combo && m_nComboCount != std::min(m_nMaxCombo, kMaxComboSwings)) cooldown = 0;
        m_dwAttackCDEnd = now + cooldown;
    } else if (action == ActionNumber::kUltimate) {
        const SkillBase* row = g_Config.GetSkillBase(m_nEffectSkill);
        m_dwUltimateEnd = now + static_cast<uint32_t>(row ? std::max(row->m_cooldown, 0) : 0);
        // The ultimate spends all anger, through the anger rules like every other change.
        ChangeAnger(-m_nAngerMax, false);
    }
}

bool InterfaceBaseCharacter::CanDoAttack() {
    if (m_bDead || m_bComboDead || IsCDing()) return false;
    if (!m_bMelee && !m_bStayAttacked && m_dwBelongGroup == 0) {
        InterfaceGameMap* map = StepMap();
        if (map && map->IsAttackBlock(m_nSide, m_bGroupHeader, m_byBlockX, m_byBlockY)) return false;
    }
    return CanDoAction(ActionNumber::kAttack);
}

// ---- Hit marks ----------------------------------------------------------------------------

void InterfaceBaseCharacter::SetHited(bool flag, uint32_t attacker, int64_t damage, bool noReaction) {
    if (!noReaction && damage > 0) {
        m_bHited = flag;
        if (!m_vecZhanHun.empty() && m_pBuffMgr) m_pBuffMgr->CalZhanHunOnHited(this);
    }
    m_dwHitedAttacker = attacker;
    if (!IsMaskByHeiPing()) return;
    InterfaceBaseCharacter* source = m_pCharMgr ? m_pCharMgr->FindPXCharacterByID(attacker) : nullptr;
    if (source) {
        OnHitedHeiPing(source->GetHeiPingLogicFrame());
    } else {
        SetHighLightByLinkSkill(true);
        MoveCharToHeiPing();
    }
}

void InterfaceBaseCharacter::OnHitedHeiPing(uint32_t frame) {
    m_dwHeiPingLogicFrame = std::max(m_dwHeiPingLogicFrame, frame);
    SetHighlight(true);
    MoveCharToHeiPing();
}

void InterfaceBaseCharacter::SetHitedByFloat(bool flag, uint32_t attacker, int32_t height, int32_t frames) {
    m_bHitedByFloat = flag;
    if (frames >= 1) {
        m_dwFloatAttacker = attacker;
        m_nFloatHeight = height;
        m_nFloatFrames = frames;
    }
}

void InterfaceBaseCharacter::SetHitedByRepel(bool flag, uint32_t attacker, int32_t distance, int32_t frames,
                                             bool backwards) {
    // Without frames there is no motion to spread the distance over: no mark, no push.
    if (frames <= 0) return;
    // The push is stored and starts whatever the flag says; the flag only sets the mark.
    m_bHitedByRepel = flag;
    m_dwRepelAttacker = attacker;
    m_nRepelDistance = backwards ? -distance : distance;
    m_nRepelFrames = frames;

    m_bRepeling = true;
    m_ptRepelToGo.x = m_ptRepelDone.x + m_nRepelDistance;
    m_ptRepelToGo.y += m_ptRepelDone.y;
    if (m_pCamera) {
        const int32_t left = m_pCamera->GetValidBattleLeft();
        const int32_t right = m_pCamera->GetValidBattleRight();
        const int64_t end = static_cast<int64_t>(m_nX) + m_nRepelDistance;
        if (end > left) {
            if (static_cast<int64_t>(m_nX) + (m_ptRepelToGo.x - m_ptRepelDone.x) >= right)
                m_ptRepelToGo.x = m_ptRepelDone.x + (right - 1 - m_nX);
        } else {
            m_ptRepelToGo.x = m_ptRepelDone.x + (left + 1 - m_nX);
        }
    }
    if (InterfaceGameMap* map = StepMap()) {
        const int32_t lane = map->GetCloseRoadLine(m_nSide, NPoint(m_nX, m_nY));
        if (lane > 0) m_nPosLine = lane;
        const NPoint lanePoint = map->GetCloseRoadPos(m_nSide, m_nPosLine, m_nX);
        m_ptRepelLaneOffset = lanePoint == NPoint() ? NPoint() : NPoint(m_nX - lanePoint.x, m_nY - lanePoint.y);
    }
    m_bRepelBackwards = m_ptRepelToGo.x < 1;
    m_dwRepelingAttacker = attacker;
    // The step spreads the whole distance to go (a push that lands while the previous one is
    // under way goes faster), and is at least one pixel a frame toward the goal, or a short push
    // would never end.
    const int32_t toCover = m_ptRepelToGo.x - m_ptRepelDone.x;
    const int32_t step = m_ptRepelToGo.x / frames;
    m_nRepelStep = step != 0 ? step : (toCover < 0 ? -1 : (toCover > 0 ? 1 : 0));
}

// ---- Knock-ups and knock-backs ------------------------------------------------------------

void InterfaceBaseCharacter::OnKnockFloat(InterfaceCharacterMgr* mgr, InterfaceBaseCharacter* caster,
                                          int32_t skill, int32_t index, Magic_Show_s* show) {
    const SkillBase* row = g_Config.GetSkillBase(skill);
    if (!row) return;
    const uint32_t casterId = caster ? caster->GetID() : 0;
    ForEachKnocked(mgr, caster, skill, row->m_floatList, index, show,
                   [casterId](InterfaceBaseCharacter* unit, const FloatData& entry) {
        if (unit->IsFloating() && unit->GetFloatingAttacker() != casterId) return;
        if ((unit->GetAntiBuffFlag() & kAntiFloat) != 0 || unit->IsBingDong() || unit->IsWuDi() ||
            unit->HasColor(Color::kStunBit35))
            return;
        unit->SetHitedByFloat(true, casterId, entry.m_first, entry.m_second);
    });
}

void InterfaceBaseCharacter::OnKnockRepel(InterfaceCharacterMgr* mgr, InterfaceBaseCharacter* caster,
                                          int32_t skill, int32_t index, Magic_Show_s* show) {
    const SkillBase* row = g_Config.GetSkillBase(skill);
    if (!row) return;
    const uint32_t casterId = caster ? caster->GetID() : 0;
    ForEachKnocked(mgr, caster, skill, row->m_repelList, index, show,
                   [casterId, caster](InterfaceBaseCharacter* unit, const FloatData& entry) {
        if (unit->IsRepeling() && unit->GetRepelingAttacker() != casterId) return;
        if ((unit->GetAntiBuffFlag() & kAntiRepel) != 0 || unit->IsWuDi()) return;
        const bool backwards = caster ? caster->GetCurAction().m_byDir == 1 : unit->GetOriginalSide() == 0;
        unit->SetHitedByRepel(true, casterId, entry.m_first, entry.m_second, backwards);
    });
}

void InterfaceBaseCharacter::KnockTargetFloat(int32_t height, int32_t frames) {
    if (!m_pCharMgr) return;
    for (const auto& entry : m_mapActionHitTargets) {
        InterfaceBaseCharacter* unit = m_pCharMgr->FindPXCharacterByID(entry.first);
        if (!unit) continue;
        if (unit->IsFloating() && unit->GetFloatingAttacker() != m_dwID) continue;
        if ((unit->GetAntiBuffFlag() & 1u) != 0 || unit->IsBingDong() || unit->HasColor(Color::kStunBit35))
            continue;
        unit->SetHitedByFloat(true, m_dwID, height, frames);
    }
}

// ---- Float and repel motion ---------------------------------------------------------------

// A float hit on a unit already floating relaunches it from its present height: the priority
// refuses a second float action, but the rise starts again.
bool InterfaceBaseCharacter::DoFloating() {
    const bool started = DoAction(ActionNumber::kFloat, false, false) != 0;
    if (!started && m_nState != CHARSTATE_FLOATING) return false;
    m_bRising = true;
    m_ptFloatTop.x += m_ptFloatOffset.x;
    m_ptFloatTop.y = m_nFloatHeight + m_ptFloatOffset.y;
    m_dwFloatingAttacker = m_dwFloatAttacker;
    if (m_nFloatFrames > 0) m_nRisePerFrame = (m_nFloatHeight + m_ptFloatOffset.y) / m_nFloatFrames;
    return true;
}

void InterfaceBaseCharacter::DealRepelingMove() {
    const int32_t done = m_ptRepelDone.x;
    const int32_t toGo = m_ptRepelToGo.x;
    if (m_bRepelBackwards && toGo < done) {
        DealRepelingPos(std::max(m_nRepelStep, toGo - done));
    } else if (!m_bRepelBackwards && done < toGo) {
        DealRepelingPos(std::min(m_nRepelStep, toGo - done));
    } else {
        m_ptRepelDone = NPoint();
        m_ptRepelToGo = NPoint();
        m_bRepeling = false;
    }
}

void InterfaceBaseCharacter::DealRepelingPos(int32_t step) {
    m_ptRepelDone.x += step;
    m_nX += step;
    if (InterfaceGameMap* map = StepMap()) {
        // Off the road there is no lane to snap to; the push then keeps its own line.
        const NPoint lanePoint = map->GetCloseRoadPos(m_nSide, m_nPosLine, m_nX);
        if (!(lanePoint == NPoint())) {
            m_nX = lanePoint.x + m_ptRepelLaneOffset.x;
            m_nY = lanePoint.y + m_ptRepelLaneOffset.y;
        }
    }
    PostResetPosition();
}
