#pragma once
// The registry and per-frame driver of every unit of one battle map. This declares the operations
// the map and the command queue call; the manager's own logic grows around them.

#include <cstdint>
#include <map>
#include <vector>

class InterfaceBaseCharacter;

class InterfaceCharacterMgr {
public:
    virtual ~InterfaceCharacterMgr();

    // HUD hook: a hero button's anger display changed (presentation only; the base does nothing).
    virtual void ChangerBtHeroAnger(int side, int heroIndex, bool isAdd);
    // The unit with that id, or null.
    virtual InterfaceBaseCharacter* FindPXCharacterByID(uint32_t id) = 0;
    // The player pressed the hero button with that index.
    virtual void DoClickHeroButton(int index);
    // Ids of the heroes of that original side (dead ones included), ascending.
    virtual std::vector<uint32_t> GetHeroListBySide(int side);

    // Virtual so that a map can be stepped without units behind it (tests, headless runs whose
    // unit logic answers them); each default is the answer of an empty battlefield.
    // Every living unit of that original side takes its hit points as damage.
    virtual void KillAllEnemy(int side);
    // True when the hit points of sides 1 and 2 sum below those of sides 0 and 3.
    virtual bool GetWeakSide();
    // Starts the offered link skill chosen on the HUD; true when it started.
    virtual bool DoStartLinkSkillByUI(int linkId);
    // The player forced side 0 onto the unit with that id.
    virtual void DoDealForceAttackClick(uint32_t id);

    // Operations the units call when they change state; each default is the answer of an
    // empty battlefield.
    // Every registered unit by id.
    virtual const std::map<uint32_t, InterfaceBaseCharacter*>& GetCharacterMap();
    // The group leader with that unit id, or null.
    virtual InterfaceBaseCharacter* FindPXGroupHeaderByID(uint32_t id);
    // HUD hook: a hero button shows or leaves one of its states (presentation only).
    virtual void ChangeBtHeroState(int buttonIndex, int state, bool on);
    // The unit no longer shows the forced-target hint.
    virtual void RemoveForceAttackArray(uint32_t id);
    // Files the unit for removal.
    virtual void AddDisappearArray(uint32_t id);
    // Recomputes the link skills offered to that side.
    virtual void CalculateLinkSkill(int side);
};
