#pragma once
// The game's configuration store g_Config: every fixed-layout table and the XML layout files,
// read into maps and vectors in a fixed order, answering lookups by id. Getters hand out
// pointers into the maps that stay valid until that table is read again. Owned by the main
// thread; a reload must not run while a battle (client or headless) is running.

#include "BaseAttrDetail.h"
#include "NPoint.h"
#include "SkillRecords.h"
#include "StageRecords.h"
#include "TextRecords.h"
#include "UnitRecords.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class InterfaceConfigCharacter;

class CConfigData {
public:
    CConfigData();
    virtual ~CConfigData();

    static CConfigData* GetInstance();

    // ---- loading
    // The update-screen tables, from the package only (before any update has been checked).
    void preInit();
    // Clear, then ReadConfigData.
    void init();
    // Empties the texts, then reads every game table in the fixed order.
    void ReadConfigData();
    // The constants (GCONST.init), then ReadConfigData.
    void ReloadAllConfigData();
    // Does nothing: each reader empties its own container.
    void Clear() {}
    // Back to the state at process start, for tests.
    void Reset();

    // The file a game table is read from: with bit 0 of game-control word 0 set, the "_s"
    // variant ("dbc/npc.dbc" -> "dbc/npc_s.dbc") when the search paths find it.
    std::string CheckFileName(const char* name) const;

    // ---- game-control words
    // Stores the words; a change of bit 0 of word 0 reloads everything.
    void SetGameControlParam(int w0, int w1, int w2, int w3);
    // Bit i of word i, for i from 0 to 3.
    bool GetGameControlParam(int i) const;
    // Every bit of mask set in word 0.
    bool GetGameControl_1(int mask) const;

    // ---- lookups by id (null when absent)
    const CharBase* GetCharBase(int id) const;
    const SkillBase* GetSkillBase(int id) const;
    // Changes whenever a skill table of any CConfigData is read, reset or given a row: a
    // skill row looked up earlier (or found missing) may be kept for as long as it stays the
    // same.
    static uint64_t GetSkillTableVersion() { return s_skillTableVersion.load(std::memory_order_acquire); }
    const EffectBase* GetEffectBase(int id) const;
    const NpcConfigData* GetNpcData(int id) const;
    const ArmyConfigData* GetArmyConfigData(int id) const;
    const PublicAttribute* GetPublicAttribute(int id) const;
    const WeatherConfigData* GetWeatherConfigData(int id) const;
    const CopyConfigData* GetCopyConfigData(int id) const;
    const QianLiConfigData* GetQianLiConfigData(int key) const;
    const PersonBattelBuff* GetPersonBattelBuff(int id) const;
    const WorldBossAttribute* GetWorldBossAttribute(int id) const;
    const LianXieNode* GetLianXieDataByID(int id) const;
    const FuntionAttr* GetFuntionAttr(int id) const;
    const BattleSound* GetBattleSound(int id) const;
    const BattleSound* GetBattleSoundForUpdate(int id) const;
    const SpinePosRectify* GetSpinePosRectifyForUpdate(int id) const;
    const CommonLanguageConfigData* GetCommonLanguage(int id) const;
    const CommonLanguageConfigData* GetCommonLanguageForUpdate(int id) const;
    const std::vector<NPoint>* GetMemberPosition(int formationId) const;
    const AudioProfileInfo* getAudioProfileData(const std::string& soundName) const;
    const DrawConfigData* getDrawData(int id) const;
    const HintConfigData* getHintData(int id) const;
    const OpenFuncData* getOpenFuncData(int id) const;

    // ---- composite keys: (a << 16) | b in unsigned 32-bit
    static uint32_t CompositeKey(int a, int b) { return (uint32_t(a) << 16) | uint32_t(b); }
    const ArmyConfigData* GetArmyConfigData(int armyType, int level) const;
    const BaseAttrDetail* GetPersonBattleAttr(int a, int b) const;
    const ZhanHunData* GetZhanHunData(int a, int b) const;
    int GetCreateArmyNum(int a, int b) const;
    // The value at outer key b, inner key a; 0 when either is absent.
    int GetCastleFactor(int a, int b) const;
    int GetCastleLevel(int a, int b) const;
    float GetSuppressRatio(int id, bool second) const;
    double GetAudioLength(const std::string& name) const;
    const Localization* GetLocalizationForUpdate(const std::string& key) const;

    // ---- placement tables
    // Row (a - 1) for the first side, (a - 1) + 6 for the other, column b; the zero point and
    // a log line when the file did not provide that row or column.
    NPoint GetHeroPosition(bool firstSide, int a, int b) const;
    // The road-table entry for priority index + 1 among count roads; 0 unless count is 1 to 6
    // and index 0 to count - 1.
    int GetHeroBlankLine(int index, int count) const;
    bool hasNoVxServer() const { return m_bNoVxServer; }
    bool IsEnableLocalServer() const { return m_bEnableLocalServer; }
    const std::vector<LocalServerData>& GetLocalServers() const { return m_vecLocalServer; }

    // ---- battle-character helpers
    // The unit record by kind (1 NPC, 2 army, else hero) and hero id; null when absent.
    const BaseConfigData* GetBaseConfigData(int raceType, int heroId) const;
    const BaseConfigData* GetBaseConfigData(InterfaceConfigCharacter* character) const;
    int GetAttackShow(InterfaceConfigCharacter* character) const;
    int GetHitShow(InterfaceConfigCharacter* character) const;
    static bool IsHeroType(const NpcConfigData* npc);
    static bool IsZaBing(const NpcConfigData* npc);
    static bool IsLiangCheOrBuild(const NpcConfigData* npc);

    // ---- fixed answers, custom words, names, script flags
    bool IsAppstoreVersion() const { return false; }
    bool IsDebugOpen() const { return false; }
    int GetMercebarueSkillNum(int) const { return 0; }
    void PushCustomWords(int key, const std::string& text) { m_mapCustomWords[key] = text; }
    std::string GetCustomWords(int key) const;
    bool GetShowDebugBox2d() const { return m_bShowDebugBox2d; }
    void SetShowDebugBox2d(bool show) { m_bShowDebugBox2d = show; }
    // A random full name: a surname not among the ten most recent, then a first (flag false)
    // or second (flag true) given name.
    std::string getCharName(bool flag);
    // The source of getCharName's uniform numbers in [0, 1); empty restores the platform's
    // 48-bit generator seeded with the time.
    void SetNameRandom(std::function<double()> random) { m_nameRandom = std::move(random); }
    const std::vector<std::string>& GetRecentSurnames() const { return m_vecRecentSurname; }

    // ---- whole tables, for scripts and the word filter
    const std::vector<std::string>& getDirtyWords() const { return m_vecDirtyWords; }
    const std::vector<LoadingTips>& GetLoadingTipsTableForUpdate() const { return m_vecLoadingTips; }
    const std::vector<ResUpdateUISpine>& GetResUpdateUISpineTableForUpdate() const { return m_vecResUpdateUISpine; }
    const std::vector<NameConfigData>& GetNameTable() const { return m_vecName; }
    const std::map<int, CharBase>& GetCharBaseTable() const { return m_mapCharBase; }
    const std::map<int, SkillBase>& GetSkillTable() const { return m_mapSkill; }
    const std::map<int, EffectBase>& GetEffectTable() const { return m_mapEffect; }
    const std::map<int, NpcConfigData>& GetNpcTable() const { return m_mapNpc; }
    const std::map<int, ArmyConfigData>& GetArmyTable() const { return m_mapArmy; }
    const std::map<int, LianXieNode>& GetLianXieTable() const { return m_mapLianXie; }

    // Puts one row into its table as if its file had held it (fixtures of the battle suites).
    void PutCharBase(const CharBase& row) { m_mapCharBase[row.m_id] = row; }
    void PutSkillBase(const SkillBase& row)
    {
        m_mapSkill[row.m_id] = row;
        SkillTableChanged();
    }
    void PutEffectBase(const EffectBase& row) { m_mapEffect[row.m_id] = row; }
    void PutNpcData(const NpcConfigData& row) { m_mapNpc[row.m_id] = row; }
    void PutZhanHunData(const ZhanHunData& row) { m_mapZhanHun[CompositeKey(row.m_a, row.m_b)] = row; }
    // Also files the row in the army index under (army type, army level).
    void PutArmyConfigData(const ArmyConfigData& row)
    {
        m_mapArmy[row.m_id] = row;
        m_mapArmyIndex[CompositeKey(row.m_armyType, row.m_armyLevel)] = row.m_id;
    }
    void PutArmyLevel(const ArmyLevelData& row) { m_mapArmyLevel[CompositeKey(row.m_a, row.m_b)] = row; }
    void PutLianXieNode(const LianXieNode& row) { m_mapLianXie[row.m_id] = row; }
    void PutPublicAttribute(const PublicAttribute& row) { m_mapPublicAttribute[row.m_id] = row; }
    void PutPersonBattelBuff(const PersonBattelBuff& row) { m_mapPersonBattelBuff[row.m_id] = row; }
    void PutFormation(int formationId, const std::vector<NPoint>& offsets) { m_mapFormation[formationId] = offsets; }
    void PutHeroPositionRows(const std::vector<std::vector<NPoint>>& rows) { m_vecHeroPos = rows; }
    // The castle factor and castle level of (castle number a, castle parameter b).
    void PutCastle(int a, int b, int factor, int level)
    {
        m_mapCastleFactor[b][a] = factor;
        m_mapCastleLevel[b][a] = level;
    }
    void PutPersonBattleAttr(int a, int b, const BaseAttrDetail& row) { m_mapPersonBattleAttr[CompositeKey(a, b)] = row; }

    // Rows of every table, by a readable name, in declaration order (the battle host prints it).
    std::vector<std::pair<std::string, size_t>> GetTableSizes() const;
    // Every copy (stage) record, by id; for hosts that walk the levels of the data set.
    const std::map<int, CopyConfigData>& GetCopyConfigTable() const { return m_mapCopy; }

private:
    template <class Map>
    static const typename Map::mapped_type* Find(const Map& map, const typename Map::key_type& key)
    {
        auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    }
    std::string CheckFileNameIn(const char* name, bool packageOnly) const;

    // readers, one per table file or XML file
    void ReadAudioProfiles();
    void ReadNameTable();
    void ReadCommonLanguage(const char* file, std::map<int, CommonLanguageConfigData>& table, bool packageOnly);
    void ReadLocalServerList();
    void ReadRangeConfig();
    void ReadRoadInfo();
    void ReadFormationConfig();
    void ReadCharBase();
    void ReadNpcData();
    void ReadSkillBase();
    void ReadEffectBase();
    void ReadFuntionAttr();
    void ReadArmyConfig();
    void ReadPublicAttribute();
    void ReadHeroPosConfig();
    void ReadWeather();
    void ReadCopyData();
    void ReadQianLiData();
    void ReadCastleFactors();
    void ReadPersonBattleAttr();
    void ReadLianXie();
    void ReadBattleSound(const char* file, std::map<int, BattleSound>& table, bool packageOnly);
    void ReadSoundConfig();
    void ReadDirtyWords();
    void ReadArmyLevel();
    void ReadPersonBattelBuff();
    void ReadZhanHun();
    void ReadWorldBossAttribute();
    void ReadLocalizationForUpdate();
    void ReadSpinePosRectifyForUpdate();
    void ReadResUpdateUISpineForUpdate();
    void ReadLoadingTipsForUpdate();

    double NextNameRandom();

    // Members in the store's declaration order.
    bool m_bShowDebugBox2d = false;
    std::map<int, DrawConfigData> m_mapDraw;                 // never filled
    std::vector<NameConfigData> m_vecName;
    std::map<int, HintConfigData> m_mapHint;                 // never filled
    std::map<int, OpenFuncData> m_mapOpenFunc;               // never filled
    std::map<std::string, AudioProfileInfo> m_mapAudioProfile; // never emptied
    std::map<int, CommonLanguageConfigData> m_mapCommonLanguage;
    std::vector<std::string> m_vecDirtyWords;
    std::vector<LocalServerData> m_vecLocalServer;
    bool m_bNoVxServer = false;
    bool m_bEnableLocalServer = false;
    std::map<int, SuppressRatio> m_mapSuppressRatio;         // never filled
    std::vector<std::vector<NPoint>> m_vecHeroPos;
    std::map<int, PublicAttribute> m_mapPublicAttribute;
    std::map<int, WeatherConfigData> m_mapWeather;
    std::map<int, CopyConfigData> m_mapCopy;
    std::map<int, QianLiConfigData> m_mapQianLi;
    std::map<int, std::map<int, int>> m_mapCastleFactor;
    std::map<int, std::map<int, int>> m_mapCastleLevel;
    std::map<uint32_t, BaseAttrDetail> m_mapPersonBattleAttr;
    std::map<int, BattleSound> m_mapBattleSound;
    std::map<std::string, double> m_mapAudioLength;
    std::map<int, CharBase> m_mapCharBase;
    std::map<int, SkillBase> m_mapSkill;
    static void SkillTableChanged() { s_skillTableVersion.fetch_add(1, std::memory_order_acq_rel); }
    static std::atomic<uint64_t> s_skillTableVersion;
    std::map<int, NpcConfigData> m_mapNpc;
    std::map<int, EffectBase> m_mapEffect;
    std::map<int, FuntionAttr> m_mapFuntionAttr;
    int32_t m_roadTable[21] = {};
    std::map<int, LianXieNode> m_mapLianXie;
    std::map<int, std::vector<NPoint>> m_mapFormation;
    std::map<int, ArmyConfigData> m_mapArmy;
    std::map<uint32_t, int> m_mapArmyIndex;
    std::map<uint32_t, ArmyLevelData> m_mapArmyLevel;
    std::map<int, PersonBattelBuff> m_mapPersonBattelBuff;
    std::map<uint32_t, ZhanHunData> m_mapZhanHun;
    std::map<int, WorldBossAttribute> m_mapWorldBossAttribute;
    std::vector<std::string> m_vecRecentSurname;             // newest first, at most 10
    int32_t m_gameControl[4] = {};
    std::map<int, std::string> m_mapCustomWords;
    std::map<int, CommonLanguageConfigData> m_mapCommonLanguageForUpdate;
    std::map<std::string, Localization> m_mapLocalizationForUpdate;
    std::map<int, SpinePosRectify> m_mapSpinePosRectify;
    std::vector<ResUpdateUISpine> m_vecResUpdateUISpine;
    std::vector<LoadingTips> m_vecLoadingTips;
    std::map<int, BattleSound> m_mapBattleSoundForUpdate;

    std::function<double()> m_nameRandom; // test seam for getCharName
};

extern CConfigData g_Config;

// The first text of the record under id, from the update-screen texts when forUpdate is true,
// else from the game texts; empty when absent.
std::string GetLaungeString(int id, bool forUpdate = false);
// The update-screen localisation under key when forUpdate is true; otherwise always empty.
std::string GetLuaLocalization(const std::string& key, bool forUpdate = false);
