#pragma once
// The battle world shared by the client map and the headless map: the level's identity, the
// three frame counters, the nesting pauses, the black-screen timing, the level phases and the
// per-step level logic (Update). The derived maps supply the managers and the battle log.

#include <cstdint>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameMapState.h"
#include "MapBlockGrid.h"
#include "NPoint.h"
#include "PXLevelData.h"
#include "PXLevelReader.h"
#include "PXMapReader.h"
#include "PXMapTmxData.h"
#include "RoadLineNode.h"
#include "ScratchVectorStack.h"

class CClassCache;
struct CharBase;
struct NpcConfigData;
struct PXPlayAttr;
class InterfaceBaseCharacter;
class InterfaceBuffManager;
class InterfaceCamera;
class InterfaceCharacterMgr;
class InterfaceCharacterSpriteMgr;
class InterfaceDamageManager;
class InterfaceMagicSpriteMgr;
struct BattleResult;
struct CharFightAttribute;
struct Magic_Ref_s;
struct Magic_Show_s;

class InterfaceGameMap : protected GameMapState {
public:
    // Size of the block grid that records where units stand: columns by rows of map blocks.
    static constexpr int kBlockColumns = MapBlockGrid::kColumns;
    static constexpr int kBlockRows = MapBlockGrid::kRows;
    static constexpr int kBlockCounters = MapBlockGrid::kCounters;

    // The line written to the battle log when a level ends.
    static constexpr const char* kBattleEndLine =
        "----------------------!!!BATTEL END!!!---------------------\r\n";
    // Magic cast at the luckier side's heroes when they get their lucky anger.
    static constexpr int kLuckyAngerMagic = 219;

    InterfaceGameMap();
    InterfaceGameMap(const InterfaceGameMap&) = delete;
    InterfaceGameMap& operator=(const InterfaceGameMap&) = delete;

    // ---- Virtual operations, in slot order. Pure ones are the derived maps' to supply; the
    // presentation slots do nothing here and are overridden by the client map.
    virtual ~InterfaceGameMap();
    // Deletes the three pools; nothing may be taken from them afterwards.
    virtual void Clear();
    virtual void OpenBattleLog(const std::string& path, const std::string& mode) = 0;
    virtual void CloseBattleLog() = 0;
    // Starts (true) or ends (false) a level.
    virtual void SetLevelStart(bool start) = 0;
    // The battle-shot text; fills the per-hero figures of the result.
    virtual std::string OutputBattleShot(BattleResult& result);
    virtual void DeleteGroupHeader(InterfaceBaseCharacter* header) = 0;
    virtual void DeleteBaseCharacter(InterfaceBaseCharacter* character) = 0;
    // One step of level logic; runs after the stepper advanced the counters and before units,
    // buffs and magic are updated. `headless` is true from the headless runner.
    virtual void Update(bool headless);
    // Resets the level state: black screens, result figures, waves, players, formations.
    virtual void ClearMap();
    virtual void SetDelayShowForce(bool show, uint32_t characterId);
    virtual void ForceToQuite();
    virtual int GetBattleType();
    virtual int GetCopyType();
    virtual int GetCopyID();
    // Stores the weather and hands it to the damage manager.
    virtual void SetWeatherID(int weatherId);
    virtual void SetAutoFight(bool autoFight);
    // Paused while the level-pause counter is above 0, or while a burst cut-in pauses it.
    virtual bool IsLevelPause();
    // Nesting counters: true adds one, false takes one away.
    virtual void SetEveryoneIdle(bool idle);
    virtual void SetLevelPause(bool pause);
    virtual void SetNpcBornPause(bool pause);
    virtual void ZoomIn();
    virtual void ZoomOut();
    virtual void SetJuQingOver();
    virtual void SetFlag_KaPai(bool flag);
    virtual void SetFlag_BaoYi_Female(bool flag);
    virtual void SetFlag_BaoYi_Male(bool flag);
    // Appends a battle-wide buff id.
    virtual void AddBattelBuff(int buffId);
    virtual void SetMingShiData(int level, int id, int times);
    virtual bool IsInLevel();
    // Hit points for the level NPC with that hero id; the two texts are decimal numbers.
    virtual void SetSpecailBossInfo(int heroId, const std::string& maxHp, const std::string& curHp);
    // Chooses the level from the copy record (battle type 2: through the "QianLi" table). False
    // for an unknown id, with the level identity left as it was.
    virtual bool SetInLevel(int battleType, int copyId, int playerLevel, int castleNumber,
                            int castleParameter);
    virtual void SetBackToTown();
    virtual int GetSpeed();
    virtual void SetSpeed(int speed);
    virtual void AddSpeed();
    virtual bool IsNpcBornPause();
    virtual void SetBaoYiPause(bool pause);
    virtual bool IsBaoYiPause();
    virtual bool IsRunOneFrame();
    virtual void SetRunOneFrame(bool run);
    virtual bool IsSlowMotion();
    virtual void SetSlowMotion(bool slow);
    virtual uint32_t GetSlowMotionFrames();
    virtual void SetSlowMotionFrames(uint32_t frames);
    virtual bool IsQuiteNpcBorn();
    virtual void SetQuiteNpcBorn(bool quiet);
    virtual bool IsCanBaoYi();
    virtual void SetCanBaoYi(bool can);
    virtual bool IsCanLianXieEffect();
    virtual void SetCanLianXieEffect(bool can);
    virtual void SetEnableBossBorn(bool enable);
    virtual bool IsEnableBossBorn();
    virtual bool IsFlag_BaoYi_Female();
    virtual bool IsFlag_BaoYi_Male();
    virtual bool IsFlag_KaPai();
    virtual InterfaceBaseCharacter* CreateNpcByLua(int npcId, int side, int x, int y);
    virtual bool IsAutoFight();
    // Registered script data: (key, value) pairs in insertion order; keys may repeat.
    virtual void AddRegisterData(const std::string& key, const std::string& value);
    // Removes the first pair with that key.
    virtual void RemoveRegisterData(const std::string& key);
    // Appends a line to the battle log.
    virtual void SaveToFile(const std::string& text) = 0;
    virtual InterfaceCharacterMgr* GetFitCharMgr() = 0;
    virtual InterfaceCharacterSpriteMgr* GetFitCharSpriteMgr() = 0;
    virtual InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() = 0;
    virtual InterfaceBuffManager* GetFitBuffMgr() = 0;
    virtual InterfaceCamera* GetFitCamera() = 0;
    virtual InterfaceDamageManager* GetDamageMgr() = 0;
    // Non-zero stops the client's step for this frame.
    virtual int OnSlowMotion();
    virtual void PlaySomeSound(int soundId);
    // Level ended, logic level end, speed 1.
    virtual void WhenLevelEnd(int result);
    virtual void StartJuQing();
    virtual void DealShock(int position, int time);
    // Hands the registered data to whoever presents it.
    virtual void DealEventData();
    // The end code of the first met end condition of the level, 0 when none is met.
    virtual int CheckLevelEnd();
    // Fills the result figures.
    virtual void CalLevelResultInfo();
    virtual void MapLayerRedWhite();

    // ---- Frame counters: super frames count every simulation step, logic frames the steps
    // outside link-skill pauses, level frames the level's own time. The stepper advances them.
    void ResetAllMapFrames();
    void AddMapSuperFrames();
    void AddMapLogicFrames();
    void AddMapLevelFrames();
    uint32_t GetMapSuperFrames() const { return m_superFrames; }
    uint32_t GetMapLogicFrames() const { return m_logicFrames; }
    uint32_t GetMapLevelFrames() const { return m_levelFrames; }

    // ---- Nesting counters beside the virtual ones above.
    void SetLinkSkillPause(bool pause);
    bool IsLinkSkillPause() const;
    // With `strict` false the level's opening phase (level frames below ALLIDLETIME) also counts.
    bool IsEveryoneIdle(bool strict) const;

    // ---- Black screen ("HeiPing"): types 1 and 3 end in logic frames, type 2 in super frames.
    static constexpr int kHeiPingUltimate = 1;  // a unit's ultimate skill
    static constexpr int kHeiPingLinkSkill = 2; // a link skill
    static constexpr int kHeiPingOther = 3;
    // Raises the end frame of type 1, 2 or 3 to at least `frame`; never lowers it.
    void SetHeiPingFrame(int type, uint32_t frame);
    // End frame of types 0 to 3; 0 for any other type.
    uint32_t GetHeiPingFrame(int type) const;
    // The black screen running now (2, then 1, then 3), or 0. Units ask this many times a
    // step, hence inline.
    int GetHeiPingType() const
    {
        if (m_heiPingFrame[kHeiPingLinkSkill] >= m_superFrames)
            return kHeiPingLinkSkill;
        if (m_heiPingFrame[kHeiPingUltimate] >= m_logicFrames)
            return kHeiPingUltimate;
        if (m_heiPingFrame[kHeiPingOther] >= m_logicFrames)
            return kHeiPingOther;
        return 0;
    }
    bool IsHeiPing() const { return GetHeiPingType() != 0; }
    // May a new black screen start now.
    bool IsEscapeHeiPingFrame() const;

    // ---- Level.
    // Whole seconds left under the level's time limit; 0 without one.
    int GetLevelLeftTime() const;
    void SaveFightAttr(int side, int heroId, int kind, AttrDetail& attr);
    static bool IsPVPBattle(int battleType, int copyType);
    bool IsPVPBattle() const;
    bool IsLevelStart() const { return m_levelStart; }
    bool IsLogicLevelEnd() const { return m_logicLevelEnd; }
    bool IsLevelEnd() const { return m_levelEnd; }
    // Result word (0 won, 1 lost, 2 not played to the end) and the condition bit that ended it.
    int GetLevelResult() const { return m_result; }
    bool IsLevelSuccess() const { return m_result == 0; }
    int GetLevelEndCode() const { return m_endCode; }
    int GetPlayerLevel() const { return m_playerLevel; }
    // Set by scripts: black screens are always escapable and no story is started.
    bool IsForServerLogic() const { return m_forServerLogic; }
    void SetForServerLogic(bool flag) { m_forServerLogic = flag; }
    // Global slowdown of unit animation in ten-thousandths; 0 in the headless loop.
    int GetSlowSpeed() const { return m_slowSpeed; }
    // The seed text the random stream is seeded from when a level starts.
    const std::string& GetRandomSeedText() const { return m_randomSeedText; }
    void SetRandomSeedText(const std::string& text) { m_randomSeedText = text; }

    // ---- Random stream and luck. Every roll of the battle goes through these, in the order the
    // simulation defines.
    void SetMapRandSeed(const std::string& seedText) { m_random.SetMapRandSeed(seedText); }
    float GetMapRand_0_1() { return m_random.GetMapRand_0_1(); }
    float GetMapRand_Minus1_1() { return m_random.GetMapRand_Minus1_1(); }
    // Words drawn from the stream since it was seeded (two runs of one battle must agree).
    uint64_t GetRandomDrawCount() const { return m_random.GetDrawCount(); }
    void AddLuckyOfSide(int side, int32_t value) { m_luck.AddLuckyOfSide(side, value); }
    bool IsMoreLucky(int side) const { return m_luck.IsMoreLucky(side); }
    bool CanLuckyHappen(int side) { return m_luck.CanLuckyHappen(side, m_random); }
    const CopySideAttr& GetCopySideAttr(int side) const { return m_luck.GetCopySideAttr(side); }

    // ---- Block grid, lanes and the camera's place on the map. The lanes are the map data's road
    // lines; the pixel size of a block is MAPBLOCKWIDTH x MAPBLOCKHEIGHT.
    // Virtual so that test maps can script the road and grid the units walk, push and aim by.
    virtual void AddMapBlock(int side, bool isGroupLeader, int column, int row, int delta, bool attack);
    bool IsBlock(int side, bool isGroupLeader, int column, int row) const;
    int GetBlockCounter(int column, int row, int counter) const { return m_blockGrid.GetCounter(column, row, counter); }
    virtual bool IsAttackBlock(int side, bool isGroupLeader, int column, int row) const;
    // The centre of a block in map pixels.
    NPoint GetBlockPos(int column, int row) const;
    // The cross line ahead of a point for the side's walking direction, or null.
    virtual const RoadLineNode* GetNextRoadZone(int side, const NPoint& point) const;
    // The cross line after `line` in the side's walking direction, or null.
    virtual const RoadLineNode* GetNextRoadZone(const RoadLineNode* line, int side) const;
    // The lane 1 to 14 nearest to the point on the line ahead; 0 when there is none.
    virtual int GetCloseRoadLine(int side, const NPoint& point) const;
    // The point of a lane at map x between two cross lines, or the zero point.
    virtual NPoint GetCloseRoadPos(int side, int lane, int x) const;
    // Whether x lies inside the camera's valid battle range: both ends with `both`, else only the
    // end a side walks toward (side 0 the left bound, side 1 the right). True without a camera.
    virtual bool IsInBattelField(int side, int x, bool both);
    // Camera y for map x along the map's camera route.
    int CalCameraPos(int x) const;
    // A map whose file fixes the camera centre fixes the camera there.
    void InitCamera();
    // The id counters of the character manager and of the magic-visual manager start again.
    void ResetAutoID();
    // Formation positions (hero id -> position) and attributes (hero id -> attributes) of side 0
    // for argument 0, of side 1 for any other value.
    std::map<int, int>& GetFormationPos(int side);
    // The battle input's players of both sides (a battle's set-up copies them in).
    std::vector<PXPlayerData>& GetPlayers() { return m_players; }
    std::map<int, AttrDetail>& GetFormationProperty(int side);

    // ---- The current level's data and map data.
    // The level and map file readers (PXLevelReader, PXMapReader) under the map's own names.
    static bool ReadPXLevel(const std::string& path, PXLevelData& levelData)
    {
        return PXLevelReader::ReadPXLevel(path, levelData);
    }
    static bool ReadPXLevel(int chapter, int level, int copyType, PXLevelData& levelData)
    {
        return PXLevelReader::ReadPXLevel(chapter, level, copyType, levelData);
    }
    static bool LoadPXMap(const std::string& name, PXMapTmxData& tmxData,
                          int windowWidth = PXMapReader::kDesignWindowWidth,
                          int windowHeight = PXMapReader::kDesignWindowHeight)
    {
        return PXMapReader::LoadPXMap(name, tmxData, windowWidth, windowHeight);
    }
    PXLevelData& GetLevelData() { return m_levelData; }
    const PXLevelData& GetLevelData() const { return m_levelData; }
    PXMapTmxData& GetMapTmxData() { return m_mapTmxData; }
    const PXMapTmxData& GetMapTmxData() const { return m_mapTmxData; }

    // ---- Waves and unit creation (InterfaceGameMapWaves.cpp). The operations that spawn are
    // virtual so that the scheduling can be stepped over recording stand-ins.
    // Creates both base buildings of the level.
    virtual void CreateBuild();
    // Creates the heroes of every player not yet created.
    virtual void CreatePlayerWave();
    // One round of an NPC wave (side 1). The two integers are carried for callers.
    virtual void CreateNpcWaveData(const PXNpcWaveData& wave, int, int);
    // One round of a troop wave for one side; indices of 11 and more spawn nothing.
    virtual void CreateArmyWave(int side, int waveIndex, const PXArmyWaveData& wave);
    // A trigger's NPC (or troop group) at its trigger position.
    virtual void CreateNpcByTrigger(const PXTriggerData& trigger);
    // One level NPC; lane 0 means the nearest lane. Null when it could not be created.
    InterfaceBaseCharacter* CreateLevelNpcChar(const NpcConfigData& config, int side, NPoint point, int lane,
                                               bool isMember);
    // One hero of the battle input. Null when it could not be created.
    InterfaceBaseCharacter* CreateCharByData(const CharBase& base, const PXPlayAttr& hero, NPoint point, int side,
                                             int comboMax);
    // A troop group's leader, with the group leader's behaviour tree.
    InterfaceBaseCharacter* CreateTeamHeader(const NpcConfigData& config, int side, NPoint point, int lane);
    // Battle-input preparation: formation attributes replace the heroes' (then the fight-power
    // adjustment of a player-versus-player battle).
    void MergeAttrByFormation();
    void AdjustAttrByFightPower();
    // True when hero a goes before hero b: position class 2, then 1, then 3; then the larger
    // order value, fight power and hero id. A strict weak order: heroes without a hero record
    // compare equal to every hero.
    static bool CompareHeroAttr(const PXPlayAttr& a, const PXPlayAttr& b);
    // Wave 99 of a battle of type 5 in copy type 11: the share (ten-thousandths) of its hit
    // points the NPC has already lost; 10000 keeps it from being created.
    void AddInheritHp(uint32_t npcId, int value) { m_inheritHp[npcId] = value; }
    // The last unit of an NPC wave (side 1) or of an army wave (side 0) died.
    void AddDeadUpWave(int wave);
    void AddNextWave(int wave);
    // A unit died that may be a special NPC (or the last member of a special group): kept when
    // one of the three death maps names it.
    void AddSpecialNpcDead(uint32_t id);
    // ---- Statistics kept for scripts and the result. Damage sums are 64-bit.
    void AddStatistics_NumKillHero() { ++m_statKillHero; }
    void AddStatistics_NumKillCreep() { ++m_statKillCreep; }
    void AddStatistics_NumSelfDamage(int64_t value);
    int GetStatistics_NumKillHero() const { return m_statKillHero; }
    int GetStatistics_NumKillCreep() const { return m_statKillCreep; }
    int64_t GetStatistics_NumSelfDamage() const { return m_statSelfDamage; }
    // Side 0's map for side 0, side 1's for any other side.
    void AddStatistics_HeroDamage(int side, int heroId, int64_t value);
    const std::map<int, int64_t>& GetStatistics_HeroDamage(int side) const
    {
        return m_heroDamage[side == 0 ? 0 : 1];
    }

    // ---- Result figures (CalLevelResultInfo fills them when the level ends).
    int GetCostTime() const { return m_costTime; }
    int GetSelfDeadHero() const { return m_selfDeadHero; }
    // Hit points left in ten-thousandths of the maximum, summed over a side's living units.
    int GetEnemyHpLeft() const { return m_enemyHpLeft; }
    int GetSelfHpLeft() const { return m_selfHpLeft; }
    int GetEnemyKilled() const { return m_enemyKilled; }
    int GetEnemyTotal() const { return m_enemyTotal; }
    // Own damage total, saturated at the 32-bit limits.
    int GetSelfDamage() const { return m_selfDamage; }
    // Writes the battle shot to the result path when one is set.
    void SaveResult();
    const std::string& GetResultPath() const { return m_resultPath; }
    void SetResultPath(const std::string& path) { m_resultPath = path; }

    // The view origin in map pixels; unit visuals are placed at their map position minus it.
    // Only the client moves it; the headless map keeps (0, 0).
    NPoint GetWndPos() const { return m_wndPos; }
    void SetWndPos(NPoint origin) { m_wndPos = origin; }

    // ---- Object pools (one per record type; NEW_ gives null when the pool can give none).
    CharFightAttribute* NEW_CharFightAttribute();
    void DEL_CharFightAttribute(CharFightAttribute* element);
    void CLR_CharFightAttribute();
    void GetDebugInfo_CharFightAttribute(uint32_t& inUse, uint32_t& peak, uint32_t& peakBytes);
    Magic_Ref_s* NEW_Magic_Ref_s();
    void DEL_Magic_Ref_s(Magic_Ref_s* element);
    void CLR_Magic_Ref_s();
    void GetDebugInfo_Magic_Ref_s(uint32_t& inUse, uint32_t& peak, uint32_t& peakBytes);
    Magic_Show_s* NEW_Magic_Show_s();
    void DEL_Magic_Show_s(Magic_Show_s* element);
    void CLR_Magic_Show_s();
    void GetDebugInfo_Magic_Show_s(uint32_t& inUse, uint32_t& peak, uint32_t& peakBytes);

    const std::vector<std::pair<std::string, std::string>>& GetRegisterData() const
    {
        return m_registerData;
    }

protected:
    // Scheduling of waves and triggers for this step (died-out waves, due waves, follow-ups,
    // hero birth types 2 and 4, spawning, then due triggers and their actions).
    void UpdateWavesAndTriggers();
    // The waves and triggers due in one step, ascending and without repeats.
    struct WaveDueLists {
        std::vector<int> npc;
        std::vector<int> army;
        std::vector<int> trigger;
    };
    void UpdateWavesAndTriggers(WaveDueLists& due);
    // A troop group: its leader, and its members when every member has its offset.
    void CreateTroopGroup(const NpcConfigData& config, int side, NPoint point,
                          std::vector<InterfaceBaseCharacter*>& created);
    // A birth magic hides the unit for its frames and is shown on it.
    void StartBirthMagic(InterfaceBaseCharacter* unit, int32_t magicId, int32_t frames, int side);
    // The lucky-anger gift of a player-versus-player level, given once.
    void GiveLuckyAnger();
    // Anger for each living hero of `side`, their HUD told, magic cast at their average position.
    void GiveLuckyAngerToSide(int side);
    // Hero birth by the level's birth type 0, 1 or 3 while the heroes are not born.
    void UpdateHeroBirth();
    // The phases of the end check (Update step 3). Due once the buildings and heroes exist and
    // no black screen, birth pause or burst pause holds.
    bool IsEndCheckDue();
    // The result word of an end code: 0 won, 1 lost.
    int ResultOfEndCode(int endCode);
    // Figures, result, the level marked ended, the battle log's last line and its closing.
    void EndLevel(int endCode, bool headless);
    bool HasPlayers() const;
    void CreatePools();
    // The condition of one end code bit, met or not (CheckLevelEnd asks only for set bits, with
    // the character manager it looked up once for the step).
    bool IsEndConditionMet(int bit, InterfaceCharacterMgr& charMgr);
    // No NPC wave of the level is still to come.
    bool AreNpcWavesOver() const;
    // No hero of that original side in the hero list is alive or about to return to life.
    static bool AreHeroesOfSideDown(InterfaceCharacterMgr& charMgr, int side);

    // ======== Derived caches and pools: rebuilt from the GameMapState, never compared. ========

    // Record pools, each a first block of 64 elements growing by 16. Clear deletes them.
    std::unique_ptr<CClassCache> m_poolCharFightAttribute;
    std::unique_ptr<CClassCache> m_poolMagicRef;
    std::unique_ptr<CClassCache> m_poolMagicShow;
    // UpdateWavesAndTriggers' lists, kept for their capacity, and whether a call holds them.
    WaveDueLists m_waveDue;
    bool m_waveDueInUse = false;
    // The units a wave node or a trigger creates, in reused vectors (a creation can lead to
    // another before it ends, hence a stack).
    ScratchVectorStack<InterfaceBaseCharacter*> m_createdScratch;
};
