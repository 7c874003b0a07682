// Status colours of the unit: an effect's colour starts or ends holding, with the few side
// effects its type has on the unit (stun stands, fear and chaos points, the every-dead set and
// the HUD button states) and the effect's looping magic show, of which only the newest of each
// colour-magic list is visible. Also the player's forced-target mark.

#include "InterfaceBaseCharacter.h"

#include <algorithm>
#include <vector>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCharAnimator.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "InterfaceMagicSpriteMgr.h"
#include "MagicFlag.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

namespace {

// HUD button states a colour shows.
constexpr int32_t kButtonFrozen = 3;
constexpr int32_t kButtonStunned = 4;
constexpr int32_t kButtonNoUltimate = 5;

// Colour-magic lists: shows at the body centre, shows at the head, all others.
constexpr int kListOther = 0;
constexpr int kListBody = 1;
constexpr int kListHead = 2;

// Frame events of the animator that hide the unit for part of an action and show it again.
constexpr int32_t kHideEventKind = 95;
constexpr int32_t kShowEventKind = 96;

// Magic of the forced-target mark and of its first-time hints.
constexpr int32_t kForceAttackMagic = 150;
constexpr int32_t kForceAttackHintMagics[] = {155, 178};

bool IsEnding(const Magic_Show_s* show) {
    return show->needFinish || show->logicFinish;
}

// The first of a unit's shows of one magic, in the manager's order, that `take` answers true
// for; nullptr when none does.
template <typename Take>
Magic_Show_s* FindOwnShow(InterfaceMagicSpriteMgr* mgr, int32_t magicId, uint32_t unitId, Take take) {
    if (!mgr) return nullptr;
    const int owner = static_cast<int>(unitId);
    for (Magic_Show_s* show = mgr->FindMagicByAll(magicId, owner, nullptr); show;
         show = mgr->FindMagicByAll(magicId, owner, show))
        if (take(show)) return show;
    return nullptr;
}

// All of a unit's shows of one magic, taken before any of them is changed, so that the changes
// never disturb the search's walk.
std::vector<Magic_Show_s*> OwnShows(InterfaceMagicSpriteMgr* mgr, int32_t magicId, uint32_t unitId) {
    std::vector<Magic_Show_s*> shows;
    FindOwnShow(mgr, magicId, unitId, [&shows](Magic_Show_s* show) {
        shows.push_back(show);
        return false;
    });
    return shows;
}

} // namespace

// ---- Colour magic lists ---------------------------------------------------------------------

int InterfaceBaseCharacter::ColorMagicListOf(uint32_t showFlags) {
    if (showFlags & MagicFlag::kBodyCentre) return kListBody;
    if (showFlags & MagicFlag::kAtHead) return kListHead;
    return kListOther;
}

Magic_Show_s* InterfaceBaseCharacter::FindLiveColorShow(int32_t magicId) const {
    return FindOwnShow(m_pMagicSpriteMgr, magicId, m_dwID,
                       [](const Magic_Show_s* show) { return !IsEnding(show); });
}

Magic_Show_s* InterfaceBaseCharacter::NewestColorShow(int list) {
    std::vector<int32_t>& ids = m_vecColorMagic[list];
    while (!ids.empty()) {
        if (Magic_Show_s* show = FindMagicShow(ids.back())) return show;
        ids.pop_back();
    }
    return nullptr;
}

void InterfaceBaseCharacter::ShowComeBackColorMagic(int list) {
    for (int32_t id : m_vecColorMagic[list])
        if (Magic_Show_s* show = FindMagicShow(id))
            if (show->flags & MagicFlag::kShowAfterHiding) show->SetVisible(true);
}

void InterfaceBaseCharacter::AddColorMagic(int32_t effectId) {
    const int32_t magic = InterfaceBuffManager::GetMagicByBuff(effectId);
    if (magic < 1 || !m_pMagicSpriteMgr) return;
    // A second effect of the same magic keeps the show the first one made.
    if (FindLiveColorShow(magic)) return;

    const NPoint here(m_nX, m_nY);
    Magic_Show_s* show =
        m_pMagicSpriteMgr->CreateMagic(magic, 0, 0, m_dwID, m_dwID, 0, 0, here, here, 0, 0, 0, m_nSide);
    if (!show || !show->reference) return;

    // A unit on the black screen keeps its colour magic with it.
    if (m_pCharMgr) {
        if (m_bHeiPing || m_bHighlight) {
            if (!show->reference->onSuperHeiPing) m_pCharMgr->MoveMagicToHeiPing(show);
        } else if (m_bHighLightByLinkSkill) {
            if (!show->reference->onLinkHeiPing) m_pCharMgr->MoveMagicToHeiPing(show);
        }
    }

    const int list = ColorMagicListOf(show->flags);
    if (Magic_Show_s* previous = NewestColorShow(list))
        if (!(previous->flags & MagicFlag::kShowAfterHiding)) previous->SetVisible(false);
    m_vecColorMagic[list].push_back(static_cast<int32_t>(show->reference->id));
}

// A show filed by AddColorMagic is looked for in the list AddColorMagic chose by its flags;
// carrying the previous show's list over to a show with neither flag would miss it.
void InterfaceBaseCharacter::RemoveColorMagic(int32_t effectId) {
    const int32_t magic = InterfaceBuffManager::GetMagicByBuff(effectId);
    if (magic < 1 || !m_pMagicSpriteMgr) return;

    const std::vector<Magic_Show_s*> shows = OwnShows(m_pMagicSpriteMgr, magic, m_dwID);
    bool removed[3] = {false, false, false};
    for (Magic_Show_s* show : shows) {
        const int list = ColorMagicListOf(show->flags);
        std::vector<int32_t>& ids = m_vecColorMagic[list];
        if (!ids.empty() && ids.back() == static_cast<int32_t>(show->reference->id)) {
            ids.pop_back();
            removed[list] = true;
        }
        // Ends after the play it is in.
        show->flags &= ~MagicFlag::kCycles;
        show->cycle = 0;
        show->completedPlays = 1;
        show->SetLogicFinish(true);
    }
    for (int list = 0; list < 3; ++list)
        if (removed[list])
            if (Magic_Show_s* previous = NewestColorShow(list)) previous->SetVisible(true);
    ShowComeBackColorMagic(kListOther);
    ShowComeBackColorMagic(kListBody);
}

void InterfaceBaseCharacter::SetColorMagicShow() {
    for (int list : {kListOther, kListBody}) {
        if (Magic_Show_s* newest = NewestColorShow(list)) newest->SetVisible(true);
        ShowComeBackColorMagic(list);
    }
}

// ---- Adding and removing colours ------------------------------------------------------------

// The stun's side effects follow the stun as a whole: two stun colours at once push the stunned
// stand once, and the unit returns to idle only when the last of them ends.
void InterfaceBaseCharacter::AddBodyColor(int32_t effectId) {
    const EffectBase* effect = g_Config.GetEffectBase(effectId);
    if (!effect) return;
    const int32_t type = effect->m_effectType;
    const uint64_t colour = InterfaceBuffManager::BuffIDToBodyColor(type);
    if (colour == 0) return;
    const bool wasStunned = IsXuanYun();
    if (!m_BodyColor.AddColor(colour)) return;

    const bool button = m_bHero && m_nOriginalSide == 0 && m_nHeroBtnIndex > 0 && m_pCharMgr;
    if (type == EffectType::kEveryDead) {
        if (m_pBuffMgr) m_pBuffMgr->AddEveryDeadColor(this);
    } else if (type == EffectType::kSilence) {
        if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonFrozen, true);
    } else if (EffectType::IsStun(type)) {
        if (!wasStunned) {
            PushNextAction(ActionNumber::kStunnedStand, false, true);
            if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonStunned, true);
        }
    } else if (type == EffectType::kFear) {
        m_nFearX = 0;
        m_nFearY = 0;
    } else if (type == EffectType::kChaos) {
        m_nChaosX = 0;
        m_nChaosY = 0;
    } else if (type == EffectType::kNoUltimate) {
        if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonNoUltimate, true);
    }

    AddColorMagic(effectId);
}

void InterfaceBaseCharacter::RemoveBodyColor(int32_t effectId) {
    const EffectBase* effect = g_Config.GetEffectBase(effectId);
    if (!effect) return;
    const int32_t type = effect->m_effectType;
    const uint64_t colour = InterfaceBuffManager::BuffIDToBodyColor(type);
    // A colour that is not held stays at 0: a stray removal must not eat a later addition.
    if (colour == 0 || !m_BodyColor.RemoveColor(colour)) return;

    const bool button = m_bHero && m_nOriginalSide == 0 && m_nHeroBtnIndex > 0 && m_pCharMgr;
    if (type == EffectType::kEveryDead) {
        if (m_pBuffMgr) m_pBuffMgr->RemoveEveryDeadColor(this);
    } else if (type == EffectType::kSilence) {
        if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonFrozen, false);
    } else if (EffectType::IsStun(type)) {
        if (!IsXuanYun()) {
            RecoverToIdle();
            if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonStunned, false);
        }
    } else if (type == EffectType::kNoUltimate) {
        if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonNoUltimate, false);
    }

    RemoveColorMagic(effectId);
}

// ---- Frame events that hide the unit --------------------------------------------------------

// The hide holds once however many hide events come before the show: counted, two of them
// before one show would leave the unit hidden, and with it invincible, for good.
bool InterfaceBaseCharacter::OnNotifyBaseEvent(EventData& event, std::vector<EventData>& queue) {
    if (event.kind == kHideEventKind) {
        if (!m_bHiddenByEvent) {
            m_BodyColor.AddColor(CharacterColorBits::kHidden);
            m_bHiddenByEvent = true;
        }
        for (EventData& waiting : queue)
            if (waiting.kind == kShowEventKind) waiting.marked = true;
        return true;
    }
    if (event.kind == kShowEventKind && m_bHiddenByEvent) {
        m_BodyColor.RemoveColor(CharacterColorBits::kHidden);
        m_bHiddenByEvent = false;
    }
    return false;
}

// ---- Forced-target mark ---------------------------------------------------------------------

void InterfaceBaseCharacter::FinishOwnMagic(int32_t magicId) {
    if (!m_pMagicSpriteMgr) return;
    for (Magic_Show_s* show : OwnShows(m_pMagicSpriteMgr, magicId, m_dwID))
        m_pMagicSpriteMgr->SetNeedFinishMagic(show);
}

void InterfaceBaseCharacter::SetShowForceAttack(bool show) {
    m_bShowForceAttack = show;
    if (!show) {
        FinishOwnMagic(kForceAttackMagic);
        if (m_pCharMgr) m_pCharMgr->EndForceAttackFirstTime();
        return;
    }
    m_bHasShowForceAttack = true;
    if (m_pCharMgr) m_pCharMgr->AddForceAttackArray(m_dwID);
    InterfaceGameMap* map = StepMap();
    const int64_t end = int64_t(map ? map->GetMapLevelFrames() : 0u) + GCONST.FORCEATTACKFRAMES;
    m_dwForceAttackEndFrame = static_cast<uint32_t>(std::clamp<int64_t>(end, 0, UINT32_MAX));

    if (m_pMagicSpriteMgr) {
        const bool shown = FindOwnShow(m_pMagicSpriteMgr, kForceAttackMagic, m_dwID,
                                       [](const Magic_Show_s* mark) { return !mark->needFinish; }) != nullptr;
        if (!shown) {
            const NPoint here(m_nX, m_nY);
            m_pMagicSpriteMgr->CreateMagic(kForceAttackMagic, 0, 0, m_dwID, m_dwID, 0, 0, here, here, 0, 0, 0,
                                           m_nSide);
        }
    }
    if (map) map->SetDelayShowForce(true, m_dwID);
}

void InterfaceBaseCharacter::RemoveForceAttackShow() {
    for (int32_t magic : kForceAttackHintMagics) FinishOwnMagic(magic);
}
