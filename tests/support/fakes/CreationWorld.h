#pragma once
// Fakes for the creation, death and wave suites, over the shared fakes of FakeBattle.h: a
// character manager that really creates units (the derived managers' object slots), a map whose
// spawning operations can record (frame, call) instead of creating, and table rows made from
// readable values.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ConfigData.h"
#include "FakeBattle.h"
#include "FakeCharacterWorld.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"
#include "Magic_Unit_s.h"

namespace testsupport {

// A unit the creation manager made: its race and hero id are the ones creation gave it; its
// animator events, anger recoveries and group members are recorded.
class CreatedUnit : public FakeCharacter {
public:
    CreatedUnit(InterfaceGameMap* map, CallLog& log) : FakeCharacter(map, log) {}

    int GetHeroID() override { return m_nHeroID; }
    int GetRaceType() override { return GetRaceTypeValue(); }
    void RecoverAnger() override
    {
        ++angerRecoveries;
        InterfaceBaseCharacter::RecoverAnger();
    }
    void AddAnimatorEvent(int32_t action, int32_t frame, int32_t value, const std::string& name) override
    {
        events.push_back({action, frame, value, name});
    }
    void AddGroupMember(InterfaceBaseCharacter* member, NPoint offset) override;
    // A leader: every member is dead (or gone).
    bool AllMemberKilled() override;
    void setReliveAnimation() override { ++reliveAnimations; }
    // The share of the maximum hit points a revival gives back (ten-thousandths).
    void SetReliveShare(int64_t share) { m_xReliveHp = share; }

    struct Event {
        int32_t action;
        int32_t frame;
        int32_t value;
        std::string name;
    };
    std::vector<Event> events;
    std::vector<uint32_t> members;
    int angerRecoveries = 0;
    int reliveAnimations = 0;
    bool removed = false;
};

// The character manager as a derived manager would be, making CreatedUnit objects: units are
// registered by id, leaders and mounds in their registries; removed units stay alive (marked)
// so that a test can still read them. Logged: "CreatePXHuman(id,model,heroId,flag)",
// "CreateGroupHeader(id,heroId)", "CreateMound(master)", "RemovePXCharacter(id)",
// "AddToNpcBorn(id,frame)", "AddHeadTop(id)", "DealCharHpBar(id,kind)",
// "OnUseLinkSkill(side,link)", "OnUpdateLinkSkill(side)", "OnEndLinkSkill(side,link)",
// "PlayRandomLinkSound(n)", "OnUpdateLinkSkillCooldown(frames)", "ShowAddBuffTips(id,tip)".
class CreationCharacterMgr : public InterfaceCharacterMgr {
public:
    CreationCharacterMgr(InterfaceGameMap& map, CallLog& log) : m_map(map), m_log(log) {}

    InterfaceBaseCharacter* FindPXCharacterByID(uint32_t id) override;
    InterfaceGameMap* GetFitGameMap() override { return &m_map; }
    InterfaceDamageManager* GetDamageMgr() override { return m_map.GetDamageMgr(); }
    InterfaceBuffManager* GetFitBuffMgr() override { return m_map.GetFitBuffMgr(); }
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override { return m_map.GetFitMagicSpriteMgr(); }
    InterfaceCamera* GetFitCamera() override { return m_map.GetFitCamera(); }
    InterfaceCharacterSpriteMgr* GetFitCharSpriteMgr() override { return m_map.GetFitCharSpriteMgr(); }

    InterfaceBaseCharacter* CreatePXHuman(uint32_t id, const std::string& modelName, int32_t heroId, int32_t scale,
                                          int32_t x, int32_t y, int32_t action, bool flag, int32_t dress) override;
    InterfaceBaseCharacter* CreateGroupHeader(uint32_t id, int32_t heroId, int32_t x, int32_t y) override;
    // A mound of the master's place, lasting MOUNDLASTFRAME level frames.
    InterfaceBaseCharacter* CreateMound(InterfaceBaseCharacter* dead) override;
    void RemovePXCharacter(InterfaceBaseCharacter* unit) override;
    void AddToNpcBorn(uint32_t id, uint32_t frame) override;
    void AddHeadTop(InterfaceBaseCharacter* unit) override;
    void DealCharHpBar(InterfaceBaseCharacter* unit, int32_t kind) override;
    void PlayRandomLinkSound(const std::vector<std::pair<int32_t, int32_t>>& heroes) override;
    void OnUpdateLinkSkill(int side) override;
    void OnUpdateLinkSkillCooldown(int32_t frames) override;
    bool OnEndLinkSkill(int side, int linkId) override;
    void ShowAddBuffTips(InterfaceBaseCharacter* unit, int32_t tip, int32_t value) override;
    // Answers `linkStarts`; a start that succeeds pays its cost as the implementations do.
    bool OnUseLinkSkill(int side, int linkId) override;

    bool linkStarts = true;
    CreatedUnit* Unit(uint32_t id);
    const std::vector<std::unique_ptr<CreatedUnit>>& AllUnits() const { return m_units; }

    using InterfaceCharacterMgr::m_link;

private:
    CreatedUnit* Make(uint32_t id, int32_t x, int32_t y);

    InterfaceGameMap& m_map;
    CallLog& m_log;
    std::vector<std::unique_ptr<CreatedUnit>> m_units;
};

// Logs "AddHpBar(id,kind,side)" and "AddShadow(id,kind)".
class RecordingCharSpriteMgr : public FakeCharacterSpriteMgr {
public:
    explicit RecordingCharSpriteMgr(CallLog& log) : m_log(log) {}
    void AddShadow(uint32_t unitId, uint8_t kind) override;
    void AddHpBar(uint32_t unitId, int32_t kind, int32_t side) override;

private:
    CallLog& m_log;
};

// The recording magic manager whose shows carry a cast record and the visual unit scripted for
// their magic (a default unit otherwise).
class UnitMagicSpriteMgr : public FakeMagicSpriteMgr {
public:
    explicit UnitMagicSpriteMgr(CallLog& log) : FakeMagicSpriteMgr(log)
    {
        makeShows = true;
        makeReferences = true;
    }
    Magic_Show_s* CreateMagic(int magicId, uint32_t flags, int a, uint32_t ownerId, uint32_t targetId, int skillId,
                              int b, const NPoint& startPoint, const NPoint& targetPoint, int c, int offsetX,
                              int offsetY, int side) override;
    std::map<int, Magic_Unit_s> units; // by magic id
};

// The fake map with the creation manager; its magic manager makes shows with cast records. With `recordSpawns` the spawning operations only
// record "frame:Call(args)" lines in `trace` (the scheduling suite); without it they create.
class CreationMap : public FakeGameMap {
public:
    CreationMap();

    void CreateBuild() override;
    void CreatePlayerWave() override;
    void CreateNpcWaveData(const PXNpcWaveData& wave, int a, int b) override;
    void CreateArmyWave(int side, int waveIndex, const PXArmyWaveData& wave) override;
    void CreateNpcByTrigger(const PXTriggerData& trigger) override;
    void DealShock(int position, int time) override;

    // Update at the current counters, then every counter +1 (frame 0 is updated too).
    void Tick();

    InterfaceCharacterSpriteMgr* GetFitCharSpriteMgr() override { return &sprites; }
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override { return &magic; }

    bool recordSpawns = false;
    RecordingCharSpriteMgr sprites{calls};
    UnitMagicSpriteMgr magic{calls};
    std::vector<std::string> trace;
    CreationCharacterMgr mgr{*this, calls};

private:
    void Record(const std::string& call);
};

// Table rows for the suites, filled the way their files would fill them.
CharBase MakeHero(int id, int job, int gender, int camp, bool melee);
NpcConfigData MakeNpc(int id, int kind, int64_t hp);

} // namespace testsupport
