#pragma once
// A battle map over the real pieces: the real character manager, damage manager, camera
// clamp, block grid, lanes, level and map readers, with units that are InterfaceBaseCharacter
// itself. Only what has no implementation yet stands in here, each as thin as the real piece's
// contract allows: the headless map's step and level start, the headless camera (the shared
// FakeCamera), unit creation from the unit records, and the animator (accepts every animation,
// times the ones that end, and raises the attack's hit event at a fixed frame).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AttrDetail.h"
#include "FakeBattle.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCamera.h"
#include "InterfaceCharAnimator.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceCharacterSpriteMgr.h"
#include "InterfaceDamageManager.h"
#include "InterfaceGameMap.h"
#include "InterfaceMagicSpriteMgr.h"
#include "MagicWorld.h"

namespace testsupport {

class IntegrationMap;
class IntegrationUnit;

// A unit of the integration map: the abstract unit with the getters the headless unit
// supplies (its map, hero id, race and the link of its block cell's list).
class IntegrationUnit : public InterfaceBaseCharacter {
public:
    explicit IntegrationUnit(IntegrationMap& map) : m_map(map) {}

    InterfaceGameMap* GetFitGameMap() override;
    int GetHeroID() override { return m_nHeroID; }
    int GetRaceType() override { return m_race; }
    InterfaceBaseCharacter* GetMapNext() override { return m_mapNext; }

    void SetRace(int race) { m_race = race; }
    // The cell a unit is created in (occupied by the creation itself, not by a move).
    void SetCreationCell(uint8_t bx, uint8_t by)
    {
        m_byBlockX = bx;
        m_byBlockY = by;
    }
    // The block cell list of the character manager runs through this link.
    IntegrationUnit* m_mapNext = nullptr;

    // The hit frame of the running attack: the hit event its animation would carry goes to the
    // unit's animator, whose skill-hit hooks choose and strike the targets.
    void OnScriptedHitFrame();
    int hitFrames = 0; // hit frames reached, whatever they dealt

private:
    IntegrationMap& m_map;
    int m_race = 0;
};

// Accepts every animation. Idle and run loop; every other action ends after a fixed number of
// frames, reported to the unit as the animator reports the end of an action. Time advances the
// way the headless event timelines do: (speed + 10000) / 1000 units per frame, 10 to a frame.
class IntegrationAnimator : public InterfaceCharAnimator {
public:
    static constexpr int kActionFrames = 20; // attacks, hits, wins, ultimates
    static constexpr int kHitFrame = 8;      // the attack's hit event

    explicit IntegrationAnimator(IntegrationUnit* owner) : InterfaceCharAnimator(owner), m_unit(owner) {}

    void SetDeadAnimation() override { deadAnimation = true; }
    void SetReliveAnimation() override {}
    void PauseAnimator() override {}
    void ResumeAnimator() override {}
    void UpdateAnimation(int32_t speed, bool skip, int32_t frames) override;
    int32_t SetAnimation(int32_t action, bool loop) override;

    int32_t action = 1;
    bool deadAnimation = false;

private:
    IntegrationUnit* m_unit;
    int64_t m_elapsed = 0; // tenths of a frame since the action started
    bool m_hitDone = false;
};

// The character manager with what a derived manager adds: the unit objects, their registry and
// their block cell lists. Every PXReduceHp is recorded.
class IntegrationCharacterMgr : public InterfaceCharacterMgr {
public:
    struct HpChange {
        int code;
        int64_t amount;
        uint32_t target;
        uint32_t attacker;
        bool killed;
        int64_t applied;
    };

    explicit IntegrationCharacterMgr(IntegrationMap& map) : m_map(map) {}
    ~IntegrationCharacterMgr() override;

    InterfaceBaseCharacter* FindPXCharacterByID(uint32_t id) override;
    InterfaceGameMap* GetFitGameMap() override;
    InterfaceDamageManager* GetDamageMgr() override;
    InterfaceBuffManager* GetFitBuffMgr() override;
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override;
    InterfaceCamera* GetFitCamera() override;
    InterfaceCharacterSpriteMgr* GetFitCharSpriteMgr() override;
    void AddSACharacter(int column, int row, uint32_t id) override;
    std::pair<bool, int64_t> PXReduceHp(int code, int64_t amount, uint32_t targetId, uint32_t attackerId,
                                        float delay, bool show) override;

    // The creation rules' part for a hero: the unit at the head of its cell's list, in the
    // registry and the hero set, occupying its cell.
    IntegrationUnit& AddHero(std::unique_ptr<IntegrationUnit> unit);

    std::vector<HpChange> hpChanges;

private:
    void Unlink(IntegrationUnit& unit);
    void LinkAtHead(IntegrationUnit& unit, int column, int row);

    IntegrationMap& m_map;
    std::vector<std::unique_ptr<IntegrationUnit>> m_units;
};

class IntegrationDamageManager : public InterfaceDamageManager {
public:
    explicit IntegrationDamageManager(IntegrationMap& map) : m_map(map) {}
    InterfaceCharacterMgr* GetFitCharMgr() override;
    InterfaceBuffManager* GetFitBuffMgr() override;
    InterfaceGameMap* GetFitGameMap() override;

private:
    IntegrationMap& m_map;
};

// The map: owns one set of managers, loads a copy's level and tiled map through the readers,
// starts the level the way the headless map does and steps it the way the headless loop does.
class IntegrationMap : public InterfaceGameMap {
public:
    IntegrationMap();
    ~IntegrationMap() override;

    void OpenBattleLog(const std::string&, const std::string&) override {}
    void CloseBattleLog() override {}
    // true: ids, frame counters, camera x, the random stream from the seed text, the phase
    // flags, the all-idle counter, the camera's queue and the block grid start again.
    void SetLevelStart(bool start) override;
    void DeleteGroupHeader(InterfaceBaseCharacter*) override {}
    void DeleteBaseCharacter(InterfaceBaseCharacter*) override {}
    void SaveToFile(const std::string& text) override { battleLog.push_back(text); }
    InterfaceCharacterMgr* GetFitCharMgr() override { return &charMgr; }
    InterfaceCharacterSpriteMgr* GetFitCharSpriteMgr() override { return &charSpriteMgr; }
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override { return &magicSpriteMgr; }
    InterfaceBuffManager* GetFitBuffMgr() override { return &buffMgr; }
    InterfaceCamera* GetFitCamera() override { return &camera; }
    InterfaceDamageManager* GetDamageMgr() override { return &damageMgr; }

    // SetInLevel with the copy, then the map file and the level file of its record, then the
    // camera. False (with the reader's log line) when one of them cannot be read.
    bool PrepareCopy(int battleType, int copyId, int playerLevel);

    // A hero of the hero table on `side` at (x, y) with the battle input's attributes `attr`,
    // made the way the creation rules make one: record fields, lane, cell occupancy, fight
    // record. Null for an unknown hero id.
    IntegrationUnit* CreateHero(int heroId, int side, int x, int y, const AttrDetail& attr);

    // One repetition of the headless loop at speed 1 without pauses: super and logic frame +1,
    // the camera's valid range from its clamped centre, level frame +1, then the camera, the
    // map, and the character manager, each headless.
    void Step();

    uint64_t GetDrawCount() const { return m_random.GetDrawCount(); }
    int16_t GetBlockCounter(int column, int row, int counter) const;

    std::vector<std::string> battleLog;

    // Declared before the managers that reach back through the map.
    InterfaceBuffManager buffMgr;
    PoolMagicSpriteMgr magicSpriteMgr{*this, charMgr};
    FakeCharacterSpriteMgr charSpriteMgr;
    FakeCamera camera{this}; // the headless camera's contract, shared with the fake map
    IntegrationDamageManager damageMgr;
    IntegrationCharacterMgr charMgr;

private:
    void PrepareCameraRange();
};

// The behaviour tree's place in the unit: a one-leaf tree whose leaf runs `decide` for the unit
// whenever the unit asks its tree for a decision.
std::unique_ptr<PX::AI::BehaviorTree::BTNode> MakeScriptedTree(std::function<void(InterfaceBaseCharacter&)> decide);

} // namespace testsupport
