#include "ConfigData.h"

#include "ProcessDataGuard.h"

#include "AlertRange.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "InterfaceConfigCharacter.h"
#include "Log.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

CConfigData g_Config;

std::atomic<uint64_t> CConfigData::s_skillTableVersion{1};

CConfigData::CConfigData() = default;
CConfigData::~CConfigData() = default;

CConfigData* CConfigData::GetInstance()
{
    return &g_Config;
}

void CConfigData::Reset()
{
    std::function<double()> random = std::move(m_nameRandom);
    *this = CConfigData();
    m_nameRandom = std::move(random);
    SkillTableChanged();
}

// ---------------------------------------------------------------- loading

void CConfigData::preInit()
{
    const ProcessDataGuard::ReloadScope reload("CConfigData preInit");
    if (!reload.Granted())
        return;
    ReadCommonLanguage("dbcForUpdate/CommonLanguage.dbc", m_mapCommonLanguageForUpdate, true);
    ReadLocalizationForUpdate();
    ReadSpinePosRectifyForUpdate();
    ReadResUpdateUISpineForUpdate();
    ReadLoadingTipsForUpdate();
    ReadBattleSound("dbcForUpdate/battlesound.dbc", m_mapBattleSoundForUpdate, true);
}

void CConfigData::init()
{
    const ProcessDataGuard::ReloadScope reload("CConfigData init");
    if (!reload.Granted())
        return;
    Clear();
    ReadConfigData();
}

void CConfigData::ReadConfigData()
{
    m_mapCommonLanguage.clear();
    ReadAudioProfiles();                                                       // 1
    ReadNameTable();                                                           // 2
    ReadCommonLanguage("dbc/CommonLanguage.dbc", m_mapCommonLanguage, false);  // 3
    ReadLocalServerList();                                                     // 4
    ReadRangeConfig();                                                         // 5
    ReadRoadInfo();                                                            // 6
    ReadFormationConfig();                                                     // 7
    ReadCharBase();                                                            // 8
    ReadNpcData();                                                             // 9
    ReadSkillBase();                                                           // 10
    ReadEffectBase();                                                          // 11
    ReadFuntionAttr();                                                         // 12
    ReadArmyConfig();                                                          // 13
    ReadPublicAttribute();                                                     // 14
    ReadHeroPosConfig();                                                       // 15
    ReadWeather();                                                             // 16
    ReadCopyData();                                                            // 17
    ReadQianLiData();                                                          // 18
    ReadCastleFactors();                                                       // 19
    ReadPersonBattleAttr();                                                    // 20
    ReadLianXie();                                                             // 21
    ReadBattleSound("dbc/battlesound.dbc", m_mapBattleSound, false);           // 22
    ReadSoundConfig();                                                         // 23
    ReadDirtyWords();                                                          // 24
    ReadArmyLevel();                                                           // 25
    ReadPersonBattelBuff();                                                    // 26
    ReadZhanHun();                                                             // 27
    ReadWorldBossAttribute();                                                  // 28
}

void CConfigData::ReloadAllConfigData()
{
    const ProcessDataGuard::ReloadScope reload("CConfigData reload");
    if (!reload.Granted())
        return;
    GCONST.init();
    ReadConfigData();
}

std::string CConfigData::CheckFileName(const char* name) const
{
    return CheckFileNameIn(name, false);
}

std::string CConfigData::CheckFileNameIn(const char* name, bool packageOnly) const
{
    if (name == nullptr)
        return std::string();
    std::string plain(name);
    if (!GetGameControl_1(1))
        return plain;
    std::string variant = plain.substr(0, plain.find(".dbc")) + "_s.dbc";
    const platform::FileUtils& files = platform::FileUtils::GetInstance();
    bool found = packageOnly ? !files.fullPathInPackage(variant).empty() : files.isFileExist(variant);
    return found ? variant : plain;
}

// ---------------------------------------------------------------- game-control words

void CConfigData::SetGameControlParam(int w0, int w1, int w2, int w3)
{
    const bool flipped = ((m_gameControl[0] ^ w0) & 1) != 0;
    m_gameControl[0] = w0;
    m_gameControl[1] = w1;
    m_gameControl[2] = w2;
    m_gameControl[3] = w3;
    if (flipped)
        ReloadAllConfigData();
}

bool CConfigData::GetGameControlParam(int i) const
{
    if (i < 0 || i > 3)
        return false;
    return ((uint32_t(m_gameControl[i]) >> i) & 1u) != 0;
}

bool CConfigData::GetGameControl_1(int mask) const
{
    return (m_gameControl[0] & mask) == mask;
}

// ---------------------------------------------------------------- lookups

const CharBase* CConfigData::GetCharBase(int id) const { return Find(m_mapCharBase, id); }
const SkillBase* CConfigData::GetSkillBase(int id) const { return Find(m_mapSkill, id); }
const EffectBase* CConfigData::GetEffectBase(int id) const { return Find(m_mapEffect, id); }
const NpcConfigData* CConfigData::GetNpcData(int id) const { return Find(m_mapNpc, id); }
const ArmyConfigData* CConfigData::GetArmyConfigData(int id) const { return Find(m_mapArmy, id); }
const PublicAttribute* CConfigData::GetPublicAttribute(int id) const { return Find(m_mapPublicAttribute, id); }
const WeatherConfigData* CConfigData::GetWeatherConfigData(int id) const { return Find(m_mapWeather, id); }
const CopyConfigData* CConfigData::GetCopyConfigData(int id) const { return Find(m_mapCopy, id); }
const QianLiConfigData* CConfigData::GetQianLiConfigData(int key) const { return Find(m_mapQianLi, key); }
const PersonBattelBuff* CConfigData::GetPersonBattelBuff(int id) const { return Find(m_mapPersonBattelBuff, id); }
const WorldBossAttribute* CConfigData::GetWorldBossAttribute(int id) const { return Find(m_mapWorldBossAttribute, id); }
const LianXieNode* CConfigData::GetLianXieDataByID(int id) const { return Find(m_mapLianXie, id); }
const FuntionAttr* CConfigData::GetFuntionAttr(int id) const { return Find(m_mapFuntionAttr, id); }
const BattleSound* CConfigData::GetBattleSound(int id) const { return Find(m_mapBattleSound, id); }
const BattleSound* CConfigData::GetBattleSoundForUpdate(int id) const { return Find(m_mapBattleSoundForUpdate, id); }
const SpinePosRectify* CConfigData::GetSpinePosRectifyForUpdate(int id) const { return Find(m_mapSpinePosRectify, id); }
const CommonLanguageConfigData* CConfigData::GetCommonLanguage(int id) const { return Find(m_mapCommonLanguage, id); }
const CommonLanguageConfigData* CConfigData::GetCommonLanguageForUpdate(int id) const
{
    return Find(m_mapCommonLanguageForUpdate, id);
}
const std::vector<NPoint>* CConfigData::GetMemberPosition(int formationId) const
{
    return Find(m_mapFormation, formationId);
}
const AudioProfileInfo* CConfigData::getAudioProfileData(const std::string& soundName) const
{
    return Find(m_mapAudioProfile, soundName);
}
const DrawConfigData* CConfigData::getDrawData(int) const { return nullptr; }
const HintConfigData* CConfigData::getHintData(int) const { return nullptr; }
const OpenFuncData* CConfigData::getOpenFuncData(int) const { return nullptr; }

const ArmyConfigData* CConfigData::GetArmyConfigData(int armyType, int level) const
{
    const int* armyId = Find(m_mapArmyIndex, CompositeKey(armyType, level));
    return armyId == nullptr ? nullptr : GetArmyConfigData(*armyId);
}

const BaseAttrDetail* CConfigData::GetPersonBattleAttr(int a, int b) const
{
    return Find(m_mapPersonBattleAttr, CompositeKey(a, b));
}

const ZhanHunData* CConfigData::GetZhanHunData(int a, int b) const
{
    return Find(m_mapZhanHun, CompositeKey(a, b));
}

int CConfigData::GetCreateArmyNum(int a, int b) const
{
    const ArmyLevelData* d = Find(m_mapArmyLevel, CompositeKey(a, b));
    return d == nullptr ? 0 : d->m_count;
}

namespace {

int innerValue(const std::map<int, std::map<int, int>>& table, int inner, int outer)
{
    auto o = table.find(outer);
    if (o == table.end())
        return 0;
    auto i = o->second.find(inner);
    return i == o->second.end() ? 0 : i->second;
}

} // namespace

int CConfigData::GetCastleFactor(int a, int b) const { return innerValue(m_mapCastleFactor, a, b); }
int CConfigData::GetCastleLevel(int a, int b) const { return innerValue(m_mapCastleLevel, a, b); }

float CConfigData::GetSuppressRatio(int id, bool second) const
{
    const SuppressRatio* r = Find(m_mapSuppressRatio, id);
    if (r == nullptr)
        return 1.0f;
    return second ? r->m_second : r->m_first;
}

double CConfigData::GetAudioLength(const std::string& name) const
{
    const double* seconds = Find(m_mapAudioLength, name);
    return seconds == nullptr ? 0.0 : *seconds;
}

const Localization* CConfigData::GetLocalizationForUpdate(const std::string& key) const
{
    return Find(m_mapLocalizationForUpdate, key);
}

NPoint CConfigData::GetHeroPosition(bool firstSide, int a, int b) const
{
    const long row = long(a) - 1 + (firstSide ? 0 : 6);
    if (row < 0 || size_t(row) >= m_vecHeroPos.size() || b < 0 || size_t(b) >= m_vecHeroPos[size_t(row)].size()) {
        platform::log("CConfigData: no hero position at row %ld, column %d", row, b);
        return NPoint::ZERO;
    }
    return m_vecHeroPos[size_t(row)][size_t(b)];
}

int CConfigData::GetHeroBlankLine(int index, int count) const
{
    if (count < 1 || count > 6 || index < 0 || index >= count)
        return 0;
    return m_roadTable[count * (count - 1) / 2 + index];
}

// ---------------------------------------------------------------- battle-character helpers

const BaseConfigData* CConfigData::GetBaseConfigData(int raceType, int heroId) const
{
    switch (raceType) {
    case 1: return GetNpcData(heroId);
    case 2: return GetArmyConfigData(heroId);
    default: return GetCharBase(heroId);
    }
}

const BaseConfigData* CConfigData::GetBaseConfigData(InterfaceConfigCharacter* character) const
{
    if (character == nullptr)
        return nullptr;
    return GetBaseConfigData(character->GetRaceType(), character->GetHeroID());
}

int CConfigData::GetAttackShow(InterfaceConfigCharacter* character) const
{
    const BaseConfigData* d = GetBaseConfigData(character);
    return d == nullptr ? 0 : d->m_attackShow;
}

int CConfigData::GetHitShow(InterfaceConfigCharacter* character) const
{
    const BaseConfigData* d = GetBaseConfigData(character);
    return d == nullptr ? 0 : d->m_hitShow;
}

bool CConfigData::IsHeroType(const NpcConfigData* npc)
{
    return npc != nullptr && npc->m_kind >= 3 && npc->m_kind <= 5;
}

bool CConfigData::IsZaBing(const NpcConfigData* npc)
{
    return npc != nullptr && (npc->m_kind == 1 || npc->m_kind == 2);
}

bool CConfigData::IsLiangCheOrBuild(const NpcConfigData* npc)
{
    return npc != nullptr && (npc->m_kind == 6 || npc->m_modelName == "liangche");
}

// ---------------------------------------------------------------- words and names

std::string CConfigData::GetCustomWords(int key) const
{
    const std::string* text = Find(m_mapCustomWords, key);
    return text == nullptr ? std::string() : *text;
}

double CConfigData::NextNameRandom()
{
    double r = m_nameRandom ? m_nameRandom() : drand48();
    if (!(r >= 0.0) || r >= 1.0)
        r = 0.0;
    return r;
}

std::string CConfigData::getCharName(bool flag)
{
    // A table without a fresh surname or without the given name asked for must not hang the
    // caller: the random picks are bounded, then the first usable row is taken.
    static const int kMaxTries = 200;
    if (m_vecName.empty()) {
        platform::log("CConfigData: getCharName with an empty name table");
        return std::string();
    }
    if (!m_nameRandom)
        srand48(long(std::time(nullptr)));
    const size_t rows = m_vecName.size();
    auto pick = [&]() { return std::min(size_t(NextNameRandom() * double(rows)), rows - 1); };
    auto isRecent = [&](const std::string& s) {
        return std::find(m_vecRecentSurname.begin(), m_vecRecentSurname.end(), s) != m_vecRecentSurname.end();
    };

    const NameConfigData* chosen = nullptr;
    for (int i = 0; i < kMaxTries && chosen == nullptr; ++i) {
        const NameConfigData& row = m_vecName[pick()];
        if (row.m_surname.empty() || !isRecent(row.m_surname))
            chosen = &row;
    }
    for (size_t i = 0; i < rows && chosen == nullptr; ++i)
        if (m_vecName[i].m_surname.empty() || !isRecent(m_vecName[i].m_surname))
            chosen = &m_vecName[i];
    if (chosen == nullptr) // every surname is recent: allow the oldest one back
        for (size_t i = 0; i < rows && chosen == nullptr; ++i)
            if (m_vecName[i].m_surname == m_vecRecentSurname.back())
                chosen = &m_vecName[i];
    if (chosen == nullptr)
        chosen = &m_vecName[0];

    std::string name = chosen->m_surname;
    // Newest first; the oldest drops out once ten are remembered.
    m_vecRecentSurname.erase(std::remove(m_vecRecentSurname.begin(), m_vecRecentSurname.end(), name),
                             m_vecRecentSurname.end());
    m_vecRecentSurname.insert(m_vecRecentSurname.begin(), name);
    if (m_vecRecentSurname.size() > 10)
        m_vecRecentSurname.resize(10);

    auto given = [flag](const NameConfigData& row) -> const std::string& {
        return flag ? row.m_secondGivenName : row.m_firstGivenName;
    };
    const std::string* givenName = nullptr;
    for (int i = 0; i < kMaxTries && givenName == nullptr; ++i) {
        const NameConfigData& row = m_vecName[pick()];
        if (!given(row).empty())
            givenName = &given(row);
    }
    for (size_t i = 0; i < rows && givenName == nullptr; ++i)
        if (!given(m_vecName[i]).empty())
            givenName = &given(m_vecName[i]);
    if (givenName == nullptr)
        platform::log("CConfigData: the name table has no %s given name", flag ? "second" : "first");
    else
        name += *givenName;
    return name;
}

std::vector<std::pair<std::string, size_t>> CConfigData::GetTableSizes() const
{
    size_t alertPoints = 0;
    for (const std::vector<NPoint>* range : ptrAlert)
        alertPoints += range->size();
    return {
        {"dbc/name.dbc", m_vecName.size()},
        {"dbc/audioConfig.dbc (audio profiles)", m_mapAudioProfile.size()},
        {"dbc/CommonLanguage.dbc", m_mapCommonLanguage.size()},
        {"dbc/DirtyWords.dbc", m_vecDirtyWords.size()},
        {"LocalServerList.xml", m_vecLocalServer.size()},
        {"RangeConfig.xml (points)", alertPoints},
        {"HeroPosConfig.xml", m_vecHeroPos.size()},
        {"dbc/publicattribute.dbc", m_mapPublicAttribute.size()},
        {"dbc/weather.dbc", m_mapWeather.size()},
        {"dbc/copydata.dbc", m_mapCopy.size()},
        {"dbc/qianlidata.dbc", m_mapQianLi.size()},
        {"dbc/personfightfactor*.dbc (castle factors)", m_mapCastleFactor.size()},
        {"dbc/personfightfactor*.dbc (castle levels)", m_mapCastleLevel.size()},
        {"dbc/personbattlebaseattr.dbc", m_mapPersonBattleAttr.size()},
        {"dbc/battlesound.dbc", m_mapBattleSound.size()},
        {"SoundConfig.xml", m_mapAudioLength.size()},
        {"dbc/wujiangbase.dbc", m_mapCharBase.size()},
        {"dbc/wujiangskill.dbc", m_mapSkill.size()},
        {"dbc/npc.dbc", m_mapNpc.size()},
        {"dbc/effectskill.dbc", m_mapEffect.size()},
        {"dbc/funtionattr.dbc", m_mapFuntionAttr.size()},
        {"RoadInfo.xml (non-zero entries)",
         size_t(std::count_if(std::begin(m_roadTable), std::end(m_roadTable), [](int32_t v) { return v != 0; }))},
        {"dbc/lianxieskill.dbc", m_mapLianXie.size()},
        {"Formationconfig.xml", m_mapFormation.size()},
        {"dbc/armylevelup.dbc", m_mapArmy.size()},
        {"dbc/xiaobinglevel.dbc", m_mapArmyLevel.size()},
        {"dbc/personbattelbuff.dbc", m_mapPersonBattelBuff.size()},
        {"dbc/zhanhunbase.dbc", m_mapZhanHun.size()},
        {"dbc/WorldBossAttribute.dbc", m_mapWorldBossAttribute.size()},
        {"dbcForUpdate/CommonLanguage.dbc", m_mapCommonLanguageForUpdate.size()},
        {"dbcForUpdate/Localization.dbc", m_mapLocalizationForUpdate.size()},
        {"dbcForUpdate/spinePosRectify.dbc", m_mapSpinePosRectify.size()},
        {"dbcForUpdate/resUpdateUISpine.dbc", m_vecResUpdateUISpine.size()},
        {"dbcForUpdate/loadingtips.dbc", m_vecLoadingTips.size()},
        {"dbcForUpdate/battlesound.dbc", m_mapBattleSoundForUpdate.size()},
    };
}

std::string GetLaungeString(int id, bool forUpdate)
{
    const CommonLanguageConfigData* d =
        forUpdate ? g_Config.GetCommonLanguageForUpdate(id) : g_Config.GetCommonLanguage(id);
    return d == nullptr ? std::string() : d->m_text;
}

std::string GetLuaLocalization(const std::string& key, bool forUpdate)
{
    if (!forUpdate)
        return std::string();
    const Localization* d = g_Config.GetLocalizationForUpdate(key);
    return d == nullptr ? std::string() : d->m_value;
}
