#pragma once
// Recording fakes of the battle interfaces for every battle suite: a map whose pure slots are
// filled with recorders and whose per-battle state tests may set directly, and managers that log
// each call by name and answer from fields a test scripts.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "DamagetResult.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCamera.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceCharacterSpriteMgr.h"
#include "InterfaceDamageManager.h"
#include "InterfaceGameMap.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

namespace testsupport {

// Every fake appends one line per call, such as "KillAllEnemy(1)", to a shared call log, so a
// test can check the order of calls across managers.
using CallLog = std::vector<std::string>;

// Number of entries of `log` equal to `call`.
int countCalls(const CallLog& log, const std::string& call);
// Number of entries of `log` that begin with `prefix`.
int countCallsStartingWith(const CallLog& log, const std::string& prefix);

class FakeCharacterMgr : public InterfaceCharacterMgr {
public:
    explicit FakeCharacterMgr(CallLog& log) : m_log(log) {}

    void ChangerBtHeroAnger(int side, int heroIndex, bool isAdd) override;
    InterfaceBaseCharacter* FindPXCharacterByID(uint32_t id) override;
    void DoClickHeroButton(int index) override;
    std::vector<uint32_t> GetHeroListBySide(int side) override;
    void KillAllEnemy(int side) override;
    bool GetWeakSide() override;
    bool DoStartLinkSkillByUI(int linkId) override;
    void DoDealForceAttackClick(uint32_t id) override;
    // The unit-facing operations: logged as "ChangeBtHeroState(button,state,0|1)",
    // "RemoveForceAttackArray(id)", "AddDisappearArray(id)", "CalculateLinkSkill(side)".
    const std::map<uint32_t, InterfaceBaseCharacter*>& GetCharacterMap() override { return units; }
    InterfaceBaseCharacter* FindPXGroupHeaderByID(uint32_t id) override;
    void ChangeBtHeroState(int buttonIndex, int state, bool on) override;
    void RemoveForceAttackArray(uint32_t id) override;
    void AddDisappearArray(uint32_t id) override;
    void CalculateLinkSkill(int side) override;
    // Logged as "AddToBaoYi(id)", "MoveCharToCharLayer(id)", "EndForceAttackFirstTime".
    void AddToBaoYi(uint32_t id) override;
    void MoveCharToCharLayer(InterfaceBaseCharacter* unit) override;
    void EndForceAttackFirstTime() override;
    // Queries answer from the fields below; block calls are logged as
    // "RemoveToNewBlock(hero,leader,side,col,row)", "AddToNewBlock(hero,leader,side,col,row,delta)",
    // "AddSACharacter(col,row,id)", "GetCloseHeroBlock(id,col,row)".
    InterfaceGameMap* GetFitGameMap() override { return gameMap; }
    uint32_t GetForceAttackID(int side) override;
    uint32_t GetEnemyForceAttackID(int side) override;
    int32_t GetSideFrontX(int side) override { return side == 0 ? frontX0 : frontX1; }
    uint32_t GetClosestEnemyID(InterfaceBaseCharacter*) override { return closestEnemy; }
    uint32_t GetClosestTeamEnemyID(InterfaceBaseCharacter*) override { return closestTeamEnemy; }
    uint32_t GetBlockCloseEnemyID(InterfaceBaseCharacter*) override { return blockCloseEnemy; }
    bool IsAlertOnBlock(int, int, int, int) override { return alertOnBlock; }
    bool GetCloseHeroBlock(uint32_t id, bool isGroupLeader, int range, int column, int row, int& outColumn,
                           int& outRow) override;
    void AddToNewBlock(bool isHero, bool isGroupLeader, int side, int column, int row, int delta) override;
    void RemoveToNewBlock(bool isHero, bool isGroupLeader, int side, int column, int row) override;
    void AddSACharacter(int column, int row, uint32_t id) override;

    InterfaceGameMap* gameMap = nullptr;
    uint32_t forceAttack[2] = {0, 0};  // by side group (sides 0 and 2, sides 1 and 3)
    int32_t frontX0 = 0;
    int32_t frontX1 = 2147483647;
    uint32_t closestEnemy = 0;
    uint32_t closestTeamEnemy = 0;
    uint32_t blockCloseEnemy = 0;
    bool alertOnBlock = false;
    bool heroBlockFound = false;
    int heroBlockColumn = 0;
    int heroBlockRow = 0;

    // Scripted answers.
    std::map<uint32_t, InterfaceBaseCharacter*> units; // FindPXCharacterByID, GetCharacterMap
    std::map<uint32_t, InterfaceBaseCharacter*> groupHeaders; // FindPXGroupHeaderByID
    std::map<int, std::vector<uint32_t>> heroLists;    // GetHeroListBySide, by side
    bool weakSide = false;
    bool linkSkillStarts = true;

private:
    CallLog& m_log;
};

class FakeDamageManager : public InterfaceDamageManager {
public:
    explicit FakeDamageManager(CallLog& log) : m_log(log) {}
    void ChangerWeather(int weatherId) override;

private:
    CallLog& m_log;
};

class FakeMagicSpriteMgr : public InterfaceMagicSpriteMgr {
public:
    explicit FakeMagicSpriteMgr(CallLog& log) : m_log(log) {}
    // Logs "CreateMagic(id,owner,target,skill,startX,startY,targetX,targetY,side)".
    Magic_Show_s* CreateMagic(int magicId, uint32_t flags, int, uint32_t ownerId, uint32_t targetId,
                              int skillId, int, const NPoint& startPoint, const NPoint& targetPoint,
                              int, int offsetX, int offsetY, int side) override;
    Magic_Show_s* FindMagicByCreatedID(int id) override;
    // The record and visual slots make nothing.
    Magic_Ref_s* CreateMagicRef_s() override { return nullptr; }
    void DeleteMagicRef_s(Magic_Ref_s*) override {}
    Magic_Show_s* CreateMagicShow_s() override { return nullptr; }
    void DeleteMagicShow_s(Magic_Show_s*) override {}
    void DeleteMagicShow(Magic_Show_s*) override {}
    void AddMagicShow(Magic_Show_s*) override {}
    Magic_Show_s* CreateMagicShow(Magic_Show_s**, int, uint32_t, Magic_Unit_s*, int, Magic_Ref_s*) override
    {
        return nullptr;
    }

    // Scripted answers: live shows by id (FindMagicByCreatedID).
    std::map<int, Magic_Show_s*> liveShows;
    // With true, CreateMagic answers a show it keeps (so a test can read its flags).
    bool makeShows = false;
    // With true (and makeShows), each show gets a cast record of its own, with ids from 3000 on,
    // and is live under that id.
    bool makeReferences = false;
    std::vector<std::unique_ptr<Magic_Show_s>> shows;
    std::vector<std::unique_ptr<Magic_Ref_s>> references;
    // The start and target point of every CreateMagic call, in order.
    std::vector<std::pair<NPoint, NPoint>> points;

private:
    CallLog& m_log;
};

// Logs "DealReturnLife(id)", "CalZhanHunOnHeroDead(id)", "DealOnHeroDead(id)",
// "RemoveCharBuff(id)".
class FakeBuffManager : public InterfaceBuffManager {
public:
    explicit FakeBuffManager(CallLog& log) : m_log(log) {}
    bool DealReturnLife(InterfaceBaseCharacter* unit, int64_t& reliveHp) override;
    void CalZhanHunOnHeroDead(InterfaceBaseCharacter* unit) override;
    void DealOnHeroDead(InterfaceBaseCharacter* unit) override;
    void RemoveCharBuff(uint32_t unitId) override;
    int32_t GetLastDisorderBuff(InterfaceBaseCharacter* unit) override;
    // Logged as "AddSkillBuff(caster,skill,level,timing,side)", "CalZhanHunOnActionBegin(id)",
    // "CalZhanHunOnHited(id)".
    void AddSkillBuff(InterfaceBaseCharacter* caster, int32_t skillId, int32_t level, uint32_t mainTargetId,
                      int32_t hitIndex, const DamagetResult& result, int32_t triggerKind, int32_t side,
                      const HaloData* halo = nullptr,
                      const std::map<uint32_t, InterfaceBaseCharacter*>* targetMap = nullptr,
                      const std::vector<uint32_t>* attackers = nullptr, int32_t soulId = 0,
                      int32_t soulLevel = 0) override;
    // Every AddSkillBuff call in full, in order.
    struct SkillBuffCall {
        uint32_t caster;
        int32_t skill;
        int32_t level;
        uint32_t mainTarget;
        int32_t hitIndex;
        DamagetResult result;
        int32_t timing;
    };
    std::vector<SkillBuffCall> skillBuffs;
    // Logged as "PostCalDamage(target,attacker,damage)".
    void PostCalDamage(uint32_t targetId, uint32_t attackerId, int64_t damage) override;
    int32_t GetZhanHunLianJiRate(InterfaceBaseCharacter*) override { return zhanHunComboRate; }
    void CalZhanHunOnActionBegin(InterfaceBaseCharacter* unit) override;
    void CalZhanHunOnHited(InterfaceBaseCharacter* unit) override;

    int32_t zhanHunComboRate = 0;
    // Log "DealReCalDamage(attacker,target,damage)" and "DealAdjustDamage(holder,damage)" and
    // answer the scripted amount when one is set (negative: the amount given).
    int64_t DealReCalDamage(uint32_t attackerId, uint32_t targetId, int64_t damage) override;
    int64_t DealAdjustDamage(uint32_t holderId, int64_t damage) override;

    // Scripted answers.
    int64_t reCalAnswer = -1;
    int64_t adjustAnswer = -1;
    bool returnLife = false;
    int64_t returnLifeHp = 0;
    int32_t lastDisorderBuff = 0;

private:
    CallLog& m_log;
};
// A camera that behaves like the headless one: Update carries out the back move (the zoom too
// when `withZoom` is set), SetCameraFix fixes it with a valid range CAMERAWIDTH wide.
class FakeCamera : public InterfaceCamera {
public:
    explicit FakeCamera(InterfaceGameMap* map) : m_map(map) {}
    void Update() override { StepBackMove(withZoom); }
    void SetCameraFix(bool fixed, int32_t x, int32_t y) override;
    InterfaceCharacterMgr* GetFitCharMgr() override;
    InterfaceGameMap* GetFitGameMap() override { return m_map; }

    bool withZoom = false;

private:
    InterfaceGameMap* m_map;
};
// Makes no visuals: the units of the fake worlds get their animators from the test.
class FakeCharacterSpriteMgr : public InterfaceCharacterSpriteMgr {
public:
    InterfaceCharAnimator* CreateHumanAnimator(InterfaceBaseCharacter*, float) override { return nullptr; }
    InterfaceCharAnimator* CreateMoundAnimator(InterfaceBaseCharacter*, float) override { return nullptr; }
    void RemoveHumanAnimator(InterfaceBaseCharacter*) override {}
};

// A battle map over the fakes above. The fields of the base are open through State() so a test
// can arrange a situation directly; the pure slots record their calls; the level-end and story
// slots record theirs and answer from scripted fields.
class FakeGameMap : public InterfaceGameMap {
public:
    FakeGameMap();
    ~FakeGameMap() override;

    void OpenBattleLog(const std::string& path, const std::string& mode) override;
    void CloseBattleLog() override;
    // true: level started, frame counters 0, phase flags cleared (as a derived map's level start).
    void SetLevelStart(bool start) override;
    void DeleteGroupHeader(InterfaceBaseCharacter* header) override;
    void DeleteBaseCharacter(InterfaceBaseCharacter* character) override;
    void SaveToFile(const std::string& text) override;
    InterfaceCharacterMgr* GetFitCharMgr() override;
    InterfaceCharacterSpriteMgr* GetFitCharSpriteMgr() override;
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override;
    InterfaceBuffManager* GetFitBuffMgr() override;
    InterfaceCamera* GetFitCamera() override;
    InterfaceDamageManager* GetDamageMgr() override;

    // With these set, the getters answer them instead of the recording managers (a suite that
    // runs the real character manager or damage manager over this map).
    InterfaceCharacterMgr* charMgrOverride = nullptr;
    InterfaceDamageManager* damageMgrOverride = nullptr;
    InterfaceBuffManager* buffMgrOverride = nullptr;

    bool IsNpcBornPause() override { return npcBornPause; }
    bool IsFlag_BaoYi_Male() override { return baoYiMale; }
    bool IsFlag_BaoYi_Female() override { return baoYiFemale; }
    bool IsCanBaoYi() override { return canBaoYi; }
    bool IsQuiteNpcBorn() override { return quietNpcBorn; }
    void SetQuiteNpcBorn(bool quiet) override { quietNpcBorn = quiet; }
    int OnSlowMotion() override;
    void StartJuQing() override;
    void DealEventData() override;
    int CheckLevelEnd() override;
    void CalLevelResultInfo() override;
    void WhenLevelEnd(int result) override;

    // A fixture road: the cross lines of `road`, in order, taken as vertical at their end A's x
    // (lines ahead of sides 0 and 2 lie at larger x); with no fixture road the map's own lanes
    // answer. Block calls are logged as "AddMapBlock(side,leader,col,row,delta,attack)" and go on
    // to the map's grid; IsAttackBlock answers from `attackBlocks` when any are scripted.
    const RoadLineNode* GetNextRoadZone(int side, const NPoint& point) const override;
    const RoadLineNode* GetNextRoadZone(const RoadLineNode* zone, int side) const override;
    int GetCloseRoadLine(int side, const NPoint& point) const override;
    NPoint GetCloseRoadPos(int side, int lane, int x) const override;
    bool IsInBattelField(int side, int x, bool both) override;
    void AddMapBlock(int side, bool isGroupLeader, int column, int row, int delta, bool attack) override;
    bool IsAttackBlock(int side, bool isGroupLeader, int column, int row) const override;

    std::vector<RoadLineNode> road;
    std::set<std::tuple<int, int, int>> attackBlocks; // (side, column, row)
    // With false, IsInBattelField answers true everywhere; else it tests the camera's range.
    bool battleFieldFromCamera = true;

    // Steps the counters the way the headless loop does for one repetition without pauses:
    // super, logic and level frame +1, then Update(headless).
    void Step(bool headless);

    // Scripted answers.
    int slowMotionAnswer = 0;
    int endCodeAnswer = 0;
    // With false, GetFitCharMgr and the other getters answer null.
    bool managersPresent = true;
    bool npcBornPause = false;
    bool baoYiMale = false;
    bool baoYiFemale = false;
    bool canBaoYi = false;
    bool quietNpcBorn = false;

    CallLog calls;                   // map slots and managers, in order
    std::vector<std::string> battleLog; // lines given to SaveToFile

    FakeCharacterMgr charMgr{calls};
    FakeDamageManager damageMgr{calls};
    FakeMagicSpriteMgr magicSpriteMgr{calls};
    FakeBuffManager buffMgr{calls};
    FakeCamera camera{this};
    FakeCharacterSpriteMgr charSpriteMgr;

    // The map's fields, for a test to arrange a situation directly.
    GameMapState& State() { return *this; }
    const GameMapState& State() const { return *this; }
};

} // namespace testsupport
