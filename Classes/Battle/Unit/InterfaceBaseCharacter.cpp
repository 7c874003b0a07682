#include "InterfaceBaseCharacter.h"

#include <algorithm>
#include <climits>

#include "BehaviorTreeBuilder.h"
#include "CharacterColorBits.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "InterfaceCamera.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCharAnimator.h"
#include "SkillRecords.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Magic_Show_s.h"
#include "MapBlockGrid.h"
#include "ObjectDeath.h"
#include "PXBehaviorManager.h"

using PX::AI::BehaviorTree::BTNode;
namespace Color = CharacterColorBits;

InterfaceBaseCharacter::InterfaceBaseCharacter() : m_nMoveSpeed(GCONST.CHARACTERMOVESPEED) {}

InterfaceBaseCharacter::~InterfaceBaseCharacter() {
    platform::ObjectDeath::announce(this);
    ClearSlot(m_NormalTree);
    ClearSlot(m_AutoFightTree);
}

// ---- Presentation slots -----------------------------------------------------------------

void InterfaceBaseCharacter::UpdateAnimator(int32_t speed, bool skip, int32_t frames) {
    if (m_pAnimator) m_pAnimator->UpdateAnimation(speed, skip, frames);
}

void InterfaceBaseCharacter::UpdatePosition() {
    if (!m_pAnimator) return;
    NPoint window;
    if (InterfaceGameMap* map = StepMap()) window = map->GetWndPos();
    m_pAnimator->SetPosition(NPoint(m_nX + m_ptFloatOffset.x - window.x,
                                    m_nY + m_ptFloatOffset.y - window.y));
}

void InterfaceBaseCharacter::PauseAnimator() {
    if (m_pAnimator) m_pAnimator->PauseAnimator();
}

void InterfaceBaseCharacter::ResumeAnimator() {
    if (m_pAnimator) m_pAnimator->ResumeAnimator();
}

void InterfaceBaseCharacter::SetScale(int32_t scale) {
    m_nScale = scale;
    if (m_pAnimator) m_pAnimator->SetScale(static_cast<float>(scale) / 10000.0f);
}

void InterfaceBaseCharacter::setDeadAnimation() {
    if (m_pAnimator) m_pAnimator->SetDeadAnimation();
}

void InterfaceBaseCharacter::setReliveAnimation() {
    if (m_pAnimator) m_pAnimator->SetReliveAnimation();
}

void InterfaceBaseCharacter::SetZorder(int32_t zorder) {
    m_nBattleZorder = zorder;
    if (m_pAnimator) m_pAnimator->SetLocalZOrder(zorder);
}

void InterfaceBaseCharacter::SetXY(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
}

void InterfaceBaseCharacter::PostResetPosition() {
    SetRealBlockXY(MapBlockGrid::UnitCellOf(m_nX, GCONST.MAPBLOCKWIDTH),
                   MapBlockGrid::UnitCellOf(m_nY, GCONST.MAPBLOCKHEIGHT));
    UpdatePosition();
}

void InterfaceBaseCharacter::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    m_bVisible = visible;
    if (m_pAnimator) m_pAnimator->SetVisible(visible);
}

void InterfaceBaseCharacter::SetBodySpinePosition(NPoint /*point*/) {
    UpdatePosition();
}

void InterfaceBaseCharacter::SetBodyFlipX(bool flip) {
    if (m_pAnimator) m_pAnimator->SetFlipX(flip);
}

NPoint InterfaceBaseCharacter::GetScreenPos() {
    return m_pAnimator ? m_pAnimator->GetScreenPos() : NPoint();
}

void InterfaceBaseCharacter::SetAnimator(std::unique_ptr<InterfaceCharAnimator> animator) {
    m_pAnimator = std::move(animator);
}

void InterfaceBaseCharacter::SetManagers(InterfaceCharacterMgr* charMgr,
                                         InterfaceMagicSpriteMgr* magicSpriteMgr,
                                         InterfaceBuffManager* buffMgr, InterfaceCamera* camera,
                                         InterfaceDamageManager* damageMgr) {
    m_pCharMgr = charMgr;
    m_pMagicSpriteMgr = magicSpriteMgr;
    m_pBuffMgr = buffMgr;
    m_pCamera = camera;
    m_pDamageMgr = damageMgr;
}

// ---- Vocabulary slots that read this record ---------------------------------------------

bool InterfaceBaseCharacter::IsCDing() {
    InterfaceGameMap* map = StepMap();
    return map != nullptr && map->GetMapLevelFrames() < m_dwAttackCDEnd;
}

bool InterfaceBaseCharacter::IsAttacking() {
    return m_CurAction.IsAttackAction();
}

bool InterfaceBaseCharacter::IsXuanYun() {
    return HasColor(Color::kStunA) || HasColor(Color::kStunB) || HasColor(Color::kStunBit35);
}

bool InterfaceBaseCharacter::IsBingDong() {
    return HasColor(Color::kFrozen);
}

bool InterfaceBaseCharacter::IsDisordering() {
    const bool disordered =
        HasColor(Color::kDisorderA) || HasColor(Color::kDisorderB) || HasColor(Color::kTaunted);
    if (!disordered) {
        m_nLastDisorderType = 0;
        return false;
    }
    m_nLastDisorderType = m_pBuffMgr ? m_pBuffMgr->GetLastDisorderBuff(this) : 0;
    return true;
}

bool InterfaceBaseCharacter::IsMaskByHeiPing() {
    InterfaceGameMap* map = StepMap();
    return map != nullptr && map->IsHeiPing();
}

bool InterfaceBaseCharacter::WaitHeaderCommand() {
    if (m_dwBelongGroup == 0) return false;
    m_bWaitHeaderCommand = true;
    return true;
}

bool InterfaceBaseCharacter::DoRepeling() {
    DoAction(ActionNumber::kRepel, false, true);
    return true;
}

// ---- Actions and reactions --------------------------------------------------------------

void InterfaceBaseCharacter::PushNextAction(uint16_t action, bool flag, bool force) {
    m_wNextAction = action;
    m_bNextActionFlag = flag;
    m_bNextActionForce = force;
}

void InterfaceBaseCharacter::OnFinishCurAction() {
    m_PreAction = m_CurAction;
    if (IsXuanYun()) {
        PushNextAction(ActionNumber::kStunnedStand, false, true);
        return;
    }
    m_CurAction.m_wAction = ActionNumber::kNone;
    m_bNeedDealAi = true;
}

void InterfaceBaseCharacter::RecoverToIdle() {
    OnFinishCurAction();
    PushNextAction(ActionNumber::kIdle, false, true);
}

bool InterfaceBaseCharacter::ActIdle() {
    if (IsIdleing()) return true;
    return DoAction(ActionNumber::kIdle, false, true) != 0;
}

bool InterfaceBaseCharacter::ActMoveTo() {
    if (!IsRunning()) DoAction(ActionNumber::kMove, false, false);
    DealMoveTo();
    return true;
}

bool InterfaceBaseCharacter::DoHitedActOnNormal() {
    if (m_bHitedByFloat) {
        DoFloating();
        return true;
    }
    if (m_bHitedByRepel) {
        DoRepeling();
        return true;
    }
    if (IsBingDong()) return true;
    if (!IsXuanYun()) return false;
    if (m_bHited) DoHited();
    return true;
}

void InterfaceBaseCharacter::DoHitedActOnHeiPing() {
    if (m_bHitedByFloat) {
        DoFloating();
    } else if (m_bHitedByRepel) {
        DoRepeling();
    } else if (!IsAttacking() && m_bHited) {
        DoHited();
    }
}

bool InterfaceBaseCharacter::DoDisordering() {
    if (IsKongJu()) return DoKongJu();
    if (IsChaos()) return DoChaos();
    return false;
}

void InterfaceBaseCharacter::DealFloatingPos(NPoint step) {
    m_ptFloatOffset.x += step.x;
    m_ptFloatOffset.y += step.y;
    SetBodySpinePosition(NPoint(m_nX + m_ptFloatOffset.x, m_nY + m_ptFloatOffset.y));
}

void InterfaceBaseCharacter::OnCharDead() {
    if (m_bHero && m_pBuffMgr) m_pBuffMgr->DealOnHeroDead(this);
}

void InterfaceBaseCharacter::SetNeedDisapper(bool disappear) {
    m_bNeedDisappear = disappear;
    if (disappear && m_pCharMgr) m_pCharMgr->AddDisappearArray(m_dwID);
}

// ---- Combo bookkeeping ------------------------------------------------------------------

void InterfaceBaseCharacter::AddComboAttackInfo(uint32_t attacker, int32_t skill,
                                                int32_t magicShow, int32_t priority,
                                                uint32_t secondPriority) {
    auto it = m_mapComboAttackInfo.find(attacker);
    if (it == m_mapComboAttackInfo.end()) {
        COMBOATTACKINFO info;
        info.dwAttackerID = attacker;
        info.nSkillID = skill;
        info.nMagicShowID = magicShow;
        info.nPriority = priority;
        info.dwSecondPriority = secondPriority;
        info.bActive = true;
        m_mapComboAttackInfo.emplace(attacker, info);
        return;
    }
    COMBOATTACKINFO& info = it->second;
    const bool keep = info.bActive && (info.nPriority > priority ||
                                       (info.nPriority == priority &&
                                        info.dwSecondPriority >= secondPriority));
    if (keep) return;
    info.nSkillID = skill;
    info.nMagicShowID = magicShow;
    info.nPriority = priority;
    info.dwSecondPriority = secondPriority;
}

void InterfaceBaseCharacter::TellHolderRemoveFromComboTarget(const COMBOATTACKINFO& info) {
    if (info.nMagicShowID != 0) {
        if (Magic_Show_s* show = FindMagicShow(info.nMagicShowID)) show->RemoveFromComboTarget(m_dwID);
        return;
    }
    if (!m_pCharMgr) return;
    if (InterfaceBaseCharacter* holder = m_pCharMgr->FindPXCharacterByID(info.dwAttackerID))
        holder->RemoveFromComboTarget(m_dwID);
}

void InterfaceBaseCharacter::RemoveComboAttackInfo(uint32_t attacker, int32_t magicShow) {
    auto it = m_mapComboAttackInfo.find(attacker);
    if (it == m_mapComboAttackInfo.end() || it->second.nMagicShowID != magicShow) return;
    TellHolderRemoveFromComboTarget(it->second);
    it->second.bActive = false;
}

Magic_Show_s* InterfaceBaseCharacter::FindMagicShow(int32_t id) const {
    return m_pMagicSpriteMgr ? m_pMagicSpriteMgr->FindMagicByCreatedID(id) : nullptr;
}

int32_t InterfaceBaseCharacter::GetBeComoHitNum() const {
    int32_t count = 0;
    for (const auto& entry : m_mapComboAttackInfo)
        if (entry.second.bActive) ++count;
    return count;
}

int32_t InterfaceBaseCharacter::CountLiveComboHolders() {
    int32_t count = 0;
    for (auto& entry : m_mapComboAttackInfo) {
        COMBOATTACKINFO& info = entry.second;
        if (!info.bActive) continue;
        // A holder destroyed without letting go would keep the unit juggled forever.
        const bool exists =
            info.nMagicShowID != 0
                ? FindMagicShow(info.nMagicShowID) != nullptr
                : (m_pCharMgr && m_pCharMgr->FindPXCharacterByID(info.dwAttackerID) != nullptr);
        if (!exists) {
            info.bActive = false;
            continue;
        }
        ++count;
    }
    return count;
}

void InterfaceBaseCharacter::RemoveFromComboTarget(uint32_t id) {
    auto it = m_mapComboTargetIDs.find(id);
    if (it != m_mapComboTargetIDs.end() && it->second == 1) it->second = 0;
}

void InterfaceBaseCharacter::AddBeComoHit(uint32_t attacker) {
    ++m_nBeComboHit;
    m_mapComboAttackers[attacker] = 1;
}

void InterfaceBaseCharacter::AddBeComoHitByMagic(int32_t magicShow) {
    ++m_nBeComboHit;
    m_mapComboMagics[static_cast<uint32_t>(magicShow)] = 1;
}

// ---- States -----------------------------------------------------------------------------

bool InterfaceBaseCharacter::ChangeState(int32_t newState) {
    if (m_nState == CHARSTATE_FLOATING && newState != CHARSTATE_NORMAL) return false;
    if (m_nState == CHARSTATE_COMBODEAD && newState == CHARSTATE_NORMAL) return false;
    if (newState == m_nState) return false;
    ExitState(m_nState);
    EnterState(newState);
    m_nState = newState;
    return true;
}

void InterfaceBaseCharacter::EnterState(int32_t state) {
    switch (state) {
    case CHARSTATE_COMBO:
        m_bComboAttacking = true;
        m_nComboCount = 1;
        break;
    case CHARSTATE_DEAD:
        EnterDeadState();
        break;
    case CHARSTATE_COMBODEAD:
        m_bComboDead = true;
        break;
    case CHARSTATE_FLOATING:
        m_bFloating = true;
        m_ptFloatOffset = NPoint();
        if (m_bHero && m_nOriginalSide == 0 && m_nHeroBtnIndex > 0 && m_pCharMgr)
            m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, 2, true);
        break;
    case CHARSTATE_HIDDEN:
        SetVisible(false);
        break;
    default:
        break;
    }
}

void InterfaceBaseCharacter::ExitState(int32_t state) {
    switch (state) {
    case CHARSTATE_ULTIMATE:
    case CHARSTATE_COMBO:
        for (const auto& target : m_mapComboTargetIDs) {
            if (target.second == 0 || !m_pCharMgr) continue;
            if (InterfaceBaseCharacter* unit = m_pCharMgr->FindPXCharacterByID(target.first))
                unit->RemoveComboAttackInfo(m_dwID, 0);
        }
        m_mapComboTargetIDs.clear();
        if (state == CHARSTATE_COMBO) {
            m_bComboAttacking = false;
            m_nComboCount = 0;
        }
        break;
    case CHARSTATE_DEAD:
        m_bDead = false;
        SetVisible(true);
        break;
    case CHARSTATE_HIDDEN:
        SetVisible(true);
        break;
    case CHARSTATE_COMBODEAD:
        m_bComboDead = false;
        m_nBeComboHit = 0;
        for (auto& attacker : m_mapComboAttackers) {
            if (attacker.second == 0) continue;
            if (m_pCharMgr)
                if (InterfaceBaseCharacter* unit = m_pCharMgr->FindPXCharacterByID(attacker.first))
                    unit->RemoveFromComboTarget(m_dwID);
            attacker.second = 0;
        }
        for (auto& magic : m_mapComboMagics) {
            if (magic.second == 0) continue;
            if (Magic_Show_s* show = FindMagicShow(static_cast<int32_t>(magic.first)))
                show->RemoveFromComboTarget(m_dwID);
            magic.second = 0;
        }
        for (auto& entry : m_mapComboAttackInfo) {
            if (!entry.second.bActive) continue;
            TellHolderRemoveFromComboTarget(entry.second);
            entry.second.bActive = false;
        }
        break;
    case CHARSTATE_FLOATING:
        m_bFloating = false;
        m_ptFloatOffset = NPoint();
        if (m_bHero && m_nOriginalSide == 0 && m_nHeroBtnIndex > 0 && m_pCharMgr)
            m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, 2, false);
        break;
    default:
        break;
    }
}

void InterfaceBaseCharacter::EnterDeadState() {
    m_bDead = true;
    // A building only plays its death: it holds no forced mark, link skill or wave, and it is
    // no special unit whose death a trigger waits for.
    if (m_bBuild) {
        setDeadAnimation();
        return;
    }
    {
        bool returnsToLife = false;
        if (m_bHero && m_pBuffMgr) {
            returnsToLife = m_pBuffMgr->DealReturnLife(this, m_xReliveHp);
            if (returnsToLife) {
                m_bWillReturnLife = true;
                for (int list = 0; list < 2; ++list)
                    for (int32_t id : m_vecColorMagic[list])
                        if (Magic_Show_s* show = FindMagicShow(id)) show->SetVisible(false);
            } else {
                m_pBuffMgr->CalZhanHunOnHeroDead(this);
            }
        }
        if (!returnsToLife) OnCharDead();
        if (m_bHasDeathAction) {
            setDeadAnimation();
            if (!returnsToLife && m_pBuffMgr) m_pBuffMgr->RemoveCharBuff(m_dwID);
        } else {
            SetHide(true);
            SetNeedDisapper(true);
            RecoverToIdle();
        }
    }

    SetShowForceAttack(false);
    RemoveForceAttackShow();
    if (m_pCharMgr) m_pCharMgr->RemoveForceAttackArray(m_dwID);
    if (m_bStayAttacked) SetStayAttacked(false);
    if (m_bHero && m_pCharMgr) m_pCharMgr->CalculateLinkSkill(m_nOriginalSide);
    ReportWaveAndSpecialDeath();
}

void InterfaceBaseCharacter::ReportWaveAndSpecialDeath() {
    InterfaceGameMap* map = StepMap();
    if (!map) return;

    const int32_t wave = m_nOriginalSide == 1 ? m_nBelongWaveIndex
                         : m_nOriginalSide == 0 ? m_nArmyWaveIndex
                                                : 0;
    if (GetRaceType() != 0 && wave > 0 && m_pCharMgr) {
        bool mateAlive = false;
        for (const auto& entry : m_pCharMgr->GetCharacterMap()) {
            InterfaceBaseCharacter* other = entry.second;
            if (!other || other == this || other->IsDead() || other->IsComboDead()) continue;
            if (other->GetOriginalSide() != m_nOriginalSide) continue;
            const int32_t otherWave = m_nOriginalSide == 1 ? other->GetBelongWaveIndex()
                                                           : other->GetArmyWaveIndex();
            if (otherWave == wave) {
                mateAlive = true;
                break;
            }
        }
        if (!mateAlive) {
            if (m_nOriginalSide == 1)
                map->AddDeadUpWave(wave);
            else
                map->AddNextWave(wave);
        }
    }

    if (m_dwBelongGroup != 0) {
        InterfaceBaseCharacter* leader =
            m_pCharMgr ? m_pCharMgr->FindPXGroupHeaderByID(m_dwBelongGroup) : nullptr;
        if (leader && leader->AllMemberKilled()) map->AddSpecialNpcDead(m_dwBelongGroup);
    } else {
        map->AddSpecialNpcDead(m_dwID);
    }
}

void InterfaceBaseCharacter::OnHpEmpty() {
    ChangeState(GetBeComoHitNum() >= 1 ? CHARSTATE_COMBODEAD : CHARSTATE_DEAD);
}

// ---- Per-frame update -------------------------------------------------------------------

void InterfaceBaseCharacter::UpdateActionRunning() {
    InterfaceGameMap* map = StepMap();
    if (!map) return;

    // 1. Black-screen gating.
    bool animate = true;
    bool move = true;
    if (map->IsHeiPing()) {
        const bool reacting = IsActioning(ActionNumber::kHit) || IsActioning(ActionNumber::kFloat);
        animate = false;
        move = false;
        switch (map->GetHeiPingType()) {
        case InterfaceGameMap::kHeiPingUltimate:
            if (m_bHeiPing) {
                animate = true;
                move = true;
            } else if (m_bHighlight) {
                move = true;
                animate = reacting;
            }
            break;
        case InterfaceGameMap::kHeiPingLinkSkill:
            if (m_bHighLightByLinkSkill) {
                move = true;
                animate = reacting;
            }
            break;
        default:
            break;
        }
    }
    // 2. NPC-birth pause.
    if (map->IsNpcBornPause()) {
        animate = false;
        move = false;
    }
    m_bAnimateThisFrame = animate;

    // 3.
    UpdatePosition();

    // 4. Animation step.
    const bool forcedPending = m_wNextAction != 0 && m_bNextActionForce;
    const bool alive = !m_bDead || m_bBuild || m_bHasDeathAction;
    if (animate && !forcedPending && alive && !IsBingDong()) {
        const uint32_t logicFrame = map->GetMapLogicFrames();
        // Only an ultimate's slowdown (end frame above 0) ends or recovers the speed offset;
        // otherwise a combo's speed, set when its swing starts, would be cleared before use.
        if (m_dwSlowDownEndFrame > 0) {
            if (logicFrame >= m_dwSlowDownEndFrame || m_dwHeiPingLogicFrame < logicFrame) {
                m_nAnimSpeedOffset = 0;
                m_dwSlowDownEndFrame = 0;
            } else if (m_nAnimSpeedOffset < 0) {
                const int64_t framesLeft =
                    static_cast<int64_t>(m_dwSlowDownEndFrame) - static_cast<int64_t>(logicFrame);
                m_nAnimSpeedOffset += static_cast<int32_t>(
                    static_cast<float>(-static_cast<int64_t>(m_nAnimSpeedOffset)) /
                    static_cast<float>(framesLeft));
            }
        }

        const int32_t speed = m_nAnimSpeedOffset - map->GetSlowSpeed();
        bool thinned = false;
        if (IsActioning(ActionNumber::kIdle)) {
            const uint32_t mask = m_bHero ? 1u : 3u;
            thinned = ((map->GetMapLevelFrames() ^ m_dwID) & mask) != 0;
        }
        if (thinned) {
            UpdateAnimator(speed, true, 1);
            if (m_nSkipIdleFrames < INT32_MAX) ++m_nSkipIdleFrames;
        } else {
            UpdateAnimator(speed, false, m_nSkipIdleFrames);
            m_nSkipIdleFrames = 1;
        }
    }

    // 5. Motion.
    if (move) {
        if (m_bShunYiing || m_bShunYiBacking) m_bOnRoute = false;
        if (m_bShunYiing)
            DealShunYiMove();
        else if (m_bShunYiBacking)
            DealShunYiBack();
        else if (m_bRepeling)
            DealRepelingMove();
    }
}

void InterfaceBaseCharacter::DealShunYiMove() {
    if (m_nShunYiDone < m_nShunYiTotal) {
        ++m_nShunYiDone;
        m_nX += m_ptShunYiStep.x;
        m_nY += m_ptShunYiStep.y;
        PostResetPosition();
    }
    if (m_nShunYiDone >= m_nShunYiTotal) {
        m_bShunYiing = false;
        m_CurAction.m_byDir = m_nShunYiLandX > m_nX ? 0 : 1;
        SetBodyFlipX(m_CurAction.m_byDir == 1);
    }
}

void InterfaceBaseCharacter::DealShunYiBack() {
    if (m_nShunYiBackDone < m_nShunYiBackTotal) {
        ++m_nShunYiBackDone;
        m_nX += m_ptShunYiBackStep.x;
        m_nY += m_ptShunYiBackStep.y;
        PostResetPosition();
    }
    if (m_nShunYiBackDone >= m_nShunYiBackTotal) m_bShunYiBacking = false;
}

void InterfaceBaseCharacter::UpdateHeiPing() {
    if (m_bDead && !m_bBuild) return;
    InterfaceGameMap* map = StepMap();
    const int32_t slow = map ? map->GetSlowSpeed() : 0;
    UpdateAnimator(m_nAnimSpeedOffset - slow, false, m_nSkipIdleFrames);
    m_nSkipIdleFrames = 1;
    UpdatePosition();
}

void InterfaceBaseCharacter::StepFloating() {
    if (m_bAnimateThisFrame) {
        // Rise and sink by at least one pixel a frame, or a float could never land and the unit,
        // which cannot die while floating, would live on at 0 hit points.
        if (m_bRising) {
            const int32_t rise = std::max(m_nRisePerFrame, 1);
            DealFloatingPos(NPoint(0, std::min(m_ptFloatTop.y - m_ptFloatOffset.y, rise)));
            if (m_ptFloatOffset.y >= m_ptFloatTop.y) {
                m_ptFloatTop = NPoint();
                m_bRising = false;
            }
        } else {
            if (m_ptFloatOffset.y > 0) {
                const int32_t sink = std::max(GCONST.FLOATSINKSPEED, 1);
                DealFloatingPos(NPoint(0, -std::min(sink, m_ptFloatOffset.y)));
            }
            if (m_ptFloatOffset.y <= 0) {
                ChangeState(CHARSTATE_NORMAL);
                PushNextAction(ActionNumber::kIdle, true, true);
            }
        }
    }
    if (m_bHitedByFloat) DoFloating();
}

void InterfaceBaseCharacter::UpdateBehavior() {
    InterfaceGameMap* map = StepMap();
    const uint32_t levelFrame = map ? map->GetMapLevelFrames() : 0;

    switch (m_nState) {
    case CHARSTATE_HIDDEN:
        UpdateHidden(levelFrame);
        break;
    case CHARSTATE_FLOATING:
        StepFloating();
        break;
    case CHARSTATE_COMBODEAD:
        UpdateComboDead();
        break;
    case CHARSTATE_DEAD:
        break;
    default:
        UpdateLiving(levelFrame);
        break;
    }
    ClearFrameHitMarks();
}

void InterfaceBaseCharacter::UpdateHidden(uint32_t levelFrame) {
    if (levelFrame < m_dwIdleHidFrames)
        DoAction(ActionNumber::kIdle, true, false);
    else
        ChangeState(CHARSTATE_NORMAL);
}

void InterfaceBaseCharacter::UpdateComboDead() {
    if (CountLiveComboHolders() == 0) {
        ChangeState(CHARSTATE_DEAD);
        return;
    }
    const uint16_t pending = m_wNextAction;
    const bool flag = m_bNextActionFlag;
    const bool force = m_bNextActionForce;
    PushNextAction(ActionNumber::kNone, false, false);
    if (pending == ActionNumber::kFloat)
        DoAction(ActionNumber::kFloat, flag, force);
    else if (m_bHitedByFloat)
        DoFloating();
    else if (m_bHitedByRepel)
        DoRepeling();
    else if (m_bHited)
        DoHited();
    else if (!IsIdleing())
        DoAction(ActionNumber::kIdle, false, false);
}

void InterfaceBaseCharacter::UpdateLiving(uint32_t levelFrame) {
    if (GetHp() <= 0)
        ChangeState(CHARSTATE_DEAD);
    else if (m_wNextAction != ActionNumber::kNone)
        StartPendingAction();
    else if (IsMaskByHeiPing())
        DoHitedActOnHeiPing();
    else if (!DoHitedActOnNormal())
        DecisionStep(levelFrame);
}

void InterfaceBaseCharacter::StartPendingAction() {
    const uint16_t action = m_wNextAction;
    const bool flag = m_bNextActionFlag;
    const bool force = m_bNextActionForce;
    PushNextAction(ActionNumber::kNone, false, false);
    DoAction(action, flag, force);
}

void InterfaceBaseCharacter::DecisionStep(uint32_t levelFrame) {
    if (m_dwBelongGroup != 0) m_bWaitHeaderCommand = false;
    if (DecidesEveryFrame())
        m_bNeedDealAi = true;
    if (!m_bNeedDealAi)
        WaitForDecision(levelFrame);
    if (m_bNeedDealAi) {
        Decide();
        m_bNeedDealAi = false;
    }
}

// Heroes, group leaders, units with a clicked skill and disordered units. The disorder test,
// which records the disorder, runs only for the others.
bool InterfaceBaseCharacter::DecidesEveryFrame() {
    return m_bHero || m_bGroupHeader || m_bSkillClicked || IsDisordering();
}

// A walking unit decides when it arrives, the others on their frame of every 12; until then a
// hit is played and an ended action becomes idle.
void InterfaceBaseCharacter::WaitForDecision(uint32_t levelFrame) {
    if (IsRunning()) {
        if (m_nX == m_nMoveToX && m_nY == m_nMoveToY)
            m_bNeedDealAi = true;
        else
            ActMoveTo();
    } else if (levelFrame % 12u == m_dwID % 12u) {
        m_bNeedDealAi = true;
    } else if (m_bHited) {
        DoHited();
    } else if (IsActioning(ActionNumber::kNone)) {
        ActIdle();
    }
}

void InterfaceBaseCharacter::Decide() {
    if (IsAllIdleOnBeginning()) {
        ActIdle();
    } else if (LevelSuccess()) {
        DoSuccess();
    } else if (IsAttacking()) {
        // the running attack decides nothing
    } else if (IsDisordering() && DoDisordering()) {
        // the disorder moved the unit
    } else {
        RunBehaviorTree();
    }
}

void InterfaceBaseCharacter::ClearFrameHitMarks() {
    m_bHited = false;
    m_bHitedByFloat = false;
    m_bHitedByRepel = false;
    m_dwHitedAttacker = 0;
}

void InterfaceBaseCharacter::RunBehaviorTree() {
    InterfaceGameMap* map = StepMap();
    const bool autoFight = m_nOriginalSide == 0 && m_bHero && m_AutoFightTree.root &&
                           map != nullptr && (map->IsPVPBattle() || map->IsAutoFight());
    BehaviorSlot& slot = autoFight ? m_AutoFightTree : m_NormalTree;
    PX::AnyData input(&m_pSelf);
    PX::AnyData output(&m_pTreeOutput);
    slot.behavior.Update(input, output);
}

// ---- Behaviour trees --------------------------------------------------------------------

void InterfaceBaseCharacter::InstallSlot(BehaviorSlot& slot, std::unique_ptr<BTNode> root) {
    ClearSlot(slot);
    slot.root = std::move(root);
    if (slot.root) slot.behavior.Install(slot.root.get());
}

void InterfaceBaseCharacter::ClearSlot(BehaviorSlot& slot) {
    slot.behavior.Uninstall();
    BehaviorTreePool::GiveBack(std::move(slot.root), slot.lease);
}

void InterfaceBaseCharacter::FillSlot(BehaviorSlot& slot, const std::string& treeName) {
    ClearSlot(slot);
    if (m_pCharMgr != nullptr)
        slot.root = m_pCharMgr->GetTreePool().Take(g_behaviorMgr, treeName, slot.lease);
    else
        slot.root = BehaviorTreeBuilder::CreateBehaviorNode(g_behaviorMgr, treeName);
    slot.behavior.Install(slot.root.get());
}

void InterfaceBaseCharacter::SetBehaviorTree(std::unique_ptr<BTNode> root) {
    InstallSlot(m_NormalTree, std::move(root));
}

void InterfaceBaseCharacter::SetBehaviorTree_AutoFight(std::unique_ptr<BTNode> root) {
    InstallSlot(m_AutoFightTree, std::move(root));
}

// The slot is rebuilt from scratch: it ends up holding exactly the named design, or nothing
// when no design of that name can be built.
void InterfaceBaseCharacter::AddBehaviorTree(const std::string& treeName) {
    FillSlot(m_NormalTree, treeName);
}

void InterfaceBaseCharacter::AddBehaviorTree_AutoFight(const std::string& treeName) {
    FillSlot(m_AutoFightTree, treeName);
}

void InterfaceBaseCharacter::SaveToFile(const std::string& text) {
    if (InterfaceGameMap* map = StepMap()) map->SaveToFile(text);
}
