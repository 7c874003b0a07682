// Status colours of the unit: an effect's colour starts or ends holding, with the few side
// effects its type has on the unit (stun stands, fear and chaos points, the every-dead set and
// the HUD button states). The looping magic shows of colours are not kept here yet.

#include "InterfaceBaseCharacter.h"

#include "ConfigData.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCharacterMgr.h"

namespace {

// HUD button states a colour shows.
constexpr int32_t kButtonSilenced = 3;
constexpr int32_t kButtonStunned = 4;
constexpr int32_t kButtonNoUltimate = 5;

} // namespace

void InterfaceBaseCharacter::AddBodyColor(int32_t effectId) {
    const EffectBase* effect = g_Config.GetEffectBase(effectId);
    if (!effect) return;
    const int32_t type = effect->m_effectType;
    const uint64_t colour = InterfaceBuffManager::BuffIDToBodyColor(type);
    if (colour == 0 || !m_BodyColor.AddColor(colour)) return;

    const bool button = m_bHero && m_nOriginalSide == 0 && m_nHeroBtnIndex > 0 && m_pCharMgr;
    if (type == EffectType::kEveryDead) {
        if (m_pBuffMgr) m_pBuffMgr->AddEveryDeadColor(this);
    } else if (type == EffectType::kSilence) {
        if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonSilenced, true);
    } else if (EffectType::IsStun(type)) {
        PushNextAction(ActionNumber::kStunnedStand, false, true);
        if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonStunned, true);
    } else if (type == EffectType::kFear) {
        m_nFearX = 0;
        m_nFearY = 0;
    } else if (type == EffectType::kChaos) {
        m_nChaosX = 0;
        m_nChaosY = 0;
    } else if (type == EffectType::kNoUltimate) {
        if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonNoUltimate, true);
    }
}

void InterfaceBaseCharacter::RemoveBodyColor(int32_t effectId) {
    const EffectBase* effect = g_Config.GetEffectBase(effectId);
    if (!effect) return;
    const int32_t type = effect->m_effectType;
    const uint64_t colour = InterfaceBuffManager::BuffIDToBodyColor(type);
    if (colour == 0 || !m_BodyColor.RemoveColor(colour)) return;

    const bool button = m_bHero && m_nOriginalSide == 0 && m_nHeroBtnIndex > 0 && m_pCharMgr;
    if (type == EffectType::kEveryDead) {
        if (m_pBuffMgr) m_pBuffMgr->RemoveEveryDeadColor(this);
    } else if (type == EffectType::kSilence) {
        if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonSilenced, false);
    } else if (EffectType::IsStun(type)) {
        RecoverToIdle();
        if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonStunned, false);
    } else if (type == EffectType::kNoUltimate) {
        if (button) m_pCharMgr->ChangeBtHeroState(m_nHeroBtnIndex, kButtonNoUltimate, false);
    }
}
