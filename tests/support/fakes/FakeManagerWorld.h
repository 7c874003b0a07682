#pragma once
// The real character manager and damage manager over the fake map of FakeBattle.h, with
// FakeCharacter units in the manager's registry and block index: the fixture of the manager,
// damage and camera suites. The presentation and link-skill slots log to the shared call log.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ConfigData.h"
#include "FakeBattle.h"
#include "FakeCharacterWorld.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceDamageManager.h"

namespace testsupport {

// The character manager as a derived manager would be: registry lookups, the map's managers,
// and units linked into their block cells. Logged: "MoveCharToCharLayer(id)",
// "MoveMagicToHeiPing", "OnKillHappened(attacker,target)", "OnUpdateSuperSkillCooldown(frames)",
// "ChangeBtHeroState(button,state,0|1)", and the names of the per-frame steps it does not own
// ("DealNpcBorn", "DealBaoYi", "DealMoundDisappear", "DealCharacterDisappear",
// "UpdateCharAutoAdd", "AutoUseLianXie", "RemoveUnusedPlist", "DealCameraPosition").
class TestCharacterMgr : public InterfaceCharacterMgr {
public:
    TestCharacterMgr(InterfaceGameMap& map, CallLog& log) : m_map(map), m_log(log) {}

    InterfaceBaseCharacter* FindPXCharacterByID(uint32_t id) override;
    InterfaceGameMap* GetFitGameMap() override { return &m_map; }
    InterfaceDamageManager* GetDamageMgr() override { return m_map.GetDamageMgr(); }
    InterfaceBuffManager* GetFitBuffMgr() override { return m_map.GetFitBuffMgr(); }
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override { return m_map.GetFitMagicSpriteMgr(); }
    InterfaceCamera* GetFitCamera() override { return m_map.GetFitCamera(); }
    InterfaceCharacterSpriteMgr* GetFitCharSpriteMgr() override { return m_map.GetFitCharSpriteMgr(); }

    void MoveCharToCharLayer(InterfaceBaseCharacter* unit) override;
    void MoveMagicToHeiPing(Magic_Show_s*) override { m_log.push_back("MoveMagicToHeiPing"); }
    void OnKillHappened(InterfaceBaseCharacter* attacker, InterfaceBaseCharacter* target) override;
    void OnUpdateSuperSkillCooldown(int32_t frames) override;
    void ChangeBtHeroState(int buttonIndex, int state, bool on) override;
    void DealNpcBorn() override { m_log.push_back("DealNpcBorn"); }
    void DealBaoYi() override { m_log.push_back("DealBaoYi"); }
    void DealMoundDisappear() override { m_log.push_back("DealMoundDisappear"); }
    void DealCharacterDisappear() override { m_log.push_back("DealCharacterDisappear"); }
    void UpdateCharAutoAdd() override { m_log.push_back("UpdateCharAutoAdd"); }
    void AutoUseLianXie() override { m_log.push_back("AutoUseLianXie"); }
    void RemoveUnusedPlist() override { m_log.push_back("RemoveUnusedPlist"); }
    void DealCameraPosition() override;

    // Registers the unit (telling the damage manager) and links it at the head of its cell.
    void Add(FakeCharacter& unit);
    // Moves a registered unit to another cell (its block cell follows).
    void MoveToCell(FakeCharacter& unit, int column, int row);
    void AddGroupHeader(FakeCharacter& leader) { RegisterGroupHeader(&leader); }
    void AddMound(FakeCharacter& mound) { RegisterMound(&mound); }
    void Forget(uint32_t id);

    // Records each call before the manager's own change of hit points.
    std::pair<bool, int64_t> PXReduceHp(int code, int64_t amount, uint32_t targetId, uint32_t attackerId,
                                        float delay, bool show) override;

    // With false, DealCameraPosition logs its name only (an order test).
    bool realCameraFollow = true;
    struct ReduceCall {
        int code;
        int64_t amount;
        uint32_t target;
        uint32_t attacker;
        uint32_t levelFrame;
    };
    std::vector<ReduceCall> reduceCalls;

    using InterfaceCharacterMgr::m_alert;
    using InterfaceCharacterMgr::m_forceAttackId;
    using InterfaceCharacterMgr::m_deadHeroes;

private:
    void Unlink(FakeCharacter& unit);

    InterfaceGameMap& m_map;
    CallLog& m_log;
};

// The damage manager of the fake map. DrawHitRoll hands out the scripted rolls first, then the
// map's stream; every draw is counted.
class TestDamageManager : public InterfaceDamageManager {
public:
    TestDamageManager(InterfaceGameMap& map, InterfaceCharacterMgr& mgr, InterfaceBuffManager& buffs)
        : m_map(map), m_mgr(mgr), m_buffs(buffs) {}
    InterfaceCharacterMgr* GetFitCharMgr() override { return &m_mgr; }
    InterfaceBuffManager* GetFitBuffMgr() override { return buffsOverride ? buffsOverride : &m_buffs; }
    InterfaceGameMap* GetFitGameMap() override { return &m_map; }

    std::deque<float> rolls;
    int draws = 0;
    // With this set, the hooks go to it instead of the buff manager given at construction (a
    // suite that runs the real buff manager).
    InterfaceBuffManager* buffsOverride = nullptr;
    // Rows standing in for the skill and weather tables; ids not here are looked up in g_Config.
    std::map<int, SkillBase> skills;
    std::map<int, WeatherConfigData> weathers;

protected:
    float DrawHitRoll() override;
    const SkillBase* FindSkill(int skillId) override;
    const WeatherConfigData* FindWeather(int weatherId) override;

private:
    InterfaceGameMap& m_map;
    InterfaceCharacterMgr& m_mgr;
    InterfaceBuffManager& m_buffs;
};

// One fake map running the real character manager and damage manager.
class ManagerWorld {
public:
    ManagerWorld();
    ManagerWorld(const ManagerWorld&) = delete;
    ManagerWorld& operator=(const ManagerWorld&) = delete;

    // A unit of that id and side (current and original) at (x, y), in the block cell of that
    // point (with MAPBLOCKWIDTH/HEIGHT), with `hp` hit points; registered with the manager.
    FakeCharacter& AddUnit(uint32_t id, int side, int32_t x, int32_t y, int64_t hp = 100);
    // A unit that is not registered (a group leader or a mound).
    FakeCharacter& MakeUnit(uint32_t id, int side, int32_t x, int32_t y);

    FakeGameMap map;
    CallLog& calls;
    TestCharacterMgr mgr;
    TestDamageManager damage;

private:
    std::vector<std::unique_ptr<FakeCharacter>> m_units;
};

} // namespace testsupport
