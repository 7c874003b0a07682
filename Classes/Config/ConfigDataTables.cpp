// The readers of CConfigData's fixed-layout ".dbc" tables. Each one empties its own container,
// names its file through CheckFileName and reads the rows in the table's field order.

#include "BuffMagicTable.h"
#include "ConfigData.h"
#include "ConfigListParser.h"
#include "ServerStringUtil.h"
#include "TableFileReader.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Source = TableFileReader::Source;
using P = ConfigListParser;

Source sourceOf(bool packageOnly)
{
    return packageOnly ? Source::PackageOnly : Source::SearchPaths;
}

// A range text into its count, three copies of the first value and the second value.
void readRange(const std::string& text, int32_t& count, int32_t& first1, int32_t& first2, int32_t& first3,
               int32_t& second)
{
    ConfigListParser::Range r = P::ParseRange(text);
    count = r.count;
    first1 = first2 = first3 = r.first;
    second = r.second;
}

void readUnitRange(TableRow& row, BaseConfigData& d)
{
    readRange(row.String(), d.m_searchMode, d.m_searchRadius, d.m_searchWidth, d.m_rangeFirstCopy, d.m_searchHeight);
}

std::vector<FloatData> toFloatData(const std::vector<std::pair<int32_t, int32_t>>& pairs)
{
    std::vector<FloatData> out;
    for (const auto& p : pairs)
        out.push_back(FloatData{p.first, p.second});
    return out;
}

std::vector<float> decimals(const std::string& text)
{
    std::vector<float> out;
    for (const std::string& piece : ServerStringUtil::split(text, ";"))
        out.push_back(ServerStringUtil::atof(piece.c_str())); // saturates instead of an undefined narrowing
    return out;
}

ResUpdateUISpine::Rect toRect(const std::string& text)
{
    std::vector<float> v = decimals(text);
    v.resize(std::max<size_t>(v.size(), 4), 0.0f);
    return ResUpdateUISpine::Rect{v[0], v[1], v[2], v[3]};
}

std::vector<int32_t> integers(const std::string& text)
{
    std::vector<int32_t> out;
    for (const std::string& piece : ServerStringUtil::split(text, ";"))
        out.push_back(P::Atoi(piece.c_str()));
    return out;
}

} // namespace

// ---------------------------------------------------------------- units

void CConfigData::ReadCharBase()
{
    m_mapCharBase.clear();
    TableFileReader::ReadRecords<CharBase>(
        CheckFileName("dbc/wujiangbase.dbc"), Source::SearchPaths,
        [](TableRow& row, CharBase& d) {
            d.m_id = row.Int();
            d.m_modelName = row.Text64();
            d.m_job = row.Int();
            d.m_positionClass = row.Int();
            d.m_gender = row.Int();
            d.m_meleeFlag = row.Int();
            d.m_camp = row.Int();
            readUnitRange(row, d);
            d.m_attackSkill = row.Int();
            d.m_comboSkill = row.Int();
            d.m_effectSkill = row.Int();
            d.m_tuPoSkill = row.Int();
            d.m_jiNeng2Skill = row.Int();
            d.m_jiNeng5Skill = row.Int();
            d.m_attackShow = row.Int();
            d.m_hitShow = row.Int();
            d.m_maxCombo = row.Int();
            d.m_moveSpeed = row.Int();
            d.m_attackRate = row.Int();
            d.m_alertRange = row.Int();
            P::ParseFiveInts(row.String(), d.m_comboSpeeds);
            d.m_antiBuffFlags = P::ParseBitList(row.String());
            d.m_speakSound = row.Int();
            d.m_angerRecoverBase = row.Int();
            d.m_birthMagic = row.Int();
            d.m_orderValue = row.Int();
            d.m_birthFrames = row.Int();
            d.m_heroFlag = row.Int() > 0;
        },
        [this](CharBase& d) { m_mapCharBase[d.m_id] = d; });
}

void CConfigData::ReadNpcData()
{
    m_mapNpc.clear();
    TableFileReader::ReadRecords<NpcConfigData>(
        CheckFileName("dbc/npc.dbc"), Source::SearchPaths,
        [](TableRow& row, NpcConfigData& d) {
            d.m_id = row.Int();
            d.m_linkHeroId = row.Int();
            d.m_treeName = row.Text64();
            d.m_kind = row.Int();
            d.m_castleAttrId = row.Int();
            d.m_meleeFlag = row.Int();
            readUnitRange(row, d);
            d.m_job = row.Int();
            d.m_camp = row.Int();
            d.m_modelName = row.Text64();
            row.Attr(d.m_attr, false);
            d.m_attackRate = row.Int();
            d.m_moveSpeed = row.Int();
            d.m_angerRecoverBase = row.Int();
            d.m_birthMagic = row.Int();
            d.m_fightPower = row.Int();
            d.m_deathAction = row.Int();
            d.m_level = row.Int();
            d.m_alertRange = row.Int();
            d.m_value14 = row.Int();
            d.m_attackSkill = row.Int();
            d.m_comboSkill = row.Int();
            d.m_effectSkill = row.Int();
            d.m_gender = row.Int();
            d.m_attackShow = row.Int();
            d.m_hitShow = row.Int();
            d.m_maxCombo = row.Int();
            d.m_birthFrames = row.Int();
            d.m_secondName = row.Text64();
            d.m_npcValue7 = row.Int();
            P::ParseFiveInts(row.String(), d.m_comboSpeeds);
            d.m_npcValue8 = row.Int();
            d.m_members = P::ParseIntList(row.String());
            d.m_antiBuffFlags = P::ParseBitList(row.String());
            d.m_speakSound = row.Int();
            d.m_bornView = row.Int();
            d.m_hpBarKind = row.Int();
            d.m_memberOffsets = P::ParsePairList(row.String(), false);
            d.m_npcValue11 = row.Int();
        },
        [this](NpcConfigData& d) { m_mapNpc[d.m_id] = d; });
}

void CConfigData::ReadArmyConfig()
{
    m_mapArmy.clear();
    m_mapArmyIndex.clear();
    TableFileReader::ReadRecords<ArmyConfigData>(
        CheckFileName("dbc/armylevelup.dbc"), Source::SearchPaths,
        [](TableRow& row, ArmyConfigData& d) {
            d.m_id = row.Int();
            d.m_armyType = row.Int();
            d.m_armyLevel = row.Int();
            d.m_armyValue = row.Int();
            d.m_modelName = row.Text64();
            d.m_attackSkill = P::Atoi(row.String().c_str()); // the number before the first "-"
            d.m_gender = row.Int();
            d.m_meleeFlag = row.Int();
            readUnitRange(row, d);
            d.m_alertRange = row.Int();
            d.m_moveSpeed = row.Int();
            d.m_attackRate = row.Int();
            d.m_attackShow = row.Int();
            d.m_hitShow = row.Int();
            d.m_secondName = row.Text64();
            d.m_antiBuffFlags = P::ParseBitList(row.String());
        },
        [this](ArmyConfigData& d) {
            m_mapArmy[d.m_id] = d;
            m_mapArmyIndex[CompositeKey(d.m_armyType, d.m_armyLevel)] = d.m_id;
        });
}

void CConfigData::ReadArmyLevel()
{
    m_mapArmyLevel.clear();
    TableFileReader::ReadRecords<ArmyLevelData>(
        CheckFileName("dbc/xiaobinglevel.dbc"), Source::SearchPaths,
        [](TableRow& row, ArmyLevelData& d) {
            d.m_a = row.Int();
            d.m_b = row.Int();
            d.m_count = row.Int();
        },
        [this](ArmyLevelData& d) { m_mapArmyLevel[CompositeKey(d.m_a, d.m_b)] = d; });
}

// ---------------------------------------------------------------- skills and effects

void CConfigData::ReadSkillBase()
{
    m_mapSkill.clear();
    SkillTableChanged();
    TableFileReader::ReadRecords<SkillBase>(
        CheckFileName("dbc/wujiangskill.dbc"), Source::SearchPaths,
        [](TableRow& row, SkillBase& d) {
            d.m_id = row.Int();
            d.m_kind = row.Int();
            d.m_targetRule = row.Int();
            d.m_detailRule = row.Int();
            d.m_targetCount = row.Int();
            readRange(row.String(), d.m_rangeKind, d.m_rangeSize, d.m_rangeWidth, d.m_rangeFirstCopy, d.m_rangeHeight);
            d.m_cooldown = row.Int();
            P::ParseRule(row.String(), d.m_baseRule);
            DamageRule carried; // cleared once per row
            d.m_ruleList = P::ParseRuleList(row.String(), carried);
            P::ParseRule(row.String(), d.m_levelRule);
            d.m_effectList = P::ParseIntList(row.String());
            d.m_startMagic = row.Int();
            d.m_effectMagic = row.Int();
            d.m_hitMagic = row.Int();
            d.m_keepTargets = row.Int();
            d.m_heiPingFrames = row.Int();
            d.m_slowdownFrames = row.Int();
            d.m_floatList = toFloatData(P::ParsePairList(row.String(), true));
            d.m_repelList = toFloatData(P::ParsePairList(row.String(), true));
            int32_t blink[4];
            P::ParseDashInts(row.String(), blink);
            d.m_blinkSide = blink[0];
            d.m_blinkOffset = blink[1];
            d.m_blinkFrames = blink[2];
            d.m_returnFrames = blink[3];
            d.m_events = P::ParseEventList(row.String());
            d.m_linkMagic = row.Int();
            d.m_noFallback = row.Int();
        },
        [this](SkillBase& d) { m_mapSkill[d.m_id] = d; });
    SkillTableChanged();
}

void CConfigData::ReadEffectBase()
{
    m_mapEffect.clear();
    std::map<int32_t, BUFFMAGICNODE>& magic = BuffMagicTable::Get();
    magic.clear();
    TableFileReader::ReadRecords<EffectBase>(
        CheckFileName("dbc/effectskill.dbc"), Source::SearchPaths,
        [](TableRow& row, EffectBase& d) {
            d.m_id = row.Int();
            d.m_kind = row.Int();
            d.m_applyMode = row.Int();
            d.m_targetScope = row.Int();
            d.m_effectType = row.Int();
            d.m_triggerKind = row.Int();
            readRange(row.String(), d.m_searchMode, d.m_searchRadius, d.m_searchWidth, d.m_rangeFirstCopy,
                      d.m_searchHeight);
            d.m_targetRule = row.Int();
            d.m_detailRule = row.Int();
            d.m_targetCount = row.Int();
            d.m_baseChance = row.Int();
            d.m_levelChance = row.Int();
            d.m_magic = row.Int();
            d.m_attrChanges = P::ParseAttrChanges(row.String());
            for (std::vector<DamageRule>* list : {&d.m_rules, &d.m_levelRules, &d.m_secondRules, &d.m_secondLevelRules}) {
                DamageRule carried; // each list starts from a cleared rule
                *list = P::ParseRuleList(row.String(), carried);
            }
            d.m_baseDuration = row.Int();
            d.m_levelDuration = row.Int();
            d.m_tickCount = row.Int();
            d.m_haloCapacity = row.Int();
            d.m_exclusionGroup = row.Int();
            d.m_priority = row.Int();
            std::pair<int32_t, int32_t> kind = P::ParseEffectKind(row.String());
            d.m_firstKindValue = kind.first;
            d.m_secondKindValue = kind.second;
            d.m_replaceSameCaster = row.Int() > 0;
            d.m_replaceSameType = row.Int() > 0;
            d.m_noFallback = row.Int();
            d.m_value19 = row.Int();
            d.m_flag3 = row.Int() > 0;
            d.m_loopMagic = row.Int();
            d.m_value21 = row.Int();
            d.m_value22 = row.Int();
        },
        [this, &magic](EffectBase& d) {
            m_mapEffect[d.m_id] = d;
            magic[d.m_id] = BUFFMAGICNODE{d.m_magic, d.m_loopMagic};
        });
}

void CConfigData::ReadLianXie()
{
    m_mapLianXie.clear();
    std::map<std::string, int32_t> groups; // numbered afresh on every read
    std::string membersText;
    TableFileReader::ReadRecords<LianXieNode>(
        CheckFileName("dbc/lianxieskill.dbc"), Source::SearchPaths,
        [&membersText](TableRow& row, LianXieNode& d) {
            d.m_id = row.Int();
            membersText = row.String();
            d.m_members = P::ParseIntList(membersText, '-');
            d.m_kind = row.Int();
            d.m_countThreshold = row.Int();
            d.m_skillId = row.Int();
            d.m_energyCost = row.Int();
            d.m_linkValue5 = row.Int();
            d.m_linkValue6 = row.Int();
        },
        [this, &groups, &membersText](LianXieNode& d) {
            if (d.m_kind == LianXieNode::kHeroSet) {
                std::sort(d.m_members.begin(), d.m_members.end());
            } else if (d.m_kind == LianXieNode::kTrait) {
                auto it = groups.find(membersText);
                if (it == groups.end())
                    it = groups.emplace(membersText, int32_t(groups.size()) + 1).first;
                d.m_group = it->second;
            }
            m_mapLianXie[d.m_id] = d;
        });
}

void CConfigData::ReadZhanHun()
{
    m_mapZhanHun.clear();
    TableFileReader::ReadRecords<ZhanHunData>(
        CheckFileName("dbc/zhanhunbase.dbc"), Source::SearchPaths,
        [](TableRow& row, ZhanHunData& d) {
            d.m_a = row.Int();
            d.m_b = row.Int();
            DamageRule carried;
            d.m_rules = P::ParseRuleList(row.String(), carried);
            d.m_value = row.Int();
        },
        [this](ZhanHunData& d) { m_mapZhanHun[CompositeKey(d.m_a, d.m_b)] = d; });
}

void CConfigData::ReadPersonBattelBuff()
{
    m_mapPersonBattelBuff.clear();
    TableFileReader::ReadRecords<PersonBattelBuff>(
        CheckFileName("dbc/personbattelbuff.dbc"), Source::SearchPaths,
        [](TableRow& row, PersonBattelBuff& d) {
            d.m_id = row.Int();
            for (int32_t& v : d.m_values)
                v = row.Int();
        },
        [this](PersonBattelBuff& d) { m_mapPersonBattelBuff[d.m_id] = d; });
}

// ---------------------------------------------------------------- stages and attributes

void CConfigData::ReadCopyData()
{
    m_mapCopy.clear();
    TableFileReader::ReadRecords<CopyConfigData>(
        CheckFileName("dbc/copydata.dbc"), Source::SearchPaths,
        [](TableRow& row, CopyConfigData& d) {
            d.m_id = row.Int();
            d.m_stageValue2 = row.Int();
            d.m_stageValue3 = row.Int();
            d.m_stageValue1 = row.Int();
            d.m_stageText1 = row.Text64();
            d.m_stageValue5 = row.Int();
            d.m_stageText2 = row.Text64();
            d.m_stageValue4 = row.Int();
        },
        [this](CopyConfigData& d) { m_mapCopy[d.m_id] = d; });
}

void CConfigData::ReadQianLiData()
{
    m_mapQianLi.clear();
    TableFileReader::ReadRecords<QianLiConfigData>(
        CheckFileName("dbc/qianlidata.dbc"), Source::SearchPaths,
        [](TableRow& row, QianLiConfigData& d) {
            d.m_key = row.Int();
            d.m_value2 = row.Int();
            d.m_value1 = row.Int();
            d.m_text1 = row.Text64();
            d.m_text2 = row.Text64();
        },
        [this](QianLiConfigData& d) { m_mapQianLi[d.m_key] = d; });
}

void CConfigData::ReadWeather()
{
    m_mapWeather.clear();
    TableFileReader::ReadRecords<WeatherConfigData>(
        CheckFileName("dbc/weather.dbc"), Source::SearchPaths,
        [](TableRow& row, WeatherConfigData& d) {
            d.m_id = row.Int();
            std::vector<int32_t> ids = P::ParseIntList(row.String());
            const std::string pairs = row.String();
            std::vector<int32_t> marks = P::ParseIntList(row.String());
            // Every pair rewrites the entries of all ids with the values so far, so after the
            // last pair every id holds the final values: one write per id, once there is a pair.
            int32_t one = 0, two = 0;
            const auto pairItems = P::Items(pairs, 0, pairs.size(), ";");
            for (const auto& pair : pairItems) {
                auto kv = P::Items(pairs, pair.first, pair.second, "-");
                int32_t k = kv.size() >= 1 ? P::Atoi(pairs.c_str() + kv[0].first) : 0;
                int32_t v = kv.size() >= 2 ? P::Atoi(pairs.c_str() + kv[1].first) : 0;
                if (k == 1)
                    one = v;
                else if (k == 2)
                    two = v;
            }
            if (!pairItems.empty())
                for (int32_t id : ids)
                    d.m_attrs[id] = WeatherConfigData::_AddAttr{two, one};
            for (int32_t id : marks)
                d.m_marks[id] = 1;
        },
        [this](WeatherConfigData& d) { m_mapWeather[d.m_id] = d; });
}

void CConfigData::ReadPublicAttribute()
{
    m_mapPublicAttribute.clear();
    TableFileReader::ReadRecords<PublicAttribute>(
        CheckFileName("dbc/publicattribute.dbc"), Source::SearchPaths,
        [](TableRow& row, PublicAttribute& d) {
            d.m_id = row.Int();
            row.Attr(d.m_attr, true);
            d.m_value = row.Int();
            d.m_flag = row.Int() > 0;
        },
        [this](PublicAttribute& d) { m_mapPublicAttribute[d.m_id] = d; });
}

void CConfigData::ReadWorldBossAttribute()
{
    m_mapWorldBossAttribute.clear();
    TableFileReader::ReadRecords<WorldBossAttribute>(
        CheckFileName("dbc/WorldBossAttribute.dbc"), Source::SearchPaths,
        [](TableRow& row, WorldBossAttribute& d) {
            d.m_id = row.Int();
            row.Attr(d.m_attr, true);
        },
        [this](WorldBossAttribute& d) { m_mapWorldBossAttribute[d.m_id] = d; });
}

void CConfigData::ReadPersonBattleAttr()
{
    m_mapPersonBattleAttr.clear();
    struct Row {
        int32_t a = 0, b = 0;
        BaseAttrDetail attr;
    };
    TableFileReader::ReadRecords<Row>(
        CheckFileName("dbc/personbattlebaseattr.dbc"), Source::SearchPaths,
        [](TableRow& row, Row& d) {
            d.a = row.Int();
            d.b = row.Int();
            row.Attr(d.attr, false);
        },
        [this](Row& d) { m_mapPersonBattleAttr[CompositeKey(d.a, d.b)] = d.attr; });
}

void CConfigData::ReadCastleFactors()
{
    m_mapCastleFactor.clear();
    m_mapCastleLevel.clear();
    struct Row {
        int32_t f[5] = {};
    };
    for (const char* file : {"dbc/personfightfactor.dbc", "dbc/personfightfactornew.dbc"}) {
        TableFileReader::ReadRecords<Row>(
            CheckFileName(file), Source::SearchPaths,
            [](TableRow& row, Row& d) {
                for (int32_t& v : d.f)
                    v = row.Int();
            },
            [this](Row& d) {
                m_mapCastleFactor[d.f[4]][d.f[1]] = d.f[2];
                m_mapCastleLevel[d.f[4]][d.f[1]] = d.f[3];
            });
    }
}

// ---------------------------------------------------------------- texts, names, sounds

void CConfigData::ReadCommonLanguage(const char* file, std::map<int, CommonLanguageConfigData>& table,
                                     bool packageOnly)
{
    table.clear();
    TableFileReader::ReadRecords<CommonLanguageConfigData>(
        CheckFileNameIn(file, packageOnly), sourceOf(packageOnly),
        [](TableRow& row, CommonLanguageConfigData& d) {
            d.m_id = row.Int();
            row.String(); // not used
            d.m_text = row.String();
            d.m_secondText = row.String();
        },
        [&table](CommonLanguageConfigData& d) { table[d.m_id] = d; });
}

void CConfigData::ReadLocalizationForUpdate()
{
    m_mapLocalizationForUpdate.clear();
    TableFileReader::ReadRecords<Localization>(
        CheckFileNameIn("dbcForUpdate/Localization.dbc", true), Source::PackageOnly,
        [](TableRow& row, Localization& d) {
            d.m_key = row.String();
            d.m_value = row.String();
        },
        [this](Localization& d) { m_mapLocalizationForUpdate[d.m_key] = d; });
}

void CConfigData::ReadNameTable()
{
    m_vecName.clear();
    TableFileReader::ReadRecords<NameConfigData>(
        CheckFileName("dbc/name.dbc"), Source::SearchPaths,
        [](TableRow& row, NameConfigData& d) {
            d.m_surname = row.String();
            d.m_firstGivenName = row.String();
            d.m_secondGivenName = row.String();
        },
        [this](NameConfigData& d) { m_vecName.push_back(d); });
}

void CConfigData::ReadDirtyWords()
{
    m_vecDirtyWords.clear();
    TableFileReader::ReadRecords<std::string>(
        CheckFileName("dbc/DirtyWords.dbc"), Source::SearchPaths,
        [](TableRow& row, std::string& word) { word = row.String(); },
        [this](std::string& word) {
            const char* blanks = " \t\r";
            size_t begin = word.find_first_not_of(blanks);
            if (begin == std::string::npos)
                return;
            size_t end = word.find_last_not_of(blanks);
            std::string trimmed = word.substr(begin, end - begin + 1);
            for (char& c : trimmed)
                if (c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
            m_vecDirtyWords.push_back(trimmed);
        });
}

void CConfigData::ReadBattleSound(const char* file, std::map<int, BattleSound>& table, bool packageOnly)
{
    table.clear();
    TableFileReader::ReadRecords<BattleSound>(
        CheckFileNameIn(file, packageOnly), sourceOf(packageOnly),
        [](TableRow& row, BattleSound& d) {
            d.m_id = row.Int();
            d.m_soundValue = row.Int();
            d.m_soundName = row.Text64();
        },
        [&table](BattleSound& d) { table[d.m_id] = d; });
}

void CConfigData::ReadAudioProfiles()
{
    // Always under their own names; the profile map is never emptied, only added to.
    std::map<std::string, AudioProfileInfo> types;
    TableFileReader::ReadRecords<AudioProfileInfo>(
        "dbc/audioType.dbc", Source::SearchPaths,
        [](TableRow& row, AudioProfileInfo& d) {
            d.m_typeName = row.String();
            d.m_profileValue1 = row.Int();
            d.m_profileValue2 = row.Int();
        },
        [&types](AudioProfileInfo& d) { types[d.m_typeName] = d; });
    TableFileReader::ReadRecords<std::pair<std::string, std::string>>(
        "dbc/audioConfig.dbc", Source::SearchPaths,
        [](TableRow& row, std::pair<std::string, std::string>& d) {
            d.first = row.String();
            d.second = row.String();
        },
        [this, &types](std::pair<std::string, std::string>& d) {
            auto type = types.find(d.second);
            if (type != types.end())
                m_mapAudioProfile[d.first] = type->second;
        });
}

void CConfigData::ReadFuntionAttr()
{
    m_mapFuntionAttr.clear();
    TableFileReader::ReadRecords<FuntionAttr>(
        CheckFileName("dbc/funtionattr.dbc"), Source::SearchPaths,
        [](TableRow& row, FuntionAttr& d) {
            d.m_id = row.Int();
            d.m_value1 = row.Int();
            d.m_value2 = row.Int();
            row.String(); // two parts joined by ";"; neither is kept, values 3 and 4 stay 0
        },
        [this](FuntionAttr& d) { m_mapFuntionAttr[d.m_id] = d; });
}

void CConfigData::ReadSpinePosRectifyForUpdate()
{
    m_mapSpinePosRectify.clear();
    TableFileReader::ReadRecords<SpinePosRectify>(
        CheckFileNameIn("dbcForUpdate/spinePosRectify.dbc", true), Source::PackageOnly,
        [](TableRow& row, SpinePosRectify& d) {
            d.m_id = row.Int();
            d.m_x = row.Int();
            d.m_y = row.Int();
            d.m_value = row.Int();
        },
        [this](SpinePosRectify& d) { m_mapSpinePosRectify[d.m_id] = d; });
}

void CConfigData::ReadLoadingTipsForUpdate()
{
    m_vecLoadingTips.clear();
    TableFileReader::ReadRecords<LoadingTips>(
        CheckFileNameIn("dbcForUpdate/loadingtips.dbc", true), Source::PackageOnly,
        [](TableRow& row, LoadingTips& d) {
            d.m_number = row.Int();
            d.m_tip = row.String();
        },
        [this](LoadingTips& d) { m_vecLoadingTips.push_back(d); });
}

void CConfigData::ReadResUpdateUISpineForUpdate()
{
    m_vecResUpdateUISpine.clear();
    TableFileReader::ReadRecords<ResUpdateUISpine>(
        CheckFileNameIn("dbcForUpdate/resUpdateUISpine.dbc", true), Source::PackageOnly,
        [](TableRow& row, ResUpdateUISpine& d) {
            d.m_id = row.Int();
            d.m_value = row.Int();
            d.m_voices1 = integers(row.String());
            d.m_voices2 = integers(row.String());
            d.m_touch1 = toRect(row.String());
            d.m_touch2 = toRect(row.String());
            d.m_animation = row.String();
            d.m_texts1 = ServerStringUtil::split(row.String(), ";");
            d.m_texts2 = ServerStringUtil::split(row.String(), ";");
            std::vector<float> bubble = decimals(row.String());
            bubble.resize(std::max<size_t>(bubble.size(), 2), 0.0f);
            d.m_bubbleX = bubble[0];
            d.m_bubbleY = bubble[1];
        },
        [this](ResUpdateUISpine& d) { m_vecResUpdateUISpine.push_back(d); });
}
