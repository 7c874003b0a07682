#pragma once
// The one class of every battle unit (hero, NPC soldier, building, grave mound, group leader,
// group member): its record, its seven states and the per-frame entry points that the character
// manager calls. Written once against the battle's abstract interfaces; the client and the
// headless runner derive from it. Its only base is the configuration store's view of a unit
// (kind and hero id), through which the store finds the unit's record.

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BTNode.h"
#include "Behavior.h"
#include "BehaviorTreePool.h"
#include "CServerBodyColorData.h"
#include "CharacterColorBits.h"
#include "DamagetResult.h"
#include "IdFlagMap.h"
#include "InterfaceBuffManager.h"
#include "InterfaceConfigCharacter.h"
#include "NPoint.h"
#include "ScratchVectorStack.h"
#include "SNewAction.h"
#include "AttackRangeData.h"
#include "CharDistant.h"
#include "DamagetResult.h"

class InterfaceGameMap;
class InterfaceCharacterMgr;
class InterfaceMagicSpriteMgr;
class InterfaceBuffManager;
class InterfaceCamera;
class InterfaceDamageManager;
struct Magic_Show_s;
class InterfaceCharAnimator;
struct EventData;
struct RoadLineNode;

// One attacker (a unit, or one of its magic shows) that holds this unit in a combo. The record
// of the strongest holder decides who killed a juggled unit.
struct COMBOATTACKINFO {
    // Priorities: an ultimate's hold outranks a combo swing's.
    static constexpr int32_t kComboSwing = 1;
    static constexpr int32_t kUltimateHit = 2;

    uint32_t dwAttackerID = 0;
    int32_t nSkillID = 0;
    int32_t nMagicShowID = 0;   // 0 when the attacker unit itself holds the combo
    int32_t nPriority = 0;      // 1 combo swing, 2 ultimate hit
    uint32_t dwSecondPriority = 0;  // level frame of the hit
    bool bActive = false;
};

// Unit states.
enum CharacterState : int32_t {
    CHARSTATE_NORMAL = 0,
    CHARSTATE_ULTIMATE = 1,
    CHARSTATE_COMBO = 2,
    CHARSTATE_DEAD = 3,
    CHARSTATE_COMBODEAD = 4,   // dead, but still juggled by combo attackers
    CHARSTATE_FLOATING = 5,
    CHARSTATE_HIDDEN = 6,      // hidden until a level frame
};

class InterfaceBaseCharacter : public InterfaceConfigCharacter {
public:
    InterfaceBaseCharacter();
    InterfaceBaseCharacter(const InterfaceBaseCharacter&) = delete;
    InterfaceBaseCharacter& operator=(const InterfaceBaseCharacter&) = delete;

    // ---- Virtual operations, in their fixed slot order ------------------------------------
    ~InterfaceBaseCharacter() override;

    // Presentation and getters.
    virtual void UpdateAnimator(int32_t speed, bool skip, int32_t frames);
    virtual void UpdatePosition();
    virtual void OnFootEffect() {}
    virtual void PauseAnimator();
    virtual void ResumeAnimator();
    virtual void SetScale(int32_t scale);
    virtual void setDeadAnimation();
    virtual void setReliveAnimation();
    virtual void DoFadeOut() {}
    virtual void AddGroupMember(InterfaceBaseCharacter* /*member*/, NPoint /*offset*/) {}
    virtual void SetZorder(int32_t zorder);
    int GetHeroID() override { return 0; }
    virtual void SetXY(int32_t x, int32_t y);
    virtual NPoint GetHeadTop() { return NPoint(); }
    virtual NPoint GetBodyCenter() { return NPoint(); }
    virtual NPoint GetHandPos() { return NPoint(); }
    virtual std::string GetModelName() { return m_strModelName; }
    virtual int64_t GetHp() { return m_xHp; }
    virtual int64_t GetHpMax() { return m_xHpMax; }
    int GetRaceType() override { return 0; }
    virtual InterfaceBaseCharacter* GetMapNext() { return nullptr; }

    // Behaviour vocabulary: the operations the leaves of a behaviour tree call. Actions live in
    // InterfaceBaseCharacterActions.cpp, movement in InterfaceBaseCharacterMovement.cpp,
    // targeting in InterfaceBaseCharacterTargeting.cpp, the ultimate and the win pose in
    // InterfaceBaseCharacterAnger.cpp.
    virtual bool DealMoveTo();
    virtual bool FindPath();
    virtual bool FindTarget();
    virtual int32_t DoAction(int32_t action, bool flag, bool force);
    virtual bool IsRunning() { return IsActioning(ActionNumber::kMove); }
    virtual bool IsIdleing() { return IsActioning(ActionNumber::kIdle); }
    virtual bool HasFightingEnemy();
    virtual bool OfflineFindEnemy();
    virtual bool CanDoAttack();
    virtual bool CanDoMove();
    virtual bool InsideBattle() { return !OutsideBattle(); }
    virtual bool IsInRange();
    virtual bool IsCDing();
    virtual bool IsAttacking();
    virtual bool HasOnClickSkill() { return m_bSkillClicked; }
    // The clicked ultimate: casts only when CanUseSuper holds and the action starts; then the
    // unit goes onto the black screen and the click is cleared. Answers whether it started.
    virtual bool DoSkill();
    virtual bool IsXuanYun();
    virtual bool OutsideBattle();
    // The level is over (the map's logic level end): the units take their last pose.
    virtual bool LevelSuccess();
    // A hero of the winning side plays win, every other living unit idle.
    virtual bool DoSuccess();
    virtual bool CanUseSuper();
    // Starts the ultimate and the side's ultimate cooldown.
    virtual bool DoSuper();
    virtual bool IsKongJu() { return m_nLastDisorderType == DisorderEffect::kFear; }
    virtual bool DoKongJu();
    virtual bool IsAllIdleOnBeginning() { return false; }
    virtual bool IsMaskByHeiPing();
    virtual bool IsComboDead() { return m_bComboDead; }
    virtual bool AllMemberKilled() { return false; }
    virtual bool WaitHeaderCommand();
    virtual bool IsHited() { return m_bHited; }
    virtual bool DoHited() { return DoAction(ActionNumber::kHit, false, false) != 0; }
    virtual bool IsHiteding() { return IsActioning(ActionNumber::kHit) || IsActioning(ActionNumber::kRepel); }
    virtual bool IsHitedByFloating() { return m_bHitedByFloat; }
    virtual bool DoFloating();
    virtual bool IsFloating() { return m_bFloating; }
    virtual bool UnAttacking() { return !IsAttacking(); }
    virtual bool IsHitedByRepeling() { return m_bHitedByRepel; }
    virtual bool DoRepeling();
    virtual bool IsRepeling() { return m_bRepeling; }
    virtual bool CheckGroupPosition() { return false; }
    virtual bool IsOnRoute() { return m_bOnRoute; }
    virtual bool MoveRoute();
    virtual bool IsChaos() { return m_nLastDisorderType == DisorderEffect::kChaos; }
    virtual bool DoChaos();
    virtual bool FindMoreHostility();
    virtual bool IsDisordering();
    virtual bool IsChaoFeng() { return m_nLastDisorderType == DisorderEffect::kTaunt; }
    virtual bool OnlyQuorHideEnemy() { return false; }
    virtual bool IsBingDong();
    // CanUseSuper's tests on the unit, then only right after an attack; no cooldown test.
    virtual bool CanUseSuperByAi();

    // Map, blocks and presentation.
    virtual InterfaceGameMap* GetFitGameMap() = 0;
    // GetFitGameMap without the virtual call once a derived unit stored the map it answers
    // (SetStepMap); the unit's own per-frame steps ask through this.
    InterfaceGameMap* StepMap() { return m_pStepMap != nullptr ? m_pStepMap : GetFitGameMap(); }
    virtual void SetRealBlockXY(uint8_t bx, uint8_t by);
    virtual void PostResetPosition();
    virtual void SetVisible(bool visible);
    virtual void PlayEffect(const std::string& /*name*/, int32_t /*kind*/) {}
    virtual void PlayEffectFromTable(int32_t /*soundId*/) {}
    virtual void SetBodySpinePosition(NPoint point);
    virtual void SetBodyFlipX(bool flip);
    virtual void PlayJiaXueSound() {}
    virtual void MoveCharToHeiPing() {}
    virtual void EffectSetAnimation(int32_t /*action*/, bool /*flag*/) {}
    // Skill hits raised by magic shows and track events (InterfaceBaseCharacterSkillHits.cpp):
    // a flying show of this unit reached the unit with that id (which may be gone by now), one
    // ultimate hit on a target, the ultimate's hit from an animation event (index 0 searches and
    // keeps the targets when the skill keeps them; later indices of a keeping skill reuse them),
    // and the blink move's start and return. Virtual so that the magic suites can record them.
    virtual void OnBallHitFrame(uint32_t targetId, int32_t skill, int32_t index, Magic_Show_s* show);
    virtual DamagetResult OnEffectHitFrame(InterfaceBaseCharacter* target, int32_t index, Magic_Show_s* show);
    virtual void OnEffectHitFrameFromAnimation(int32_t index, Magic_Show_s* show);
    virtual void OnShunYiGo();
    virtual void OnShunYiBack();

    // ---- States ---------------------------------------------------------------------------
    // The guarded change: from floating only back to normal, never from combo-dead back to
    // normal, never to the state it is in. Answers whether the change happened.
    bool ChangeState(int32_t newState);
    int32_t GetState() const { return m_nState; }

    // ---- Per-frame entry points (called by the character manager) -------------------------
    void UpdateActionRunning();
    void UpdateBehavior();
    void OnHpEmpty();
    void UpdateHeiPing();

    // ---- Behaviour trees ------------------------------------------------------------------
    // Builds the design of that name from g_behaviorMgr into the normal or the auto-fight slot,
    // replacing what the slot held; a name that builds nothing leaves the slot empty.
    void AddBehaviorTree(const std::string& treeName);
    void AddBehaviorTree_AutoFight(const std::string& treeName);
    // Installs a built tree (root owned from then on) into the normal or the auto-fight slot,
    // dropping the tree that slot held. Null empties the slot.
    void SetBehaviorTree(std::unique_ptr<PX::AI::BehaviorTree::BTNode> root);
    void SetBehaviorTree_AutoFight(std::unique_ptr<PX::AI::BehaviorTree::BTNode> root);
    bool HasBehaviorTree() const { return m_NormalTree.root != nullptr; }
    bool HasAutoFightTree() const { return m_AutoFightTree.root != nullptr; }

    // Appends a line to the owning map's battle log.
    void SaveToFile(const std::string& text);

    // ---- Actions, reactions and combo bookkeeping used by the per-frame steps --------------
    bool IsActioning(int32_t action) const { return m_CurAction.m_wAction == action; }
    const SNewAction& GetCurAction() const { return m_CurAction; }
    const SNewAction& GetPreAction() const { return m_PreAction; }
    void PushNextAction(uint16_t action, bool flag, bool force);
    uint16_t GetNextAction() const { return m_wNextAction; }
    void OnFinishCurAction();
    void RecoverToIdle();
    bool ActIdle();
    bool ActMoveTo();
    bool DoHitedActOnNormal();
    void DoHitedActOnHeiPing();
    bool DoDisordering();
    void DealFloatingPos(NPoint step);
    void OnCharDead();

    void AddComboAttackInfo(uint32_t attacker, int32_t skill, int32_t magicShow, int32_t priority,
                            uint32_t secondPriority);
    void RemoveComboAttackInfo(uint32_t attacker, int32_t magicShow);
    int32_t GetBeComoHitNum() const;
    void RemoveFromComboTarget(uint32_t id);
    void AddComboTarget(uint32_t id) { m_mapComboTargetIDs[id] = 1; }
    void AddBeComoHit(uint32_t attacker);
    void AddBeComoHitByMagic(int32_t magicShow);
    int32_t GetBeComoHit() const { return m_nBeComboHit; }
    const std::map<uint32_t, uint8_t>& GetComboTargets() const { return m_mapComboTargetIDs; }
    const std::map<uint32_t, COMBOATTACKINFO>& GetComboAttackInfo() const { return m_mapComboAttackInfo; }

    bool HasColor(uint64_t bits) const { return m_BodyColor.HasColor(bits); }
    CServerBodyColorData& GetBodyColor() { return m_BodyColor; }

    // The player's forced-target mark on this unit (InterfaceBaseCharacterColors.cpp): on, it
    // lasts FORCEATTACKFRAMES level frames and shows magic 150; off, its magic is finished.
    void SetShowForceAttack(bool show);
    // Finishes the unit's forced-target hint shows (magic 155 and 178).
    void RemoveForceAttackShow();
    void SetStayAttacked(bool stay);
    void SetNeedDisapper(bool disappear);
    void SetHide(bool hide) { SetVisible(!hide); }
    NPoint GetScreenPos();

    // ---- Actions, hits and reactions (InterfaceBaseCharacterActions.cpp) -----------------
    // A new action may start when its number is above the current one; a hit (4) also over
    // anything below an attack and over the stunned stand (12).
    bool CanDoAction(int32_t action) const;
    bool IsOldAttackAction() const { return m_PreAction.IsAttackAction(); }
    // Attack skill for 5, combo skill for 6 to 10, ultimate for 11, else 0.
    int32_t GetCurSkill() const;
    // Maximum combo count and the five combo speeds (ten-thousandths).
    void SetActionSpeed(int32_t maxCombo, const int32_t comboSpeeds[5]);
    // The most combo swings a unit makes, whatever its data says: a sixth swing would be the
    // ultimate (11) and the ones after it no combo action at all.
    static constexpr int32_t kMaxComboSwings = 5;
    int32_t GetComboSpeed() const { return m_nComboSpeed; }

    // The frame's hit marks, set by damage and by knock-ups and knock-backs.
    void SetHited(bool flag, uint32_t attacker, int64_t damage, bool noReaction);
    void SetHitedByFloat(bool flag, uint32_t attacker, int32_t height, int32_t frames);
    // With frames above 0 the hit-by-repel mark takes the flag and the push is stored and starts
    // at once, whatever the flag; frames of 0 or less set nothing.
    void SetHitedByRepel(bool flag, uint32_t attacker, int32_t distance, int32_t frames,
                         bool backwards);
    void KnockTargetFloat(int32_t height, int32_t frames);
    static void OnKnockFloat(InterfaceCharacterMgr* mgr, InterfaceBaseCharacter* caster,
                             int32_t skill, int32_t index, Magic_Show_s* show);
    static void OnKnockRepel(InterfaceCharacterMgr* mgr, InterfaceBaseCharacter* caster,
                             int32_t skill, int32_t index, Magic_Show_s* show);
    // Black-screen end := max(itself, frame); highlighted and moved to the black-screen layer.
    void OnHitedHeiPing(uint32_t frame);
    // The units the current action has hit (filled by the skill hits).
    void AddActionHitTarget(uint32_t id) { m_mapActionHitTargets[id] = 1; }
    const IdFlagMap& GetActionHitTargets() const { return m_mapActionHitTargets; }
    NPoint GetRepelDone() const { return m_ptRepelDone; }
    NPoint GetRepelToGo() const { return m_ptRepelToGo; }
    int32_t GetRepelStep() const { return m_nRepelStep; }
    bool IsRising() const { return m_bRising; }
    int32_t GetRisePerFrame() const { return m_nRisePerFrame; }
    NPoint GetFloatTop() const { return m_ptFloatTop; }
    uint32_t GetUltimateEndFrame() const { return m_dwUltimateEnd; }

    // ---- Skill hits, combos, blink moves and skill levels (InterfaceBaseCharacterSkillHits.cpp)
    // Hooks of the animation's track events.
    void OnAttackFrame();
    void OnComboAttackFrame(int32_t index);
    void OnStartBallFrame();
    void OnStartComboBallFrame(int32_t index);
    void OnEffectStartFrame();
    // (OnEffectHitFrameFromAnimation, OnShunYiGo, OnShunYiBack, OnBallHitFrame and
    // OnEffectHitFrame are with the virtual operations above.)
    DamagetResult OnComboBallHitFrame(InterfaceBaseCharacter* target, int32_t index);
    // Damage (or heal) of one target with a skill, its hit mark and its per-target buffs.
    DamagetResult OnCalAllDamage(InterfaceBaseCharacter* target, int32_t skill, int32_t level, int32_t index);

    // The per-action hit counters: each answers its value, then counts one up.
    int32_t TakeComboIndex() { return m_nComboIndex < INT32_MAX ? m_nComboIndex++ : m_nComboIndex; }
    int32_t TakeFloatIndex() { return m_nFloatIndex < INT32_MAX ? m_nFloatIndex++ : m_nFloatIndex; }
    int32_t TakeRepelIndex() { return m_nRepelIndex < INT32_MAX ? m_nRepelIndex++ : m_nRepelIndex; }
    int32_t GetComboIndex() const { return m_nComboIndex; }
    int32_t GetFloatIndex() const { return m_nFloatIndex; }
    int32_t GetRepelIndex() const { return m_nRepelIndex; }
    void ClearActionHitTargets() { m_mapActionHitTargets.clear(); }
    void ClearLastAttackTargets() { m_mapLastAttackTargets.clear(); }
    const IdFlagMap& GetLastAttackTargets() const { return m_mapLastAttackTargets; }
    const IdFlagMap& GetFirstHitBuffTargets() const { return m_mapFirstHitBuffTargets; }
    const std::vector<uint32_t>& GetKeptUltimateTargets() const { return m_vecKeptUltimateTargets; }
    int32_t GetKeptUltimateResult() const { return m_nKeptUltimateResult; }

    // Combo bookkeeping (with AddComboAttackInfo and the others above).
    void RemoveAllComboAttackInfo();
    // Settles who killed a juggled unit: the strongest record wins, every other holder lets go.
    void KeepMostPriorityInfo();
    void ClearComboTargetID();
    void RemoveBeComoHit(uint32_t attacker);
    void RemoveBeComoHitByMagic(int32_t magicShow);

    // Skill levels. Slot order: attack, combo, ultimate, extra 2, extra 5 (the breakthrough
    // slot only by SetSkillLevel); GetSkillLevel answers 1 when no slot holds the skill.
    int32_t GetSkillLevel(int32_t skill) const;
    void SetSkillLevel(int32_t skill, int32_t level);
    void SetNpcSkillLevel();
    void CheckSkillValid();
    void SetTuPoSkill(int32_t skill, int32_t level) { m_nTuPoSkill = skill; m_nTuPoSkillLevel = level; }
    void SetJiNeng2Skill(int32_t skill, int32_t level) { m_nJiNeng2Skill = skill; m_nJiNeng2SkillLevel = level; }
    void SetJiNeng5Skill(int32_t skill, int32_t level) { m_nJiNeng5Skill = skill; m_nJiNeng5SkillLevel = level; }

    // ---- Movement, lanes and blocks (InterfaceBaseCharacterMovement.cpp) ------------------
    // Move speed scaled by the map's global slowdown; never negative.
    int32_t GetMoveSpeed();
    bool IsOnRightBlock();
    bool IsOnRightGroupPos();
    // A point kept inside the map's block grid (1 .. grid width - 1, 1 .. grid height - 1).
    static NPoint ClampToMapGrid(int64_t x, int64_t y);
    NPoint GetMoveRemainder() const { return NPoint(m_nRemainX, m_nRemainY); }
    void SetPosLine(int32_t lane) { m_nPosLine = lane; }
    void SetOriginalPosLine(int32_t lane) { m_nOriginalPosLine = lane; }
    void SetNeedResetLine(bool reset) { m_bNeedResetLine = reset; }
    void SetEnableMove(bool enable) { m_bEnableMove = enable; }
    NPoint GetFearPoint() const { return NPoint(m_nFearX, m_nFearY); }
    NPoint GetChaosPoint() const { return NPoint(m_nChaosX, m_nChaosY); }
    uint32_t GetLiangCheCycleStart() const { return m_dwLiangCheCycleStart; }
    void SetLiangCheCycleStart(uint32_t levelFrame) { m_dwLiangCheCycleStart = levelFrame; }

    // ---- Targeting (InterfaceBaseCharacterTargeting.cpp) ----------------------------------
    // Not symmetric: the acting unit's side comes first; 2 fights for 0 and 3 for 1.
    static bool IsAllySide(int32_t a, int32_t b);
    static bool IsEnemySide(int32_t a, int32_t b) { return !IsAllySide(a, b); }
    // What asks for targets: the kind of CanBeTarget and the source kind of NewFindTargetForAll.
    enum TargetSource : int32_t { kSourceEffect = 0, kSourceBuffEffect = 1, kSourceSkill = 2 };
    // Kind: a TargetSource.
    bool CanBeTarget(uint32_t attacker, int32_t skill, bool ignoreDeath, int32_t kind);
    bool IsCharInRange(uint32_t id);
    static bool IsPosInRangeForSkill(InterfaceBaseCharacter* caster, NPoint point,
                                     const AttackRangeData& range);
    static bool IsTargetInRangeForSkill(InterfaceBaseCharacter* caster,
                                        InterfaceBaseCharacter* target,
                                        const AttackRangeData& range);
    void AddHostility(uint32_t attacker, int64_t amount);
    int32_t GetHostility(uint32_t attacker) const;
    uint32_t GetEnemyForceAttackID();
    // Targets of a skill (source kind 2), a buff effect (1) or a plain effect (0): 0 nothing
    // found, 1 a list of units, 2 a point (with or without units).
    static int32_t NewFindTargetForAll(InterfaceCharacterMgr* mgr, InterfaceBaseCharacter* caster,
                                       int32_t skill, int32_t effect, int32_t sourceKind,
                                       std::vector<InterfaceBaseCharacter*>& out, NPoint& outPoint,
                                       InterfaceBaseCharacter* given, int32_t side,
                                       const std::map<uint32_t, InterfaceBaseCharacter*>* candidates);
    static bool FindTargetDetailForSkill(int32_t rule, InterfaceBaseCharacter* unit);
    static void CompareFindResult(int32_t rule, int32_t count, InterfaceBaseCharacter* caster,
                                  std::vector<InterfaceBaseCharacter*>& list, InterfaceGameMap* map);
    static bool sortfunc_lifehigh(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b);
    static bool sortfunc_lifelow(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b);
    static bool sortfunc_fighthigh(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b);
    static bool sortfunc_fightlow(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b);
    static bool sortfunc_lowpercent(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b);
    static bool sortfunc_highpercent(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b);
    static bool sortfunc_distantclose(const CharDistant& a, const CharDistant& b);
    static bool sortfunc_distantfar(const CharDistant& a, const CharDistant& b);
    static bool sortfunc_distantclose_unit(const CharDistant& a, const CharDistant& b);
    static bool sortfunc_distantfar_unit(const CharDistant& a, const CharDistant& b);
    void SetChaoFengSrc(bool source) { m_bChaoFengSrc = source; }
    void SetChaoFengAttacker(uint32_t attacker) { m_dwChaoFengAttacker = attacker; }
    void SetAttackCover(bool cover) { m_bAttackCover = cover; }
    void SetRangeData(int32_t rangeKind, int32_t alertKind, int32_t value1, int32_t value2) {
        m_nRangeKind = rangeKind; m_nAlertKind = alertKind; m_nRangeValue1 = value1; m_nRangeValue2 = value2;
    }
    void SetAttackSkill(int32_t skill, int32_t level) { m_nAttackSkill = skill; m_nAttackSkillLevel = level; }
    void SetComboSkill(int32_t skill, int32_t level) { m_nComboSkill = skill; m_nComboSkillLevel = level; }
    void SetEffectSkill(int32_t skill, int32_t level) { m_nEffectSkill = skill; m_nEffectSkillLevel = level; }
    void SetFightPower(int32_t power) { m_nFightPower = power; }
    void SetGender(int32_t gender) { m_nGender = gender; }
    void SetJob(int32_t job) { m_nJob = job; }
    void SetCamp(int32_t camp) { m_nCamp = camp; }
    void SetAnger(int32_t anger) { m_nAnger = anger; }
    void SetBuffHappenRate(int32_t rate) { m_nBuffHappenRate = rate; }

    // ---- Hit points, anger, the ultimate and the black screen (InterfaceBaseCharacterAnger.cpp)
    // A positive delta removes hit points, a negative one heals; answers the new hit points,
    // kept within 0 .. maximum. A loss reports to the crazy eye, gives a hero anger by the
    // share lost and may queue the hero's burst cut-in.
    int64_t ChangeHp(int64_t delta);
    // A lucky positive gain doubles when luck may happen for the unit's original side (one draw
    // of the map's stream, only then); anger stays within 0 .. maximum anger.
    void ChangeAnger(int32_t delta, bool lucky);
    // Stores the unit's hero-button index and tells the manager (side 0 or 1).
    void SetHeroBtnIndex(int32_t side, int32_t index);
    // The caster's black screen starts ("Event_stop1"): its end frame, the ultimate's slowdown,
    // the map's end.
    void OnHeiPing();
    // Setting a mark files the unit with the manager for its recovery.
    void SetHeiPing(bool on);
    void SetHighlight(bool on);
    void SetHighLightByLinkSkill(bool on);
    // The animator's end of a revive: the mound goes at this level frame.
    void OnReliveFinish();
    void OnMoundFinishDead() {}
    int32_t GetHpLevel() const { return m_nHpLevel; }
    void SetHpLevel(int32_t level) { m_nHpLevel = level; }
    bool IsBaoYiDone() const { return m_bBaoYiDone; }
    int32_t GetAngerCarry() const { return m_nAngerCarry; }
    bool IsWuDi() const {
        return HasColor(CharacterColorBits::kInvincible) || HasColor(CharacterColorBits::kHidden);
    }
    bool IsImmuneDamage() const { return HasColor(CharacterColorBits::kDamageImmune); }
    bool IsImmuneDebuff() const { return HasColor(CharacterColorBits::kImmuneDebuff); }
    // The status colour of an effect of the effect table starts or ends holding on the unit,
    // with the side effects of its type and the effect's looping magic show
    // (InterfaceBaseCharacterColors.cpp).
    void AddBodyColor(int32_t effectId);
    void RemoveBodyColor(int32_t effectId);
    // Frame events of the animator: kind 95 hides the unit (colour bit 28) and marks the
    // action's waiting kind-96 events, kind 96 shows it again. True when the event was kind 95.
    bool OnNotifyBaseEvent(EventData& event, std::vector<EventData>& queue);
    // Shows the colour magic of lists 0 and 1 again after a hide: each list's newest show and
    // every show flagged to come back after hiding.
    void SetColorMagicShow();
    // The colour-magic list a show of these flags is filed in (0, 1 or 2).
    static int ColorMagicListOf(uint32_t showFlags);
    bool HasReduceShield() const {
        return HasColor(CharacterColorBits::kReduceShieldC) || HasColor(CharacterColorBits::kReduceShieldA) ||
               HasColor(CharacterColorBits::kReduceShieldB);
    }
    bool IsLiangChe() const { return m_bLiangChe; }
    // Leave the black screen or the highlight once the logic frame has passed the unit's
    // black-screen end; the link-skill highlight ends at once. Each moves the unit back to the
    // character layer.
    void RecoverHeiPing();
    void RecoverHighlight();
    void RecoverHighlightByHighLight();
    // Search mode (1 radius, 2 width and height), alert range index 0-5 and extents in pixels.
    int32_t GetSearchMode() const { return m_nRangeKind; }
    int32_t GetAlertKind() const { return m_nAlertKind; }
    int32_t GetSearchRadius() const { return m_nRangeValue1; }
    int32_t GetSearchWidth() const { return m_nRangeValue2; }
    int32_t GetSearchHeight() const { return m_nRangeValue3; }
    void SetSearchRange(int32_t mode, int32_t alertKind, int32_t radius, int32_t width, int32_t height)
    {
        m_nRangeKind = mode;
        m_nAlertKind = alertKind;
        m_nRangeValue1 = radius;
        m_nRangeValue2 = width;
        m_nRangeValue3 = height;
    }
    // 0 facing right (toward larger X), 1 facing left.
    uint8_t GetFacing() const { return m_CurAction.m_byDir; }
    void SetFacing(uint8_t facing) { m_CurAction.m_byDir = facing; }
    // Where a blink move lands, or where its return ends.
    int32_t GetShunYiTargetX() const { return m_bShunYiing ? m_nShunYiLandX : m_ptShunYiStart.x; }
    void SetLucky(int32_t lucky) { m_nLucky = lucky; }
    void SetWillReturnLife(bool will) { m_bWillReturnLife = will; }

    // ---- What the creation rules give a new unit and what death and revival change ---------
    // Every third level frame at most: the unit's base data's recovery share of anger, with
    // its gain percent, a carried fraction and its absolute gain. Virtual so that fakes can
    // record it.
    virtual void RecoverAnger();
    // Registers a frame event of a skill under an action. The animator keeps the events of the
    // actions it plays; a unit without one has nowhere to keep them.
    virtual void AddAnimatorEvent(int32_t action, int32_t frame, int32_t value, const std::string& name);
    void SetRoadZone(int32_t zone) { m_nRoadZone = zone; }
    int32_t GetGrade() const { return m_nGrade; }
    void SetGrade(int32_t grade) { m_nGrade = grade; }
    int32_t GetRoleID() const { return m_nRoleID; }
    void SetRoleID(int32_t role) { m_nRoleID = role; }
    void SetShowHp(bool show) { m_bShowHp = show; }
    // A mound: its dead unit and the level frame it goes at.
    void SetMoundMasterID(uint32_t id) { m_dwMoundMasterID = id; }
    void SetMoundDeleteFrame(uint32_t levelFrame) { m_dwMoundDeleteFrame = levelFrame; }
    uint32_t GetLastAngerRecoverFrame() const { return m_dwLastAngerRecoverFrame; }

    // ---- Record accessors -----------------------------------------------------------------
    // Identity and place.
    uint32_t GetID() const { return m_dwID; }
    void SetID(uint32_t id) { m_dwID = id; }
    void SetHeroID(int32_t heroId) { m_nHeroID = heroId; }
    void SetModelName(const std::string& name)
    {
        m_strModelName = name;
        m_bLiangChe = name == "liangche";
    }
    int32_t GetHeroBtnIndex() const { return m_nHeroBtnIndex; }
    void SetHeroBtnIndexValue(int32_t index) { m_nHeroBtnIndex = index; }
    int32_t GetX() const { return m_nX; }
    int32_t GetY() const { return m_nY; }
    void SetX(int32_t x) { m_nX = x; }
    void SetY(int32_t y) { m_nY = y; }
    uint8_t GetRealBlockX() const { return m_byBlockX; }
    uint8_t GetRealBlockY() const { return m_byBlockY; }
    uint32_t GetTargetID() const { return m_dwTargetID; }
    void SetTargetID(uint32_t id) { m_dwTargetID = id; }
    int32_t GetMoveToX() const { return m_nMoveToX; }
    int32_t GetMoveToY() const { return m_nMoveToY; }
    void SetMoveTo(int32_t x, int32_t y) { m_nMoveToX = x; m_nMoveToY = y; }

    // Life and sides.
    bool IsDead() const { return m_bDead; }
    bool IsLogicDead() const { return m_bDead || m_bComboDead; }
    int32_t GetMoveSpeedValue() const { return m_nMoveSpeed; }
    void SetMoveSpeed(int32_t speed) { m_nMoveSpeed = speed; }
    int32_t GetSide() const { return m_nSide; }
    void SetSide(int32_t side) { m_nSide = side; }
    int32_t GetOriginalSide() const { return m_nOriginalSide; }
    void SetOriginalSide(int32_t side) { m_nOriginalSide = side; }
    int32_t GetPosLine() const { return m_nPosLine; }
    int32_t GetOriginalPosLine() const { return m_nOriginalPosLine; }
    int32_t GetRoadZone() const { return m_nRoadZone; }

    // Kind and combo flags.
    bool IsMelee() const { return m_bMelee; }
    void SetMelee(bool melee) { m_bMelee = melee; }
    bool IsBeHero() const { return m_bHero; }
    void SetBeHero(bool hero) { m_bHero = hero; }
    bool IsBeatenFlag() const { return m_bBeaten; }
    void SetBeatenFlag(bool beaten) { m_bBeaten = beaten; }
    bool IsComboAttacking() const { return m_bComboAttacking; }
    int32_t GetMaxCombo() const { return m_nMaxCombo; }
    int32_t GetComboCount() const { return m_nComboCount; }
    bool IsSkillClicked() const { return m_bSkillClicked; }
    void SetSkillClicked(bool clicked) { m_bSkillClicked = clicked; }
    bool IsNeedUpdateInfo() const { return m_bNeedUpdateInfo; }
    bool IsBuild() const { return m_bBuild; }
    void SetBuild(bool build) { m_bBuild = build; }
    bool IsEnable() const { return m_bEnable; }
    void SetEnable(bool enable) { m_bEnable = enable; }
    bool IsNeedDisappear() const { return m_bNeedDisappear; }
    bool IsNeedResetLine() const { return m_bNeedResetLine; }

    // Black screen, highlight and animation speed.
    uint32_t GetHeiPingLogicFrame() const { return m_dwHeiPingLogicFrame; }
    void SetHeiPingLogicFrame(uint32_t frame) { m_dwHeiPingLogicFrame = frame; }
    bool IsHeiPing() const { return m_bHeiPing; }
    void SetHeiPingFlag(bool on) { m_bHeiPing = on; }
    bool IsSpineOnHeiPingLayer() const { return m_bSpineOnHeiPingLayer; }
    bool IsHighlight() const { return m_bHighlight; }
    void SetHighlightFlag(bool on) { m_bHighlight = on; }
    bool IsHighLightByLinkSkill() const { return m_bHighLightByLinkSkill; }
    void SetHighLightByLinkSkillFlag(bool on) { m_bHighLightByLinkSkill = on; }
    void SetHasDeathAction(bool has) { m_bHasDeathAction = has; }
    bool HasDeathAction() const { return m_bHasDeathAction; }
    int32_t GetAnimSpeedOffset() const { return m_nAnimSpeedOffset; }
    void SetAnimSpeedOffset(int32_t offset) { m_nAnimSpeedOffset = offset; }
    uint32_t GetSlowDownEndFrame() const { return m_dwSlowDownEndFrame; }
    void SetSlowDownEndFrame(uint32_t frame) { m_dwSlowDownEndFrame = frame; }
    int32_t GetSkipIdleFrames() const { return m_nSkipIdleFrames; }
    bool IsAnimateThisFrame() const { return m_bAnimateThisFrame; }

    // Groups, mounds and waves.
    uint32_t GetBelongGroup() const { return m_dwBelongGroup; }
    void SetBelongGroup(uint32_t leaderId) { m_dwBelongGroup = leaderId; }
    bool IsWaitHeaderCommand() const { return m_bWaitHeaderCommand; }
    uint32_t GetMoundDeleteFrame() const { return m_dwMoundDeleteFrame; }
    uint32_t GetMoundMasterID() const { return m_dwMoundMasterID; }
    int32_t GetBelongWaveIndex() const { return m_nBelongWaveIndex; }
    void SetBelongWaveIndex(int32_t wave) { m_nBelongWaveIndex = wave; }
    int32_t GetArmyWaveIndex() const { return m_nArmyWaveIndex; }
    void SetArmyWaveIndex(int32_t wave) { m_nArmyWaveIndex = wave; }
    int32_t GetRaceTypeValue() const { return m_nRaceType; }
    void SetRaceType(int32_t race) { m_nRaceType = race; }
    bool IsGroupHeader() const { return m_bGroupHeader; }
    void SetGroupHeader(bool leader) { m_bGroupHeader = leader; }

    // Hit marks of this frame.
    uint32_t GetHitedAttacker() const { return m_dwHitedAttacker; }
    void SetHitedMarks(bool hit, uint32_t attacker) { m_bHited = hit; m_dwHitedAttacker = attacker; }
    void SetHitedByFloatMark(bool hit) { m_bHitedByFloat = hit; }
    void SetHitedByRepelMark(bool hit) { m_bHitedByRepel = hit; }
    int32_t GetBattleZorder() const { return m_nBattleZorder; }
    bool IsShowHp() const { return m_bShowHp; }

    // Killer, disorder and hostility.
    void SetKilledInfo(uint32_t killer, int32_t skill) { m_dwKillerID = killer; m_nKillerSkill = skill; }
    uint32_t GetKillerID() const { return m_dwKillerID; }
    int32_t GetKillerSkill() const { return m_nKillerSkill; }
    int32_t GetLastDisorderType() const { return m_nLastDisorderType; }

    // Return to life, hiding, forced target.
    bool IsWillReturnLife() const { return m_bWillReturnLife; }
    int64_t GetReliveHp() const { return m_xReliveHp; }
    bool IsEnableMove() const { return m_bEnableMove; }
    NPoint GetCenterOffset() const { return m_ptCenterOffset; }
    uint32_t GetIdleHidFrames() const { return m_dwIdleHidFrames; }
    void SetIdleHidFrames(uint32_t levelFrame) { m_dwIdleHidFrames = levelFrame; }
    bool IsAttackCover() const { return m_bAttackCover; }
    int32_t GetWuJiangID() const { return m_nWuJiangID; }
    void SetWuJiangID(int32_t id) { m_nWuJiangID = id; }
    bool IsStayAttacked() const { return m_bStayAttacked; }
    uint32_t GetChaoFengAttacker() const { return m_dwChaoFengAttacker; }
    bool IsChaoFengSrc() const { return m_bChaoFengSrc; }
    bool IsNeedDealAi() const { return m_bNeedDealAi; }
    void SetNeedDealAi(bool need) { m_bNeedDealAi = need; }
    bool IsHasShowForceAttack() const { return m_bHasShowForceAttack; }
    bool IsShowForceAttack() const { return m_bShowForceAttack; }
    uint32_t GetForceAttackEndFrame() const { return m_dwForceAttackEndFrame; }

    // Blink move, float and repel.
    bool IsShunYiing() const { return m_bShunYiing; }
    NPoint GetShunYiStartPos() const { return m_ptShunYiStart; }
    bool IsShunYiBacking() const { return m_bShunYiBacking; }
    NPoint GetFloatingPos() const { return m_ptFloatOffset; }
    uint32_t GetFloatingAttacker() const { return m_dwFloatingAttacker; }
    uint32_t GetRepelingAttacker() const { return m_dwRepelingAttacker; }

    // Skills.
    int32_t GetAttackSkill() const { return m_nAttackSkill; }
    int32_t GetComboSkill() const { return m_nComboSkill; }
    int32_t GetEffectSkill() const { return m_nEffectSkill; }
    int32_t GetTuPoSkill() const { return m_nTuPoSkill; }
    int32_t GetJiNeng2Skill() const { return m_nJiNeng2Skill; }
    int32_t GetJiNeng5Skill() const { return m_nJiNeng5Skill; }
    int32_t GetAttackSkillLevel() const { return m_nAttackSkillLevel; }
    int32_t GetComboSkillLevel() const { return m_nComboSkillLevel; }
    int32_t GetEffectSkillLevel() const { return m_nEffectSkillLevel; }
    int32_t GetTuPoSkillLevel() const { return m_nTuPoSkillLevel; }
    int32_t GetJiNeng2SkillLevel() const { return m_nJiNeng2SkillLevel; }
    int32_t GetJiNeng5SkillLevel() const { return m_nJiNeng5SkillLevel; }
    void SetSkillSpeakSound(int32_t sound) { m_nSkillSpeakSound = sound; }
    void SetAntiBuffFlag(uint32_t flags) { m_dwAntiBuffFlag = flags; }
    uint32_t GetAntiBuffFlag() const { return m_dwAntiBuffFlag; }
    bool IsVisable() const { return m_bVisible; }
    std::vector<int32_t>& GetColorMagicList(int index) { return m_vecColorMagic[index < 0 || index > 2 ? 0 : index]; }

    // Scale, animator and managers.
    int32_t GetScale() const { return m_nScale; }
    InterfaceCharAnimator* GetAnimator() const { return m_pAnimator.get(); }
    void SetAnimator(std::unique_ptr<InterfaceCharAnimator> animator);
    void SetManagers(InterfaceCharacterMgr* charMgr, InterfaceMagicSpriteMgr* magicSpriteMgr,
                     InterfaceBuffManager* buffMgr, InterfaceCamera* camera,
                     InterfaceDamageManager* damageMgr);
    InterfaceCharacterMgr* GetCharMgr() const { return m_pCharMgr; }
    InterfaceMagicSpriteMgr* GetMagicSpriteMgr() const { return m_pMagicSpriteMgr; }
    InterfaceBuffManager* GetBuffMgr() const { return m_pBuffMgr; }
    InterfaceCamera* GetCamera() const { return m_pCamera; }
    InterfaceDamageManager* GetDamageMgr() const { return m_pDamageMgr; }

    // Figures.
    int32_t GetCamp() const { return m_nCamp; }
    int32_t GetFightPower() const { return m_nFightPower; }
    int32_t GetGender() const { return m_nGender; }
    int32_t GetJob() const { return m_nJob; }
    // The dress value of the battle input and its dress id (the value modulo 1000), which picks
    // the dressed model's files.
    int32_t GetDressID() const { return m_nDressID; }
    int32_t GetFullDressID() const { return m_nFullDressID; }
    void SetDress(int32_t dress)
    {
        m_nFullDressID = dress;
        m_nDressID = dress % 1000;
    }
    void SetHpMax(int64_t hp) { m_xHpMax = hp; }
    void SetHp(int64_t hp) { m_xHp = hp; }
    int32_t GetAngerMax() const { return m_nAngerMax; }
    int32_t GetAnger() const { return m_nAnger; }
    int32_t GetLucy() const { return m_nLucky; }
    int32_t GetRealBuffHappenRate() const { return m_nBuffHappenRate; }
    int32_t GetRealAngerAddPercent() const { return m_nAngerAddPercent; }
    int32_t GetRealAngerAddAbsolute() const { return m_nAngerAddAbsolute; }
    void SetRealBuffHappenRate(int32_t rate) { m_nBuffHappenRate = rate; }
    void SetRealAngerAddPercent(int32_t percent) { m_nAngerAddPercent = percent; }
    void SetRealAngerAddAbsolute(int32_t absolute) { m_nAngerAddAbsolute = absolute; }
    int32_t GetLevel() const { return m_nLevel; }
    void SetLevel(int32_t level) { m_nLevel = level; }
    // The unit's soul effects: (soul id, soul level).
    const std::vector<std::pair<int32_t, int32_t>>& GetZhanHunList() const { return m_vecZhanHun; }
    void SetZhanHunList(const std::vector<std::pair<int32_t, int32_t>>& souls) { m_vecZhanHun = souls; }
    uint32_t GetAttackCDEndFrame() const { return m_dwAttackCDEnd; }
    void SetAttackCDEndFrame(uint32_t frame) { m_dwAttackCDEnd = frame; }

protected:
    // For a derived unit whose GetFitGameMap answers a stored map: it gives the same map here
    // whenever that map changes.
    void SetStepMap(InterfaceGameMap* map) { m_pStepMap = map; }

    // One behaviour slot: the tree built for it and the runtime that drives its root, and the
    // pool the tree goes back to when the slot lets it go (none for a tree handed in).
    struct BehaviorSlot {
        std::unique_ptr<PX::AI::BehaviorTree::BTNode> root;
        PX::AI::BehaviorTree::Behavior behavior;
        BehaviorTreePool::Lease lease;
    };

    void EnterState(int32_t state);
    void ExitState(int32_t state);
    void EnterDeadState();
    void ReportWaveAndSpecialDeath();
    // Drops combo records whose holder (show or attacker) no longer exists; answers how many
    // active records remain.
    int32_t CountLiveComboHolders();
    void TellHolderRemoveFromComboTarget(const COMBOATTACKINFO& info);
    Magic_Show_s* FindMagicShow(int32_t id) const;
    // Colour magic: a live show of the magic on this unit that is not ending; the newest live
    // show of a list (ids of vanished shows dropped on the way), or null.
    Magic_Show_s* FindLiveColorShow(int32_t magicId) const;
    Magic_Show_s* NewestColorShow(int list);
    void ShowComeBackColorMagic(int list);
    void AddColorMagic(int32_t effectId);
    void RemoveColorMagic(int32_t effectId);
    // Every live show of the magic on this unit is asked to finish.
    void FinishOwnMagic(int32_t magicId);
    // CanUseSuper's tests on the unit itself: the level goes on, a hero, full anger, and no
    // colour forbidding the ultimate.
    bool MayCastUltimate();
    void RunBehaviorTree();
    // The phases of UpdateBehavior, by state.
    void UpdateHidden(uint32_t levelFrame);
    void StepFloating();
    void UpdateComboDead();
    void UpdateLiving(uint32_t levelFrame);
    // A pushed action starts over whatever runs.
    void StartPendingAction();
    // Whether the unit decides this frame, then the decision: idle at the beginning, the win,
    // the running attack, the disorder or the behaviour tree.
    void DecisionStep(uint32_t levelFrame);
    bool DecidesEveryFrame();
    void WaitForDecision(uint32_t levelFrame);
    void Decide();
    void ClearFrameHitMarks();
    void DealShunYiMove();
    void DealShunYiBack();
    void DealRepelingMove();
    // Steps of DoAction.
    int32_t DecideAttackAction(int32_t action, int32_t& comboCount);
    void BeforeDoNewAction();
    void BeforeDoNewSkill();
    void AfterDoAction(int32_t action);
    void DealRepelingPos(int32_t step);
    // Steps shared by the skill hits.
    void GiveFirstHitBuffs(InterfaceBaseCharacter* target, int32_t skill, int32_t level, int32_t index,
                           const DamagetResult& result, Magic_Show_s* show);
    void FireBalls(int32_t skill, int32_t index);
    int32_t AttackShowMagic();
    void ShowHitMagic(InterfaceBaseCharacter* target);
    Magic_Show_s* CreateShowToward(int32_t magic, InterfaceBaseCharacter* target, int32_t skill, int32_t index);
    Magic_Show_s* CreateShowAtPoint(int32_t magic, NPoint point, int32_t skill, int32_t index,
                                    const std::vector<InterfaceBaseCharacter*>& listed);
    Magic_Show_s* MoveShowToHeiPing(Magic_Show_s* show, bool onBlackScreen);
    // The lane point ahead for FindPath and the walk back of a ranged unit: steps 5 to 7.
    bool MoveToLanePointFrom(const RoadLineNode* zone, bool reverse);
    void SetRandomPointAround(int32_t& x, int32_t& y);
    static void InstallSlot(BehaviorSlot& slot, std::unique_ptr<PX::AI::BehaviorTree::BTNode> root);
    static void ClearSlot(BehaviorSlot& slot);
    // The skill's row of g_Config (null when it has none), remembered for the last skill asked
    // for until the skill table changes: CanBeTarget is asked with the same attacker's skill for
    // frame after frame.
    const SkillBase* SkillRowOf(int32_t skill);
    // The slot rebuilt to hold the named design (from the manager's pool when the unit has a
    // manager), or nothing when no design of that name can be built.
    void FillSlot(BehaviorSlot& slot, const std::string& treeName);

    // ---- Identity and place -------------------------------------------------------------
    uint32_t m_dwID = 0;
    int32_t m_nHeroID = 0;
    std::string m_strModelName;
    bool m_bLiangChe = false;                // the model is the supply cart ("liangche"); asked every frame
    int32_t m_nHeroBtnIndex = 0;            // above 0: the unit has a button on the player's HUD
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nRemainX = 0;                  // movement remainders, tenths of a pixel
    int32_t m_nRemainY = 0;
    uint8_t m_byBlockX = 0;                  // cell of the 53 x 40 block grid
    uint8_t m_byBlockY = 0;

    // ---- Target and id sets (id -> mark) --------------------------------------------------
    uint32_t m_dwTargetID = 0;
    IdFlagMap m_mapLastAttackTargets;                   // hit by the current attack
    std::map<uint32_t, uint8_t> m_mapComboTargetIDs;      // this unit's combo targets
    std::map<uint32_t, uint8_t> m_mapComboAttackers;      // units combo-hitting this unit
    std::map<uint32_t, uint8_t> m_mapComboMagics;         // magic shows combo-hitting this unit
    std::map<uint32_t, COMBOATTACKINFO> m_mapComboAttackInfo;  // keyed by attacker id
    IdFlagMap m_mapActionHitTargets;                    // hit by the current action
    std::vector<uint32_t> m_vecKeptUltimateTargets;       // kept by an ultimate that keeps targets
    int32_t m_nKeptUltimateResult = 0;
    bool m_bUltimateTargetsKept = false;                  // this action kept a target list
    int32_t m_nMoveToX = -1;
    int32_t m_nMoveToY = -1;

    // ---- Life, speed, sides and lanes -----------------------------------------------------
    bool m_bDead = false;
    bool m_bComboDead = false;
    int32_t m_nMoveSpeed = 0;                // tenths of a pixel per frame
    int32_t m_nSide = 0;                     // 0 left, 1 right, 2 for the left, 3 for the right
    int32_t m_nOriginalSide = 0;             // never changes
    int32_t m_nPosLine = 0;                  // lane 1 to 14
    int32_t m_nOriginalPosLine = 0;
    int32_t m_nRoadZone = 0;

    // ---- Kind and combo flags -------------------------------------------------------------
    bool m_bMelee = false;
    bool m_bHero = false;
    bool m_bBeaten = false;
    bool m_bComboAttacking = false;
    int32_t m_nMaxCombo = 0;
    int32_t m_nComboCount = 0;
    int32_t m_nBeComboHit = 0;               // live combo hits on this unit
    bool m_bSkillClicked = false;
    bool m_bNeedUpdateInfo = true;
    bool m_bBuild = false;
    bool m_bEnable = true;
    bool m_bNeedDisappear = false;
    bool m_bNeedResetLine = false;

    // ---- Black screen and animation speed -------------------------------------------------
    uint32_t m_dwHeiPingLogicFrame = 0;      // black-screen end, logic frames
    bool m_bHeiPing = false;
    bool m_bHasDeathAction = false;
    int32_t m_nAnimSpeedOffset = 0;          // ten-thousandths, 0 = normal speed
    int32_t m_anComboSpeed[5] = {0, 0, 0, 0, 0};
    int32_t m_nComboSpeed = 0;

    // ---- Groups, mounds and waves ---------------------------------------------------------
    uint32_t m_dwBelongGroup = 0;            // leader id of a group member, 0 otherwise
    bool m_bWaitHeaderCommand = false;
    uint32_t m_dwMoundDeleteFrame = 0;
    uint32_t m_dwMoundMasterID = 0;
    int32_t m_nBelongWaveIndex = 0;
    int32_t m_nArmyWaveIndex = 0;
    int32_t m_nRaceType = 0;                 // nonzero for units that belong to a wave

    // ---- Ranges, copied from the unit's base data -----------------------------------------
    int32_t m_nRangeKind = 0;                // 1 or 2
    int32_t m_nAlertKind = 0;                // index into the alert ranges
    int32_t m_nRangeValue1 = 0;
    int32_t m_nRangeValue2 = 0;
    int32_t m_nRangeValue3 = 0;

    // ---- Hit marks and drawing ------------------------------------------------------------
    bool m_bHited = false;
    uint32_t m_dwHitedAttacker = 0;
    bool m_bSpineOnHeiPingLayer = false;     // presentation only
    bool m_bHighlight = false;
    int32_t m_nBattleZorder = 0;             // presentation only
    bool m_bShowHp = true;

    // ---- Killer, disorder and hostility ---------------------------------------------------
    uint32_t m_dwKillerID = 0;
    int32_t m_nKillerSkill = 0;
    int32_t m_nChaosX = 0;                   // (0, 0) = unset
    int32_t m_nChaosY = 0;
    int32_t m_nFearX = 0;                    // (0, 0) = unset
    int32_t m_nFearY = 0;
    std::map<uint32_t, int32_t> m_mapHostility;
    int32_t m_nLastDisorderType = 0;         // a DisorderEffect, or 0
    IdFlagMap m_mapFirstHitBuffTargets;

    // ---- Return to life, hit counters, hiding, highlight, forced target -------------------
    bool m_bWillReturnLife = false;
    int64_t m_xReliveHp = 0;
    bool m_bEnableMove = true;
    NPoint m_ptCenterOffset;
    int32_t m_nRepelIndex = 0;               // per-cast hit counters (a combo's swings share them)
    int32_t m_nFloatIndex = 0;
    int32_t m_nComboIndex = 0;
    uint32_t m_dwIdleHidFrames = 0;          // hidden until this level frame
    bool m_bAttackCover = false;
    bool m_bAnimateThisFrame = false;
    bool m_bGroupHeader = false;
    int32_t m_nWuJiangID = 0;
    bool m_bBaoYiDone = false;
    bool m_bHighLightByLinkSkill = false;
    uint32_t m_dwSlowDownEndFrame = 0;       // logic frames; 0 = no slowdown set
    bool m_bStayAttacked = false;
    uint32_t m_dwChaoFengAttacker = 0;
    bool m_bChaoFengSrc = false;
    bool m_bNeedDealAi = true;
    int32_t m_nSkipIdleFrames = 1;           // idle frames not yet given to the animator
    bool m_bHasShowForceAttack = false;
    bool m_bShowForceAttack = false;
    uint32_t m_dwForceAttackEndFrame = 0;    // level frames
    uint32_t m_dwLiangCheCycleStart = 0;     // supply cart's move-and-stay cycle, level frames

    // ---- Blink move (shun-yi) and its return ----------------------------------------------
    bool m_bShunYiing = false;
    NPoint m_ptShunYiStart;
    NPoint m_ptShunYiStep;
    int32_t m_nShunYiTotal = 0;
    int32_t m_nShunYiDone = 0;
    int32_t m_nShunYiLandX = 0;              // the target's recorded X, faced on landing
    int32_t m_nShunYiLandY = 0;
    bool m_bShunYiBacking = false;
    NPoint m_ptShunYiBackStep;
    int32_t m_nShunYiBackTotal = 0;
    int32_t m_nShunYiBackDone = 0;

    // ---- Float -----------------------------------------------------------------------------
    bool m_bHitedByFloat = false;
    uint32_t m_dwFloatAttacker = 0;
    int32_t m_nFloatHeight = 0;
    int32_t m_nFloatFrames = 0;
    bool m_bFloating = false;
    NPoint m_ptFloatOffset;                  // drawing offset; its Y is the height
    NPoint m_ptFloatTop;
    bool m_bRising = false;
    int32_t m_nRisePerFrame = 0;
    uint32_t m_dwFloatingAttacker = 0;

    // ---- Repel -----------------------------------------------------------------------------
    bool m_bHitedByRepel = false;
    uint32_t m_dwRepelAttacker = 0;
    int32_t m_nRepelDistance = 0;
    int32_t m_nRepelFrames = 0;
    bool m_bRepeling = false;
    NPoint m_ptRepelDone;
    NPoint m_ptRepelToGo;
    bool m_bRepelBackwards = false;
    int32_t m_nRepelStep = 0;
    uint32_t m_dwRepelingAttacker = 0;
    NPoint m_ptRepelLaneOffset;

    // ---- Skills ----------------------------------------------------------------------------
    int32_t m_nAttackSkill = 0;
    int32_t m_nAttackSkillLevel = 0;
    int32_t m_nComboSkill = 0;
    int32_t m_nComboSkillLevel = 0;
    int32_t m_nEffectSkill = 0;              // the ultimate
    int32_t m_nEffectSkillLevel = 0;
    int32_t m_nTuPoSkill = 0;                // breakthrough
    int32_t m_nTuPoSkillLevel = 0;
    int32_t m_nJiNeng2Skill = 0;
    int32_t m_nJiNeng2SkillLevel = 0;
    int32_t m_nJiNeng5Skill = 0;
    int32_t m_nJiNeng5SkillLevel = 0;
    uint32_t m_dwLastAngerRecoverFrame = 0;
    int32_t m_nSkillSpeakSound = 0;

    // ---- Soul effects, colours, visibility ------------------------------------------------
    std::vector<std::pair<int32_t, int32_t>> m_vecZhanHun;
    std::vector<int32_t> m_vecColorMagic[3]; // magic show ids per colour-magic list
    CServerBodyColorData m_BodyColor;
    bool m_bHiddenByEvent = false;           // colour bit 28 is held for a kind-95 frame event
    uint32_t m_dwAntiBuffFlag = 0;
    bool m_bVisible = true;

    // ---- State and actions ----------------------------------------------------------------
    int32_t m_nState = CHARSTATE_NORMAL;
    SNewAction m_CurAction;
    SNewAction m_PreAction;
    int32_t m_nScale = 10000;                // ten-thousandths
    uint16_t m_wNextAction = 0;              // pending action, 0 = none
    bool m_bNextActionFlag = false;
    bool m_bNextActionForce = false;         // also holds the animation for one frame

    // ---- Animator (owned) and the map's managers (borrowed) -------------------------------
    std::unique_ptr<InterfaceCharAnimator> m_pAnimator;
    InterfaceCharacterMgr* m_pCharMgr = nullptr;
    InterfaceMagicSpriteMgr* m_pMagicSpriteMgr = nullptr;
    InterfaceBuffManager* m_pBuffMgr = nullptr;
    InterfaceCamera* m_pCamera = nullptr;
    InterfaceDamageManager* m_pDamageMgr = nullptr;
    InterfaceGameMap* m_pStepMap = nullptr; // see SetStepMap

    // ---- Figures ---------------------------------------------------------------------------
    int32_t m_nCamp = 0;
    int32_t m_nFightPower = 0;
    int32_t m_nGender = 1;                   // 1 male, 2 female
    int32_t m_nJob = 1;
    int64_t m_xHpMax = 0;
    int64_t m_xHp = 0;
    int32_t m_nAngerMax = 1000;
    int32_t m_nAnger = 0;
    int32_t m_nAngerCarry = 0;               // fraction carried between recoveries
    int32_t m_nLucky = 0;
    int32_t m_nHpLevel = 0;
    int32_t m_nLevel = 0;
    int32_t m_nGrade = 0;
    int32_t m_nRoleID = 0;
    int32_t m_nDressID = 0;
    int32_t m_nFullDressID = 0;
    int32_t m_nBuffHappenRate = 0;           // extra combo rate
    int32_t m_nAngerAddPercent = 0;
    int32_t m_nAngerAddAbsolute = 0;
    uint32_t m_dwAttackCDEnd = 0;            // level frames
    // SkillRowOf's last answer; version 0 is no version of the table, so it starts empty.
    struct SkillRowMemo {
        int32_t skill = 0;
        const SkillBase* row = nullptr;
        uint64_t version = 0;
    };
    SkillRowMemo m_skillRowMemo;
    uint32_t m_dwUltimateEnd = 0;            // level frames
    bool m_bOnRoute = false;

    // ---- Behaviour trees -------------------------------------------------------------------
    BehaviorSlot m_NormalTree;
    BehaviorSlot m_AutoFightTree;
    // The tree input points at this slot; tasks reach the acting unit through it.
    InterfaceBaseCharacter* m_pSelf = this;
    // The tree output points at this slot; no task writes it.
    InterfaceBaseCharacter* m_pTreeOutput = nullptr;

    // ---- Scratch, never compared: the target lists of this unit's hits --------------------
    using TargetLease = ScratchVectorStack<InterfaceBaseCharacter*>::Lease;
    ScratchVectorStack<InterfaceBaseCharacter*> m_targetScratch;

    // The search of the ultimate's targets, shared by its start, hit and blink frames.
    int32_t FindEffectSkillTargets(std::vector<InterfaceBaseCharacter*>& targets, NPoint& point);
    // Records this action's ultimate targets (their ids when the skill keeps them) and the search's answer.
    void KeepUltimateTargets(const std::vector<InterfaceBaseCharacter*>& targets, bool keeps, int32_t answer);
};
