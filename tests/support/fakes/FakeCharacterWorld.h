#pragma once
// Fakes for the battle character suites, over the shared map and manager fakes of FakeBattle.h:
// an animator that records every call, and a concrete unit of the map that records the action
// slots the unit logic calls. FakeCharacterWorld wires both to one fake map and its managers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeBattle.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceCharAnimator.h"
#include "SkillRecords.h"

namespace testsupport {

// Logs "SetDeadAnimation", "SetVisible(0)" and the like to the shared call log; animation steps
// are also kept as records so a test can compare them frame by frame.
class FakeCharAnimator : public InterfaceCharAnimator {
public:
    struct Step {
        int32_t speed;
        bool skip;
        int32_t frames;
        uint32_t levelFrame;  // the map's level frame when the step was given
    };

    FakeCharAnimator(InterfaceBaseCharacter* owner, CallLog& log, const InterfaceGameMap* map)
        : InterfaceCharAnimator(owner), m_log(log), m_map(map) {}

    void SetPosition(NPoint position) override;
    void SetLocalZOrder(int32_t zorder) override;
    void SetScale(float scale) override;
    void SetDeadAnimation() override;
    void SetReliveAnimation() override;
    void SetFlipX(bool flip) override;
    void SetVisible(bool visible) override;
    void PauseAnimator() override;
    void ResumeAnimator() override;
    NPoint GetScreenPos() override { return screenPos; }
    void UpdateAnimation(int32_t speed, bool skip, int32_t frames) override;
    // Logs "SetAnimation(action)"; answers `animationAnswer` (0 refuses the action), and refuses
    // an action without an animation. An accepted action queues its frame events; each step
    // fires the due ones, as every animator does.
    int32_t SetAnimation(int32_t action, bool loop) override;
    // Logs "DealShock(strength,time)".
    void DealShock(int32_t strength, int32_t time) override;

    int32_t animationAnswer = 1;
    std::vector<int32_t> animations;   // every action the unit asked to play
    std::vector<std::string> played;   // the animation of every accepted action

    std::vector<Step> steps;
    NPoint lastPosition;
    NPoint screenPos;

private:
    CallLog& m_log;
    const InterfaceGameMap* m_map;
};

// A unit of one fake map. The action slots that the unit logic calls record themselves;
// DoAction also plays the action's effect on the record the way an accepted action does
// (current action and the state it implies), answering `doActionAnswer`. With `realActions`
// set, DoAction and DoFloating are the unit's own (the action suites).
class FakeCharacter : public InterfaceBaseCharacter {
public:
    FakeCharacter(InterfaceGameMap* map, CallLog& log) : m_map(map), m_log(log) {}

    InterfaceGameMap* GetFitGameMap() override { return m_map; }
    int GetHeroID() override { return heroId; }
    int GetRaceType() override { return raceType; }
    int32_t DoAction(int32_t action, bool flag, bool force) override;
    bool DoFloating() override;
    bool AllMemberKilled() override { return allMembersKilled; }
    InterfaceBaseCharacter* GetMapNext() override { return mapNext; }
    // Logs "UpdatePosition(id)" when `logPosition` is set (a suite that checks step order), then
    // runs `onUpdatePosition` when set (a step that changes the registry).
    void UpdatePosition() override;
    bool DoSuccess() override;
    // Log "OnFootEffect(id)" and "PlayJiaXueSound(id)".
    void OnFootEffect() override;
    void PlayJiaXueSound() override;

    // Arranges a float the way a float hit starts one: rising to `height` by `risePerFrame`.
    void StartFloat(int32_t height, int32_t risePerFrame);
    void SetActionNumber(uint16_t action) { m_CurAction.m_wAction = action; }
    void SetSlowDown(uint32_t endFrame, int32_t offset);
    void SetComboSpeedOffset(int32_t offset) { m_nAnimSpeedOffset = offset; }
    void SetHitByFloat(bool hit) { m_bHitedByFloat = hit; }
    void MarkComboAttacker(uint32_t attacker) { AddBeComoHit(attacker); }
    void MarkLastAttackTarget(uint32_t id) { m_mapLastAttackTargets[id] = 1; }
    // A blink move already under way: `total` steps of `step` pixels, facing `landX` at the end.
    void StartShunYi(NPoint step, int32_t total, int32_t landX);
    void SetComboState(bool attacking, int32_t count) { m_bComboAttacking = attacking; m_nComboCount = count; }
    void SetFloatState(bool floating, NPoint offset) { m_bFloating = floating; m_ptFloatOffset = offset; }
    void SetRepelState(bool repeling, uint32_t attacker) { m_bRepeling = repeling; m_dwRepelingAttacker = attacker; }
    void SetDeadFlags(bool dead, bool comboDead) { m_bDead = dead; m_bComboDead = comboDead; }
    void AddZhanHun(int32_t id, int32_t level) { m_vecZhanHun.emplace_back(id, level); }

    // Block-cell chain of the character manager's index.
    InterfaceBaseCharacter* mapNext = nullptr;
    bool logPosition = false;
    std::function<void()> onUpdatePosition;
    // Arrange the record the way the creation rules would.
    void SetSkills(int32_t attack, int32_t combo, int32_t effect)
    {
        m_nAttackSkill = attack;
        m_nComboSkill = combo;
        m_nEffectSkill = effect;
    }
    void SetExtraSkills(int32_t jiNeng2, int32_t level2, int32_t jiNeng5, int32_t level5)
    {
        m_nJiNeng2Skill = jiNeng2;
        m_nJiNeng2SkillLevel = level2;
        m_nJiNeng5Skill = jiNeng5;
        m_nJiNeng5SkillLevel = level5;
    }
    void SetNeedUpdateInfo(bool update) { m_bNeedUpdateInfo = update; }
    void SetShunYi(bool blinking, bool backing, int32_t landX, NPoint start)
    {
        m_bShunYiing = blinking;
        m_bShunYiBacking = backing;
        m_nShunYiLandX = landX;
        m_ptShunYiStart = start;
    }
    void SetRealBlock(uint8_t bx, uint8_t by) { m_byBlockX = bx; m_byBlockY = by; }
    void SetShowForceAttackEnd(uint32_t endFrame) { m_dwForceAttackEndFrame = endFrame; }

    int32_t heroId = 0;
    int32_t raceType = 0;
    int32_t doActionAnswer = 1;
    bool realActions = false;
    bool allMembersKilled = false;
    struct ActionCall {
        int32_t action;
        bool flag;
        bool force;
    };
    std::vector<ActionCall> actions;

private:
    InterfaceGameMap* m_map;
    CallLog& m_log;
};

// One fake map with its managers and the units a test creates on it. Units are registered
// with the character manager (by id) and get the map's managers and a recording animator.
class FakeCharacterWorld {
public:
    FakeCharacterWorld();
    FakeCharacterWorld(const FakeCharacterWorld&) = delete;
    FakeCharacterWorld& operator=(const FakeCharacterWorld&) = delete;

    // A unit of that id with 100 hit points; `withAnimator` false leaves it without one.
    FakeCharacter& AddUnit(uint32_t id, bool withAnimator = true);
    FakeCharAnimator& AnimatorOf(FakeCharacter& unit);
    // Removes a unit from the world (destroyed, as a unit the manager has let go of).
    void DestroyUnit(uint32_t id);
    // The field the character suites start on: the stream seeded with `seed`, every frame
    // counter at 1 (past frame 0, where every black-screen end frame still counts as running)
    // and the camera's valid range 0 to 2000 around 1000.
    void OpenField(const std::string& seed);

    FakeGameMap map;
    CallLog& calls;

private:
    std::vector<std::unique_ptr<FakeCharacter>> m_units;
};

// An active skill row that hits up to `count` enemies in a 300-wide box.
inline SkillBase EnemySkillRow(int id, int count = 5)
{
    SkillBase row;
    row.m_id = id;
    row.m_kind = 1;
    row.m_targetRule = SkillTargetRule::kEnemies;
    row.m_targetCount = count;
    row.m_rangeKind = 1;
    row.m_rangeSize = row.m_rangeWidth = row.m_rangeHeight = 300;
    return row;
}

} // namespace testsupport
