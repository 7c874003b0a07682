#pragma once
// Makes and drops the visuals of the units of one battle map (animators, grave mounds, shadows,
// health bars, head-top markers); the character manager creates them through it. The headless
// map's version makes event timelines instead of skeletons.

#include <cstdint>

class InterfaceBaseCharacter;
class InterfaceCharAnimator;

class InterfaceCharacterSpriteMgr {
public:
    virtual ~InterfaceCharacterSpriteMgr();
    // Gives the unit a new animator (the unit owns it) and answers it; null when none could be
    // made. `scale` is 1.0 for the normal size.
    virtual InterfaceCharAnimator* CreateHumanAnimator(InterfaceBaseCharacter* unit, float scale) = 0;
    virtual InterfaceCharAnimator* CreateMoundAnimator(InterfaceBaseCharacter* unit, float scale) = 0;
    virtual void RemoveHumanAnimator(InterfaceBaseCharacter* unit) = 0;
    // Presentation only; nothing here.
    virtual void AddShadow(uint32_t /*unitId*/, uint8_t /*kind*/) {}
    virtual void AddHpBar(uint32_t /*unitId*/, int32_t /*kind*/, int32_t /*side*/) {}
    virtual void AddHeadTop(InterfaceBaseCharacter* /*unit*/) {}
    virtual void OnForceAttackFirstTime(InterfaceBaseCharacter* /*unit*/) {}
};
