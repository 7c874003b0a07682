#pragma once
// The headless map's magic sprite manager: casts magic over the headless map's pools; a show's
// visual is a BaseMagicSprite, whose pooled magic skeleton plays the show's event timeline.
// Shows are on no layer: adding and deleting them as visuals does nothing.

#include <string>

#include "InterfaceMagicSpriteMgr.h"

class CServerGameMap;

class CServerMagicSpriteMgr : public InterfaceMagicSpriteMgr {
public:
    // Flag of a show whose second variant plays the animation with "2" appended.
    static constexpr uint32_t kSecondVariantFlag = 0x100000;
    static constexpr uint32_t kLoopFlag = 0x1000;

    explicit CServerMagicSpriteMgr(CServerGameMap* map) : m_map(map) {}

    Magic_Ref_s* CreateMagicRef_s() override;
    void DeleteMagicRef_s(Magic_Ref_s* ref) override;
    Magic_Show_s* CreateMagicShow_s() override;
    void DeleteMagicShow_s(Magic_Show_s* show) override;
    void DeleteMagicShow(Magic_Show_s*) override {}
    void AddMagicShow(Magic_Show_s*) override {}
    InterfaceCharacterMgr* GetFitCharMgr() override;
    InterfaceGameMap* GetFitGameMap() override;
    // A new show for the unit, its visual named by the unit (dressed as the caster or the target
    // when the unit says so and that unit wears a dress), at the head of `list`. Null without a
    // cast or when the pool gives none.
    Magic_Show_s* CreateMagicShow(Magic_Show_s** list, int magicId, uint32_t flags, Magic_Unit_s* unit, int variant,
                                  Magic_Ref_s* ref) override;

private:
    CServerGameMap* m_map;
    // The visual's skeleton and animation names are put together here, reusing the capacity of
    // earlier casts. Making a visual and selecting its animation never casts again, so one
    // buffer each is enough.
    std::string m_nameScratch;
    std::string m_animationScratch;
};
