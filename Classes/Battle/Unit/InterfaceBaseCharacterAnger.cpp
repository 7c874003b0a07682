// Hit points and what a loss triggers (crazy eye, anger, the burst cut-in), anger gain and its
// timed recovery, the ultimate's conditions and start, the black-screen and highlight marks
// with their end frames, and the win pose.

#include "InterfaceBaseCharacter.h"

#include <algorithm>
#include <climits>

#include "BattleHelpers.h"
#include "CharacterColorBits.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCharAnimator.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "SkillRecords.h"
#include "UnitRecords.h"

namespace Color = CharacterColorBits;

namespace {

// Hit points x 100 / maximum, in integers; a maximum of 0 (or less) gives 0. Wide, so that the
// hit points of a world boss cannot overflow the product.
WideInt HpPercent(int64_t hp, int64_t maxHp) {
    if (maxHp <= 0) return 0;
    return WideInt(hp) * 100 / maxHp;
}

uint32_t FrameAfter(uint32_t now, int64_t frames) {
    return static_cast<uint32_t>(std::clamp<int64_t>(int64_t(now) + frames, 0, UINT32_MAX));
}

} // namespace

// ---- Hit points and anger ---------------------------------------------------------------------

int64_t InterfaceBaseCharacter::ChangeHp(int64_t delta) {
    // Outside data may carry any amount: keep the subtraction defined.
    const int64_t oldHp = m_xHp;
    const int64_t hp = SaturateToInt64(WideInt(oldHp) - delta);
    const WideInt oldPercent = HpPercent(oldHp, m_xHpMax);
    const WideInt newPercent = HpPercent(hp, m_xHpMax);

    if (HasColor(Color::kCrazyEye) && m_pBuffMgr) m_pBuffMgr->DealCrazyEye(m_dwID, m_xHpMax, oldHp, hp);

    if (m_bHero && newPercent < oldPercent)
        ChangeAnger(ClampToInt32(SaturateToInt64((oldPercent - newPercent) * GCONST.ANGERADDBYHP)), true);

    InterfaceGameMap* map = StepMap();
    const WideInt threshold = GCONST.BAOYIHPPERCENT;
    if (map && m_bHero && m_nOriginalSide == 0 && !m_bBaoYiDone && oldPercent >= threshold &&
        threshold > newPercent) {
        const bool genderAllows = (m_nGender == 1 && map->IsFlag_BaoYi_Male()) ||
                                  (m_nGender == 2 && map->IsFlag_BaoYi_Female());
        if (genderAllows && map->IsCanBaoYi()) {
            const CharBase* row = g_Config.GetCharBase(GetHeroID());
            if (row && row->m_heroFlag && m_pCharMgr) m_pCharMgr->AddToBaoYi(m_dwID);
            m_bBaoYiDone = true;
        }
    }

    if (delta != 0 && (m_nHeroBtnIndex > 0 || m_nHpLevel > 0)) {
        if (m_pCharMgr) m_pCharMgr->SetNeedUpdateHud(true);
        m_bNeedUpdateInfo = true;
    }

    m_xHp = std::max<int64_t>(0, std::min(hp, m_xHpMax));
    return m_xHp;
}

void InterfaceBaseCharacter::ChangeAnger(int32_t delta, bool lucky) {
    int64_t gain = delta;
    // Only a lucky gain asks whether luck happens: the question draws from the map's stream.
    if (lucky && delta > 0) {
        InterfaceGameMap* map = StepMap();
        if (map && map->CanLuckyHappen(m_nOriginalSide)) gain *= 2;
    }
    const int64_t anger = std::max<int64_t>(0, std::min<int64_t>(int64_t(m_nAnger) + gain, m_nAngerMax));
    m_nAnger = static_cast<int32_t>(anger);
    if (delta != 0) {
        m_bNeedUpdateInfo = true;
        if (m_pCharMgr) m_pCharMgr->SetNeedUpdateHud(true);
    }
}

// The fraction carries into whole tenths only above 10000: a remainder of exactly 10000 waits
// for the next recovery.
void InterfaceBaseCharacter::RecoverAnger() {
    InterfaceGameMap* map = StepMap();
    if (!map) return;
    const uint32_t level = map->GetMapLevelFrames();
    if (int64_t(level) < int64_t(m_dwLastAngerRecoverFrame) + 3) return;
    const BaseConfigData* base = g_Config.GetBaseConfigData(this);
    if (!base) return;

    const int64_t b = base->m_angerRecoverBase;
    const int64_t bp = b * m_nAngerAddPercent;
    int64_t t = b + bp / 10000;
    int64_t f = bp % 10000 + m_nAngerCarry;
    if (f > 10000) {
        t += f / 10000;
        f %= 10000;
    }
    m_nAngerCarry = static_cast<int32_t>(f);
    const int64_t anger = int64_t(m_nAnger) + (t + m_nAngerAddAbsolute) / 10;
    m_nAnger = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(anger, m_nAngerMax)));
    m_dwLastAngerRecoverFrame = level;
    if (m_nHeroBtnIndex > 0) {
        m_bNeedUpdateInfo = true;
        if (m_pCharMgr) m_pCharMgr->SetNeedUpdateHud(true);
    }
}

void InterfaceBaseCharacter::SetHeroBtnIndex(int32_t side, int32_t index) {
    m_nHeroBtnIndex = index;
    if (m_pCharMgr) m_pCharMgr->SetHeroBtnIndex(side, index);
}

// ---- The ultimate -----------------------------------------------------------------------------

bool InterfaceBaseCharacter::MayCastUltimate() {
    return !LevelSuccess() && m_bHero && m_nAnger >= m_nAngerMax && !HasColor(Color::kNoUltimate);
}

bool InterfaceBaseCharacter::CanUseSuper() {
    return MayCastUltimate() && m_pCharMgr && m_pCharMgr->IsSuperCooldownValid(m_nOriginalSide);
}

bool InterfaceBaseCharacter::CanUseSuperByAi() {
    return MayCastUltimate() && m_PreAction.IsAttackAction();
}

bool InterfaceBaseCharacter::DoSuper() {
    DoAction(ActionNumber::kUltimate, false, false);
    InterfaceGameMap* map = StepMap();
    if (m_pCharMgr)
        m_pCharMgr->SetSuperCooldownframe(m_nOriginalSide,
                                          FrameAfter(map ? map->GetMapLevelFrames() : 0u, GCONST.SUPERSKILLCD));
    return true;
}

// A click also arrives from replays and remote input through the command queue, so the cast is
// checked here; a refused cast keeps the click for a later frame.
bool InterfaceBaseCharacter::DoSkill() {
    if (!m_bSkillClicked || !CanUseSuper()) return false;
    if (DoAction(ActionNumber::kUltimate, false, false) == 0) return false;
    SetHeiPing(true);
    m_bSkillClicked = false;
    return true;
}

bool InterfaceBaseCharacter::LevelSuccess() {
    InterfaceGameMap* map = StepMap();
    return map != nullptr && map->IsLogicLevelEnd();
}

// A dead unit keeps its death: an action would take it out of the dead state.
bool InterfaceBaseCharacter::DoSuccess() {
    if (IsLogicDead()) return true;
    InterfaceGameMap* map = StepMap();
    const int result = map ? map->GetLevelResult() : 0;
    const bool sideWon = (m_nOriginalSide == 0 && result == 0) || (m_nOriginalSide == 1 && result != 0);
    const int32_t action = m_bHero && sideWon ? ActionNumber::kWin : ActionNumber::kIdle;
    if (!IsActioning(action)) DoAction(action, false, true);
    return true;
}

// ---- Black screen -----------------------------------------------------------------------------

void InterfaceBaseCharacter::OnHeiPing() {
    InterfaceGameMap* map = StepMap();
    if (!map) return;
    const uint32_t now = map->GetMapLogicFrames();
    uint32_t end = FrameAfter(now, GCONST.HEIPINGTIME);
    const SkillBase* row = IsActioning(ActionNumber::kUltimate) ? g_Config.GetSkillBase(m_nEffectSkill) : nullptr;
    if (row) {
        end = FrameAfter(now, row->m_heiPingFrames);
        m_dwSlowDownEndFrame = FrameAfter(now, row->m_slowdownFrames);
        m_nAnimSpeedOffset = GCONST.SKILLSLOWDOWNSPEED - 10000;
    }
    m_dwHeiPingLogicFrame = std::max(m_dwHeiPingLogicFrame, end);
    if (map->GetHeiPingFrame(InterfaceGameMap::kHeiPingUltimate) < m_dwHeiPingLogicFrame)
        map->SetHeiPingFrame(InterfaceGameMap::kHeiPingUltimate, m_dwHeiPingLogicFrame);
    SetHeiPing(true);
    MoveCharToHeiPing();
}

void InterfaceBaseCharacter::SetHeiPing(bool on) {
    m_bHeiPing = on;
    if (on && m_pCharMgr) m_pCharMgr->AddHeiPingArray(m_dwID);
}

void InterfaceBaseCharacter::SetHighlight(bool on) {
    m_bHighlight = on;
    if (on && m_pCharMgr) m_pCharMgr->AddHeiPingArray(m_dwID);
}

void InterfaceBaseCharacter::SetHighLightByLinkSkill(bool on) {
    m_bHighLightByLinkSkill = on;
    if (on && m_pCharMgr) m_pCharMgr->AddHeiPingArray(m_dwID);
}

void InterfaceBaseCharacter::RecoverHeiPing() {
    InterfaceGameMap* map = StepMap();
    if (!m_bHeiPing || !map || map->GetMapLogicFrames() <= m_dwHeiPingLogicFrame) return;
    m_bHeiPing = false;
    if (m_pCharMgr) m_pCharMgr->MoveCharToCharLayer(this);
}

void InterfaceBaseCharacter::RecoverHighlight() {
    InterfaceGameMap* map = StepMap();
    if (!m_bHighlight || !map || map->GetMapLogicFrames() <= m_dwHeiPingLogicFrame) return;
    m_bHighlight = false;
    if (m_pCharMgr) m_pCharMgr->MoveCharToCharLayer(this);
}

void InterfaceBaseCharacter::RecoverHighlightByHighLight() {
    if (!m_bHighLightByLinkSkill) return;
    m_bHighLightByLinkSkill = false;
    if (m_pCharMgr) m_pCharMgr->MoveCharToCharLayer(this);
}

// Mound delete frames are level frames, as the mound's other deadlines: the logic frame runs
// ahead of the level frame, and a mound given it would go at once.
void InterfaceBaseCharacter::OnReliveFinish() {
    InterfaceGameMap* map = StepMap();
    m_dwMoundDeleteFrame = map ? map->GetMapLevelFrames() : 0;
}

void InterfaceBaseCharacter::AddAnimatorEvent(int32_t action, int32_t frame, int32_t value, const std::string& name) {
    if (m_pAnimator) m_pAnimator->AddEvent(action, frame, value, name);
}
