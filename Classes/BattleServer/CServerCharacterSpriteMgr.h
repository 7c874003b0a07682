#pragma once
// Makes the headless units' animators: each plays its model's event timeline. Nothing else of
// a unit is drawn.

#include "InterfaceCharacterSpriteMgr.h"

class CServerCharacterSpriteMgr : public InterfaceCharacterSpriteMgr {
public:
    // Both make a CServerCharAnimator for the unit's model and give it to the unit; the scale
    // is not used.
    InterfaceCharAnimator* CreateHumanAnimator(InterfaceBaseCharacter* unit, float scale) override;
    InterfaceCharAnimator* CreateMoundAnimator(InterfaceBaseCharacter* unit, float scale) override;
    void RemoveHumanAnimator(InterfaceBaseCharacter*) override {}
};
