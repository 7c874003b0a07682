#pragma once
// The registry and per-frame driver of every unit of one battle map (heroes, troops, level NPCs,
// buildings, group leaders, grave mounds): the block index and the alert grid, each side's
// front line and forced target, the hero-button indices, the per-side link-skill records and
// the sets of units waiting for black-screen recovery, disappearance or a forced-target hint.
// It answers the units' targeting queries, applies every change of hit points (PXReduceHp) and
// makes the camera follow the player's front. The client and the headless manager derive from
// it: they create and destroy the unit objects; the logic is here.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ScratchVectorStack.h"

class BehaviorTreePool;
class InterfaceBaseCharacter;
struct ArmyConfigData;
struct BaseConfigData;
struct CharBase;
struct NpcConfigData;
class InterfaceBuffManager;
class InterfaceCamera;
class InterfaceCharacterSpriteMgr;
class InterfaceDamageManager;
class InterfaceGameMap;
class InterfaceMagicSpriteMgr;
struct Magic_Show_s;

// What is kept of a unit that left the battle dead; the level result reads it.
struct DeadHeroInfo {
    int32_t side = 0; // original side
    int64_t hp = 0;
    int32_t anger = 0;
    int32_t waveIndex = 0;
    bool hero = false;
    int32_t roleId = 0;
};

// The participants of a running link skill, keyed by the casting side and its skill id.
struct LianXieActingInfo {
    std::vector<uint32_t> attackerIds;
    int32_t skillId = 0;
};

class InterfaceCharacterMgr {
public:
    static constexpr int kBlockColumns = 53;
    static constexpr int kBlockRows = 40;
    static constexpr int kAlertRanges = 6;
    // The first id a level hands out.
    static constexpr int32_t kFirstAutoID = 1000;

    // One side's link-skill record (side 0, then side 1).
    struct SideLinkRecord {
        int32_t energy = 0;
        int32_t lastGainFrame = 0;
        int32_t cooldownEndFrame = 0;
        float displayedEnergy = 0.0f;
        int32_t superCooldownEndFrame = 0;
        std::vector<int32_t> offers;
        std::map<int32_t, uint8_t> used;
    };

    InterfaceCharacterMgr();
    // Where this manager's units take their behaviour trees from and give them back to.
    BehaviorTreePool& GetTreePool() const { return *m_treePool; }
    InterfaceCharacterMgr(const InterfaceCharacterMgr&) = delete;
    InterfaceCharacterMgr& operator=(const InterfaceCharacterMgr&) = delete;

    // ---- Virtual operations, in slot order. Presentation slots (hero buttons, hurt numbers,
    // burst cut-ins, NPC-birth views, head tops, sounds, layers) do nothing here and are the
    // client's. Creation, removal and link-skill starts are the derived managers'; their
    // defaults are the answer of a manager that creates nothing.
    virtual ~InterfaceCharacterMgr();
    // One battle frame; `headless` is true from the headless runner (client-only steps skipped).
    virtual void Update(bool headless);
    // Forgets the per-battle records (dead heroes, link participants and records, clicked and
    // forced ids, pending plist frame, cart flag, the four id sets). Units stay: the derived
    // managers destroy them.
    virtual void Clear();
    virtual void MoveMagicToHeiPing(Magic_Show_s* show);
    virtual void MoveMagicToRightLayer(Magic_Show_s* show);
    virtual void MoveCharToHeiPing(InterfaceBaseCharacter* unit);
    virtual void MoveCharToCharLayer(InterfaceBaseCharacter* unit);
    // HUD hook: a hero button shows or leaves one of its states.
    virtual void ChangeBtHeroState(int buttonIndex, int state, bool on);
    // HUD hook: a hero button's anger display changed.
    virtual void ChangerBtHeroAnger(int side, int heroIndex, bool isAdd);
    // Starts a link skill for a side; true when it started.
    virtual bool OnUseLinkSkill(int side, int linkId);
    virtual void OnRefreshLinkSkill();
    virtual void ShowEffectDamage(InterfaceBaseCharacter* unit, int32_t value);
    virtual void AddToBaoYi(uint32_t id);
    virtual void AddToNpcBorn(uint32_t id, uint32_t frame);
    virtual void PlayBaoYiSound(InterfaceBaseCharacter* unit);
    virtual void DealNpcBorn();
    virtual void DealBaoYi();
    // Makes the camera follow the player's front (see the .cpp).
    virtual void DealCameraPosition();
    virtual void UpdateBattelUI();
    // The unit with that id, or null.
    virtual InterfaceBaseCharacter* FindPXCharacterByID(uint32_t id) = 0;
    virtual InterfaceBaseCharacter* CreateMound(InterfaceBaseCharacter* dead);
    // Applies a change of hit points: a positive amount is damage, a negative one a heal.
    // Answers {killed, applied amount}; the applied amount is 0 when nothing changed (missing,
    // dead, invulnerable or damage-immune target, ended level, heal on a combo-dead unit).
    virtual std::pair<bool, int64_t> PXReduceHp(int code, int64_t amount, uint32_t targetId,
                                                uint32_t attackerId, float delay, bool show);
    virtual void ShowPXHurtInfo(int code, int64_t amount, InterfaceBaseCharacter* target, float delay,
                                bool show);
    // The player pressed the hero button with that index: that hero's skill is clicked.
    virtual void DoClickHeroButton(int index);
    // Ids of the hero-set units that are heroes of that original side (dead ones included),
    // ascending.
    virtual std::vector<uint32_t> GetHeroListBySide(int side);
    virtual bool OnEndLinkSkill(int side, int linkId);
    virtual void EndForceAttackFirstTime();
    // Side 0's super-skill cooldown end (reported to the HUD) or side 1's; others ignored.
    virtual void SetSuperCooldownframe(int side, uint32_t frame);
    virtual void ClearLianXieData();
    virtual InterfaceBaseCharacter* AddPXCharacter(int column, int row, uint32_t id);
    virtual InterfaceGameMap* GetFitGameMap();
    virtual bool isWorldBoss();
    virtual int64_t getWorldBossMaxHP();
    virtual int64_t getWorldBossInitCurHP();
    virtual int32_t getWorldBossLevel();
    virtual InterfaceDamageManager* GetDamageMgr();
    virtual InterfaceBuffManager* GetFitBuffMgr();
    virtual InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr();
    virtual InterfaceCamera* GetFitCamera();
    virtual InterfaceCharacterSpriteMgr* GetFitCharSpriteMgr();
    virtual InterfaceBaseCharacter* CreateGroupHeader(uint32_t id, int32_t heroId, int32_t x, int32_t y);
    virtual InterfaceBaseCharacter* CreatePXHuman(uint32_t id, const std::string& modelName, int32_t heroId,
                                                  int32_t scale, int32_t x, int32_t y, int32_t action,
                                                  bool flag, int32_t dress);
    virtual void RemovePXHuman(InterfaceBaseCharacter* unit);
    virtual void RemovePXCharacter(InterfaceBaseCharacter* unit);
    virtual void PlayRandomLinkSound(const std::vector<std::pair<int32_t, int32_t>>& heroes);
    virtual void OnUpdateLinkSkill(int side);
    virtual void OnUpdateLinkSkillCooldown(int32_t frames);
    virtual void UpdateCharStateOnce(InterfaceBaseCharacter* unit);
    virtual void ShowAddBuffTips(InterfaceBaseCharacter* unit, int32_t tip, int32_t value);
    virtual void AddHeadTop(InterfaceBaseCharacter* unit);
    virtual void DealCharHpBar(InterfaceBaseCharacter* unit, int32_t kind);
    virtual void OnUpdateSuperSkillCooldown(int32_t frames);
    virtual void OnKillHappened(InterfaceBaseCharacter* attacker, InterfaceBaseCharacter* target);
    virtual void RemoveUnusedPlist();
    // A link skill's show reached a hit frame: its targets take the combined damage of the
    // participants and the skill's buffs (InterfaceCharacterMgrLinkSkills.cpp).
    virtual void OnLianXieHitHappened(int32_t skillId, int32_t hitIndex, int32_t side, Magic_Show_s* show);

    // ---- Operations of the unit's death and link-skill life (creation, death, link skills
    // fill them); virtual so that recording fakes can stand in. Each default is the answer of
    // an empty battlefield.
    virtual void DealMoundDisappear();
    virtual void DealCharacterDisappear();
    virtual void UpdateCharAutoAdd();
    virtual void AutoUseLianXie();
    // Recomputes the link skills offered to that side.
    virtual void CalculateLinkSkill(int side);
    // Starts the offered link skill chosen on the HUD; true when it started.
    virtual bool DoStartLinkSkillByUI(int linkId);

    // ---- Creation and removal (InterfaceCharacterMgrCreation.cpp). Each factory takes a fresh
    // id and answers the new unit, or null when the derived manager created none.
    InterfaceBaseCharacter* CreateChar(const CharBase& base, int buttonIndex, int side, int x, int y, int dressId);
    // The caller sets the sides.
    InterfaceBaseCharacter* CreateArmyChar(const ArmyConfigData& data, int x, int y, int side);
    InterfaceBaseCharacter* CreateNpcChar(const NpcConfigData& data, int side, int x, int y);
    InterfaceBaseCharacter* CreateNpcGroupHeader(const BaseConfigData& data, int side, int x, int y);
    // The combat settings of the unit's record, its road zone and its skills' frame events.
    void FullfilCharData(InterfaceBaseCharacter* unit, const BaseConfigData& data);
    // Buffs and halo dropped, cells released, then the unit goes (RemovePXHuman).
    void RemoveChar(InterfaceBaseCharacter* unit);
    // A mound leaves the registry and the map deletes it.
    virtual void RemoveMound(InterfaceBaseCharacter* mound);

    // ---- Link skills (InterfaceCharacterMgrLinkSkills.cpp).
    // Starts a link skill of at least two heroes (hero id, dress id): participants filed, link
    // magic cast, black screen extended. False with fewer heroes.
    bool OnStartSimpleLinkSkill(int side, const std::vector<std::pair<int32_t, int32_t>>& heroes,
                                const std::vector<uint32_t>& attackerIds, int32_t skillId, int32_t linkId);
    // The id a hero takes part in link skills by: a level NPC's general id (race type 1),
    // otherwise its hero id.
    static int32_t LinkHeroID(InterfaceBaseCharacter& hero);
    // The participants of a side's running link skill, or null.
    const LianXieActingInfo* GetLinkParticipants(int side, int32_t skillId) const;
    bool IsLinkListChanged() const { return m_linkListChanged; }
    void SetLinkListChanged(bool changed) { m_linkListChanged = changed; }
    // What a started link skill costs its side (the implementations' OnUseLinkSkill): energy,
    // cooldown, the used set and the offers recalculated.
    void PayLinkSkill(int side, int linkId);

    // ---- Commands and registries, virtual so that a map can be stepped over recording fakes.
    // Every living unit of that original side takes its hit points as damage (code 0).
    virtual void KillAllEnemy(int side);
    // True when the hit points of original sides 1 and 2 sum below those of sides 0 and 3.
    virtual bool GetWeakSide();
    // The player forced side 0 onto the unit with that id.
    virtual void DoDealForceAttackClick(uint32_t id);
    // Every registered unit by id.
    virtual const std::map<uint32_t, InterfaceBaseCharacter*>& GetCharacterMap();
    // The group leader with that unit id, or null.
    virtual InterfaceBaseCharacter* FindPXGroupHeaderByID(uint32_t id);
    // The unit no longer shows the forced-target hint.
    virtual void RemoveForceAttackArray(uint32_t id);
    // Files the unit for removal.
    virtual void AddDisappearArray(uint32_t id);

    // ---- Queries and block bookkeeping the units' movement and targeting call (null or 0 for
    // unknown ids; cells off the grid are skipped). Virtual so that recording fakes can script
    // the answers.
    // Side 0 and 2 read side 0's forced target, 1 and 3 side 1's; other sides 0.
    virtual uint32_t GetForceAttackID(int side);
    virtual uint32_t GetEnemyForceAttackID(int side);
    // Front line x of an original side this frame: side 0's right-most living unit, side 1's
    // left-most (or the enemy's forced target).
    virtual int32_t GetSideFrontX(int side);
    // The first enemy met walking the block cells around the unit (its own column excluded).
    virtual uint32_t GetClosestEnemyID(InterfaceBaseCharacter* unit);
    // The nearest enemy hero behind the unit's side's front, else the enemy side's front unit.
    virtual uint32_t GetClosestTeamEnemyID(InterfaceBaseCharacter* unit);
    // The enemy in the unit's alert range with the nearest lane, then the nearest position.
    virtual uint32_t GetBlockCloseEnemyID(InterfaceBaseCharacter* unit);
    // Counter `range` of the half of `side` (0/2 or 1/3) in that cell is above 0.
    virtual bool IsAlertOnBlock(int side, int range, int column, int row);
    // A free block for the unit among the offsets of range `range` around (column, row) (the
    // target's cell); false for an unknown unit, a range outside 0-5 or when no cell qualifies.
    virtual bool GetCloseHeroBlock(uint32_t id, bool isGroupLeader, int range, int column, int row,
                                   int& outColumn, int& outRow);
    // A unit that is not a group leader adds its alert ranges; a hero or a group leader also
    // occupies the map's block grid.
    virtual void AddToNewBlock(bool isHero, bool isGroupLeader, int side, int column, int row, int delta);
    virtual void RemoveToNewBlock(bool isHero, bool isGroupLeader, int side, int column, int row);
    // Files the unit in a block cell's list (the derived managers keep the lists).
    virtual void AddSACharacter(int column, int row, uint32_t id);

    // ---- Ids.
    void ResetAutoID() { m_autoId = kFirstAutoID; }
    // The next id; the counter moves on by one.
    int32_t GetAutoID();

    // ---- Steps of Update, in order.
    void InitPerFrame(bool headless);
    // Outside a black screen: the filed units leave the black screen and their highlights once
    // their end frame has passed; those still marked stay filed for a later pass.
    void RecoverCharacterHeiPing();
    // Front lines, forced targets, then DealPXCharacter.
    void PXUpdate(bool headless);
    // Actions and motions of every enabled unit, then (outside the NPC-birth pause) the
    // decisions of every enabled unit and group leader.
    void DealPXCharacter(bool headless);
    // Client: draw order by y.
    void ResortPXCharcter();

    // ---- Queries (null or false for unknown ids; cells off the grid are skipped).
    InterfaceBaseCharacter* FindLeftPXCharacterByIndex(int index);
    InterfaceBaseCharacter* GetSideHeroByHeroID(int side, int heroId);
    InterfaceBaseCharacter* FindFirstNpcByID(int id);
    InterfaceBaseCharacter* GetBuildBySide(int side);
    // The first unit of a block cell, null off the grid.
    InterfaceBaseCharacter* GetSimpleCharacterHead(int column, int row) const;
    // For sides 1 and 3 the flag of side 0's units, for 0 and 2 that of side 1's: every living
    // non-building unit of that side is hidden (colour 0x10000000), and there is one.
    bool OnlyQuorHideEnemy(int side) const;
    bool IsSuperCooldownValid(int side);
    int32_t GetHeroBtnIndex(bool side1) const { return m_heroBtnIndex[side1 ? 1 : 0]; }
    int32_t GetFrontX(int side) const { return m_frontX[side == 0 ? 0 : 1]; }
    uint32_t GetFrontID(int side) const { return m_frontId[side == 0 ? 0 : 1]; }
    uint32_t GetClickedID() const { return m_clickedId; }
    // The HUD must be refreshed: a unit changed anger, or hit points with a hero button.
    bool IsNeedUpdateHud() const { return m_needUpdateHud; }
    void SetNeedUpdateHud(bool need) { m_needUpdateHud = need; }
    bool IsLinkSkillMayStart() const { return m_linkMayStart; }
    bool HasLiangChe() const { return m_hasLiangChe; }
    void SetHasLiangChe(bool has) { m_hasLiangChe = has; }
    uint32_t GetPlistCleanFrame() const { return m_plistCleanFrame; }
    void SetPlistCleanFrame(uint32_t frame) { m_plistCleanFrame = frame; }
    const SideLinkRecord& GetLinkRecord(int side) const { return m_link[side == 0 ? 0 : 1]; }

    // ---- Commands.
    // Side 0's or side 1's forced target; other sides are ignored.
    void SetForceAttackID(int side, uint32_t id);
    void DisableHeroBt();
    void SetAllCharVisible(bool visible);
    void AllDoSuccess(int side);
    // Keeps the larger of the stored and the given index (side 0 or side 1).
    void SetHeroBtnIndex(int side, int32_t index);
    void OnClickPXChar(InterfaceBaseCharacter* unit);

    // ---- Alert grid.
    // Adds delta to counter i of the side's half in every cell (column + dx, row - dy) of every
    // range i; sides 0 and 2 use half 0, 1 and 3 half 1, other sides nothing.
    void AddAlert(int side, int column, int row, int delta);
    int16_t GetAlertCounter(int half, int range, int column, int row) const;
    // Some offset of the range maps (column, row) onto (x, y) inside the grid.
    bool IsInRange(int x, int y, int range, int column, int row) const;

    // ---- Id sets.
    void AddHeiPingArray(uint32_t id) { m_heiPingSet[id] = 1; }
    void AddForceAttackArray(uint32_t id) { m_forceAttackSet[id] = 1; }
    void AddHeroArray(uint32_t id) { m_heroSet[id] = 1; }
    void RemoveHeroArray(uint32_t id) { m_heroSet.erase(id); }
    const std::map<uint32_t, uint8_t>& GetHeiPingSet() const { return m_heiPingSet; }
    const std::map<uint32_t, uint8_t>& GetDisappearSet() const { return m_disappearSet; }
    const std::map<uint32_t, uint8_t>& GetForceAttackSet() const { return m_forceAttackSet; }
    const std::map<uint32_t, uint8_t>& GetHeroSet() const { return m_heroSet; }
    const std::map<uint32_t, InterfaceBaseCharacter*>& GetMounds() const { return m_mounds; }
    // What is kept of the units that left the battle dead, by hero id.
    const std::map<int32_t, std::vector<DeadHeroInfo>>& GetDeadHeroRecords() const { return m_deadHeroes; }
    const std::map<uint32_t, InterfaceBaseCharacter*>& GetGroupHeaders() const { return m_groupHeaders; }

protected:
    static bool IsOnGrid(int column, int row)
    {
        return column >= 0 && column < kBlockColumns && row >= 0 && row < kBlockRows;
    }
    // Registration for the derived managers. A registered unit is told to the damage manager so
    // that a fight record added before the unit existed gets its weather.
    void RegisterCharacter(InterfaceBaseCharacter* unit);
    void UnregisterCharacter(uint32_t id);
    void RegisterGroupHeader(InterfaceBaseCharacter* leader);
    void RegisterMound(InterfaceBaseCharacter* mound);
    // Block index heads; the derived managers link units through their own cell links.
    void SetBlockHead(int column, int row, InterfaceBaseCharacter* unit);
    // One unit's decision step with its side's forced target. A forced-target mark whose end
    // frame the level frame has passed is stopped first and leaves the hint set, on both maps,
    // so that a headless battle and the client's stay in step.
    void StepBehavior(InterfaceBaseCharacter* unit);

    // A unit taken for this frame's steps.
    struct StepEntry {
        uint32_t id;
        InterfaceBaseCharacter* unit;
    };
    // The taken unit while it is still the registered one with its id, else null. The registry
    // version moves on with every registration and removal.
    InterfaceBaseCharacter* StillRegistered(const StepEntry& entry, uint64_t version) const;
    // The registered units in id order, as a walk of m_characters gives them, kept in a flat
    // list so that the per-frame walks skip the tree steps. Rebuilt on the first call after
    // the registry changed; a walk whose body may register or remove units must copy it first.
    const std::vector<StepEntry>& OrderedCharacters();

    // ======== Per-battle state. ========
    int32_t m_autoId = 0;
    // Block index: first unit of each cell (column, row); units chain through GetMapNext.
    InterfaceBaseCharacter* m_blockHeads[kBlockColumns][kBlockRows] = {};
    // Alert grid: per cell, half 0 (sides 0 and 2) and half 1 (sides 1 and 3), one counter per
    // alert range.
    int16_t m_alert[kBlockColumns][kBlockRows][2][kAlertRanges] = {};
    std::map<uint32_t, InterfaceBaseCharacter*> m_characters;
    std::map<uint32_t, InterfaceBaseCharacter*> m_mounds;
    std::map<int32_t, std::vector<DeadHeroInfo>> m_deadHeroes; // by hero id
    // By (side, skill id): both sides, or two casts of one side, keep their own participants.
    std::map<std::pair<int32_t, int32_t>, LianXieActingInfo> m_linkParticipants;
    std::map<uint32_t, InterfaceBaseCharacter*> m_groupHeaders;
    uint32_t m_plistCleanFrame = 0; // 0 = none pending
    bool m_hasLiangChe = false;     // a supply cart was created: the camera never moves left
    std::map<uint32_t, uint8_t> m_heiPingSet;
    std::map<uint32_t, uint8_t> m_disappearSet;
    std::map<uint32_t, uint8_t> m_forceAttackSet;
    std::map<uint32_t, uint8_t> m_heroSet;
    SideLinkRecord m_link[2];
    int32_t m_heroBtnIndex[2] = {0, 0};
    bool m_linkListChanged = false;
    bool m_linkMayStart = true;
    uint32_t m_clickedId = 0;
    uint32_t m_forceAttackId[2] = {0, 0};
    int32_t m_frontX[2] = {0, 0};
    uint32_t m_frontId[2] = {0, 0};
    bool m_needUpdateHud = false;
    bool m_flagB = false;
    bool m_allHidden[2] = {false, false}; // side 0's units, side 1's units

    // ======== Scratch, never compared. ========
    // Ids stepped this frame (group leaders), units stepped this frame and the registry version.
    std::vector<uint32_t> m_stepIds;
    std::vector<StepEntry> m_stepUnits;
    uint64_t m_registryVersion = 0;
    // The flat registry list and the registry version it was built at.
    std::vector<StepEntry> m_orderedUnits;
    uint64_t m_orderedVersion = UINT64_MAX;
    // Target lists of link-skill hits, and id lists of the per-frame walks.
    ScratchVectorStack<InterfaceBaseCharacter*> m_targetScratch;
    ScratchVectorStack<uint32_t> m_idScratch;
    // Behaviour trees of units that left, kept for the units born later (wave troops).
    std::shared_ptr<BehaviorTreePool> m_treePool;
};
