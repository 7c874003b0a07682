#pragma once
// The registry and per-frame driver of every unit of one battle map. This declares the operations
// the map and the command queue call; the manager's own logic grows around them.

#include <climits>
#include <cstdint>
#include <map>
#include <vector>

class InterfaceBaseCharacter;
class InterfaceGameMap;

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

    // Queries and block bookkeeping the units' movement and targeting call; each default is the
    // answer of an empty battlefield.
    virtual InterfaceGameMap* GetFitGameMap() { return nullptr; }
    // Forced target of the unit's side (sides 0 and 2 share side 0's), and of the other side.
    virtual uint32_t GetForceAttackID(int /*side*/) { return 0; }
    virtual uint32_t GetEnemyForceAttackID(int /*side*/) { return 0; }
    // Front line x of an original side: side 0's right-most living unit, side 1's left-most.
    virtual int32_t GetSideFrontX(int side) { return side == 0 ? 0 : INT32_MAX; }
    virtual uint32_t GetClosestEnemyID(InterfaceBaseCharacter* /*unit*/) { return 0; }
    virtual uint32_t GetClosestTeamEnemyID(InterfaceBaseCharacter* /*unit*/) { return 0; }
    virtual uint32_t GetBlockCloseEnemyID(InterfaceBaseCharacter* /*unit*/) { return 0; }
    virtual bool IsAlertOnBlock(int /*half*/, int /*range*/, int /*column*/, int /*row*/) { return false; }
    // A free block next to (column, row) for the unit; false when none.
    virtual bool GetCloseHeroBlock(uint32_t /*id*/, bool /*isGroupLeader*/, int /*range*/, int /*column*/,
                                   int /*row*/, int& /*outColumn*/, int& /*outRow*/) { return false; }
    virtual void AddToNewBlock(bool /*isHero*/, bool /*isGroupLeader*/, int /*side*/, int /*column*/,
                               int /*row*/, int /*delta*/) {}
    virtual void RemoveToNewBlock(bool /*isHero*/, bool /*isGroupLeader*/, int /*side*/, int /*column*/,
                                  int /*row*/) {}
    // Files the unit in the spatial grid's cell.
    virtual void AddSACharacter(int /*column*/, int /*row*/, uint32_t /*id*/) {}

    // Unit ids: a level start makes 1000 the next one; GetAutoID hands it out and counts on.
    void ResetAutoID() { m_autoId = 1000; }
    int32_t GetAutoID() { return m_autoId++; }

protected:
    int32_t m_autoId = 0;
};
