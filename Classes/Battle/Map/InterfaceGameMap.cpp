#include "InterfaceGameMap.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "BattleHelpers.h"
#include "BattleKinds.h"
#include "BattleResult.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "CharFightAttribute.h"
#include "ClassCache.h"
#include "ClassCachePool.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceCamera.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceDamageManager.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Log.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"
#include "MapCameraGeometry.h"
#include "MapLanes.h"
#include "ObjectDeath.h"

namespace {

// Logic frames per second; 0 until the constants are read, so every division by it is guarded.
int FramesPerSecond()
{
    return GCONST.CURRENTFRAMEPERSECOND;
}

} // namespace

InterfaceGameMap::InterfaceGameMap()
{
    CreatePools();
}

InterfaceGameMap::~InterfaceGameMap()
{
    platform::ObjectDeath::announce(this);
    Clear();
}

// ---------------------------------------------------------------- virtual operations

void InterfaceGameMap::Clear()
{
    m_poolCharFightAttribute.reset();
    m_poolMagicRef.reset();
    m_poolMagicShow.reset();
}

std::string InterfaceGameMap::OutputBattleShot(BattleResult& result)
{
    std::string text;
    InterfaceCharacterMgr* charMgr = GetFitCharMgr();
    if (charMgr == nullptr)
        return text;
    for (const auto& entry : charMgr->GetCharacterMap()) {
        InterfaceBaseCharacter* unit = entry.second;
        if (unit == nullptr || !unit->IsBeHero())
            continue;
        // Units fighting for a side (2, 3) count with side 1, as the figures always did.
        HeroResultNode& node = result.HeroesOfSide(unit->GetOriginalSide() == 0 ? 0 : 1)[unit->GetHeroID()];
        node.hp = unit->GetHp();
        node.anger = unit->GetAnger();
        char line[128];
        std::snprintf(line, sizeof line, "| charid=%d hp=%lld anger=%d x=%d y=%d \r\n",
                      static_cast<int>(unit->GetID()), static_cast<long long>(node.hp), node.anger,
                      unit->GetX(), unit->GetY());
        text += line;
    }
    return text;
}

void InterfaceGameMap::Update(bool headless)
{
    // 1. Nothing more happens once the level has ended.
    if (m_levelEnd)
        return;

    // 2. The client's slow motion may hold the whole step.
    if (!headless && OnSlowMotion() != 0)
        return;

    // 3. The end check, and the end of the level when a condition is met.
    if (IsEndCheckDue()) {
        const int endCode = CheckLevelEnd();
        if (endCode != 0) {
            EndLevel(endCode, headless);
            return;
        }
    }

    // 4. The base buildings come first.
    if (!m_buildCreated) {
        CreateBuild();
        m_buildCreated = true;
    }

    // 5. The client decides each step whether a story is due.
    if (!m_forServerLogic)
        StartJuQing();

    // 6. Heroes enter by the level's birth rule.
    if (!m_heroBorn)
        UpdateHeroBirth();

    // 7. Nothing below runs before the level has started.
    if (!m_levelStart)
        return;

    // 8. The lucky anger of a player-versus-player level.
    GiveLuckyAnger();

    // 9. Registered script data waits for its presenter.
    if (!m_registerData.empty())
        DealEventData();

    // 10. Waves and triggers.
    UpdateWavesAndTriggers();
}

bool InterfaceGameMap::IsEndCheckDue()
{
    return m_buildCreated && m_heroBorn && !IsHeiPing() && !IsNpcBornPause() && !IsBaoYiPause();
}

int InterfaceGameMap::ResultOfEndCode(int endCode)
{
    if (LevelEndCondition::IsSuccess(endCode))
        return 0;
    // The contest copies decide a level that ran out of time by which side is the weaker.
    if (endCode == LevelEndCondition::kTimeLimit &&
        (m_copyType == CopyType::kGeRenSai || m_copyType == CopyType::kJunTuanZhan)) {
        InterfaceCharacterMgr* charMgr = GetFitCharMgr();
        return (charMgr != nullptr && charMgr->GetWeakSide()) ? 0 : 1;
    }
    return 1;
}

void InterfaceGameMap::EndLevel(int endCode, bool headless)
{
    CalLevelResultInfo();
    m_endCode = endCode;
    // A won level clears the enemy from the client's field, but a won target-life level keeps it.
    if (!headless && LevelEndCondition::IsSuccess(endCode) && endCode != LevelEndCondition::kTargetLifeBelow) {
        if (InterfaceCharacterMgr* charMgr = GetFitCharMgr())
            charMgr->KillAllEnemy(1);
    }
    m_result = ResultOfEndCode(endCode);
    WhenLevelEnd(m_result);
    SaveToFile(kBattleEndLine);
    CloseBattleLog();
}

void InterfaceGameMap::ClearMap()
{
    for (uint32_t& frame : m_heiPingFrame)
        frame = 0;

    m_result = 0;
    m_costTime = 0;
    m_selfDeadHero = 0;
    m_enemyHpLeft = 0;
    m_enemyKilled = 0;
    m_selfDamage = 0;
    m_selfHpLeft = 0;
    m_enemyTotal = 0;
    m_endCode = 0;
    m_statKillHero = 0;
    m_statKillCreep = 0;
    m_statSelfDamage = 0;
    m_heroDamage[0].clear();
    m_heroDamage[1].clear();

    m_levelData.npcWaves.clear();
    m_deadNpcWaves.clear();
    m_deadArmyWaves.clear();
    m_npcWaveFollowUps.clear();
    m_npcWaveDeathArmyWave.clear();
    m_npcWaveDeathCharacter.clear();
    m_armyWaveNext.clear();
    m_armyWaveDeathNpcWave.clear();
    m_deadSpecialNpcs.clear();
    m_specialNpcDeadWave.clear();
    m_specialNpcDeadJuQing.clear();
    m_specialNpcDeadTrigger.clear();
    m_inheritHp.clear();

    m_players.clear();
    for (int side = 0; side < 2; ++side) {
        m_formationPos[side].clear();
        m_formationProperty[side].clear();
    }
}

void InterfaceGameMap::SetDelayShowForce(bool, uint32_t) {}

void InterfaceGameMap::ForceToQuite() {}

int InterfaceGameMap::GetBattleType()
{
    return m_battleType;
}

int InterfaceGameMap::GetCopyType()
{
    return m_copyType;
}

int InterfaceGameMap::GetCopyID()
{
    return m_copyId;
}

void InterfaceGameMap::SetWeatherID(int weatherId)
{
    m_weatherId = weatherId;
    if (InterfaceDamageManager* damage = GetDamageMgr())
        damage->ChangerWeather(weatherId);
}

void InterfaceGameMap::SetAutoFight(bool autoFight)
{
    m_autoFight = autoFight;
}

bool InterfaceGameMap::IsLevelPause()
{
    return m_levelPause > 0 || IsBaoYiPause();
}

void InterfaceGameMap::SetEveryoneIdle(bool idle)
{
    m_everyoneIdle += idle ? 1 : -1;
}

void InterfaceGameMap::SetLevelPause(bool pause)
{
    m_levelPause += pause ? 1 : -1;
}

void InterfaceGameMap::SetNpcBornPause(bool) {}
void InterfaceGameMap::ZoomIn() {}
void InterfaceGameMap::ZoomOut() {}
void InterfaceGameMap::SetJuQingOver() {}
void InterfaceGameMap::SetFlag_KaPai(bool) {}
void InterfaceGameMap::SetFlag_BaoYi_Female(bool) {}
void InterfaceGameMap::SetFlag_BaoYi_Male(bool) {}

void InterfaceGameMap::AddBattelBuff(int buffId)
{
    m_battleBuffs.push_back(buffId);
}

void InterfaceGameMap::SetMingShiData(int level, int id, int times)
{
    m_mingShiLevel = level;
    m_mingShiId = id;
    m_mingShiTimes = times;
}

bool InterfaceGameMap::IsInLevel()
{
    return m_battleType != 0;
}

void InterfaceGameMap::SetSpecailBossInfo(int heroId, const std::string& maxHp,
                                          const std::string& curHp)
{
    m_specialBossHeroId = heroId;
    m_specialBossHpMax = std::strtoll(maxHp.c_str(), nullptr, 10);
    m_specialBossHp = std::strtoll(curHp.c_str(), nullptr, 10);
}

bool InterfaceGameMap::SetInLevel(int battleType, int copyId, int playerLevel, int castleNumber,
                                  int castleParameter)
{
    m_battleType = battleType;
    m_playerLevel = playerLevel;
    m_castleNumber = castleNumber;
    m_castleParameter = castleParameter;
    if (battleType == 0) {
        m_mapName.clear();
        m_copyId = 0;
        m_chapter = 0;
        m_level = 0;
        m_copyType = 0;
        m_secondName.clear();
        return true;
    }

    int stageId = copyId;
    if (battleType == BattleType::kQianLi) {
        // A "QianLi" battle names its row in that table, and the row names the copy.
        const QianLiConfigData* qianLi = g_Config.GetQianLiConfigData(copyId);
        if (qianLi == nullptr) {
            platform::log("GameMap SetInLevel: no QianLi row %d", copyId);
            return false;
        }
        stageId = qianLi->m_value1;
    }
    const CopyConfigData* copy = g_Config.GetCopyConfigData(stageId);
    if (copy == nullptr) {
        platform::log("GameMap SetInLevel: no copy %d (battle type %d)", stageId, battleType);
        return false;
    }
    // Roles of the copy record's numbered fields.
    m_mapName = copy->m_stageText1;
    m_secondName = copy->m_stageText2;
    m_copyId = copy->m_id;
    m_copyType = copy->m_stageValue1;
    m_chapter = copy->m_stageValue2;
    m_level = copy->m_stageValue3;
    m_copyBuffId = copy->m_stageValue5;
    m_luck.AddCopyLucky(copy->m_stageValue4);
    return true;
}

void InterfaceGameMap::SetBackToTown()
{
    SetInLevel(0, 0, 0, 0, 0);
}

int InterfaceGameMap::GetSpeed()
{
    return m_speed;
}

void InterfaceGameMap::SetSpeed(int speed)
{
    m_speed = speed;
}

void InterfaceGameMap::AddSpeed() {}

bool InterfaceGameMap::IsNpcBornPause()
{
    return false;
}

void InterfaceGameMap::SetBaoYiPause(bool) {}

bool InterfaceGameMap::IsBaoYiPause()
{
    return false;
}

bool InterfaceGameMap::IsRunOneFrame()
{
    return false;
}

void InterfaceGameMap::SetRunOneFrame(bool) {}

bool InterfaceGameMap::IsSlowMotion()
{
    return false;
}

void InterfaceGameMap::SetSlowMotion(bool) {}

uint32_t InterfaceGameMap::GetSlowMotionFrames()
{
    return 0;
}

void InterfaceGameMap::SetSlowMotionFrames(uint32_t) {}

bool InterfaceGameMap::IsQuiteNpcBorn()
{
    return false;
}

void InterfaceGameMap::SetQuiteNpcBorn(bool) {}

bool InterfaceGameMap::IsCanBaoYi()
{
    return false;
}

void InterfaceGameMap::SetCanBaoYi(bool) {}

bool InterfaceGameMap::IsCanLianXieEffect()
{
    return false;
}

void InterfaceGameMap::SetCanLianXieEffect(bool) {}
void InterfaceGameMap::SetEnableBossBorn(bool) {}

bool InterfaceGameMap::IsEnableBossBorn()
{
    return false;
}

bool InterfaceGameMap::IsFlag_BaoYi_Female()
{
    return false;
}

bool InterfaceGameMap::IsFlag_BaoYi_Male()
{
    return false;
}

bool InterfaceGameMap::IsFlag_KaPai()
{
    return false;
}

InterfaceBaseCharacter* InterfaceGameMap::CreateNpcByLua(int, int, int, int)
{
    return nullptr;
}

bool InterfaceGameMap::IsAutoFight()
{
    return m_autoFight;
}

void InterfaceGameMap::AddRegisterData(const std::string& key, const std::string& value)
{
    m_registerData.emplace_back(key, value);
}

void InterfaceGameMap::RemoveRegisterData(const std::string& key)
{
    for (auto it = m_registerData.begin(); it != m_registerData.end(); ++it) {
        if (it->first == key) {
            m_registerData.erase(it);
            return;
        }
    }
}

int InterfaceGameMap::OnSlowMotion()
{
    return 0;
}

void InterfaceGameMap::PlaySomeSound(int) {}

void InterfaceGameMap::WhenLevelEnd(int)
{
    m_levelEnd = true;
    m_speed = 1;
    m_logicLevelEnd = true;
}

void InterfaceGameMap::StartJuQing() {}
void InterfaceGameMap::DealShock(int, int) {}
void InterfaceGameMap::DealEventData() {}

int InterfaceGameMap::CheckLevelEnd()
{
    // Success is checked before failure, so both bases falling in one step is a win.
    static constexpr int kSuccessOrder[] = {
        LevelEndCondition::kEnemyBaseDestroyed, LevelEndCondition::kBossKilled,
        LevelEndCondition::kSurvivedTime,       LevelEndCondition::kEnemyUnitsDead,
        LevelEndCondition::kEnemyHeroesDead,    LevelEndCondition::kTargetLifeBelow,
    };
    static constexpr int kFailureOrder[] = {
        LevelEndCondition::kOwnBaseDestroyed, LevelEndCondition::kOwnHeroKilled,
        LevelEndCondition::kTimeLimit,        LevelEndCondition::kOwnHeroesDead,
    };
    // Without a character manager no condition can be met.
    InterfaceCharacterMgr* charMgr = GetFitCharMgr();
    if (charMgr == nullptr)
        return 0;
    for (int bit : kSuccessOrder)
        if ((m_levelData.successcondition & bit) != 0 && IsEndConditionMet(bit, *charMgr))
            return bit;
    for (int bit : kFailureOrder)
        if ((m_levelData.failedcondition & bit) != 0 && IsEndConditionMet(bit, *charMgr))
            return bit;
    return 0;
}

namespace {

// Dead for good: neither alive nor waiting to return to life.
bool IsDownForGood(const InterfaceBaseCharacter* unit)
{
    return unit->IsDead() && !unit->IsWillReturnLife();
}

bool IsBaseDead(InterfaceCharacterMgr& charMgr, int side)
{
    const InterfaceBaseCharacter* base = charMgr.GetBuildBySide(side);
    return base != nullptr && base->IsDead();
}

bool IsSideHeroDown(InterfaceCharacterMgr& charMgr, int side, int heroId)
{
    const InterfaceBaseCharacter* hero = charMgr.GetSideHeroByHeroID(side, heroId);
    return hero != nullptr && IsDownForGood(hero);
}

// current x 10000 / maximum in ten-thousandths; 0 when either sum is 0.
int HpLeftTenThousandths(int64_t current, int64_t maximum)
{
    if (current <= 0 || maximum <= 0)
        return 0;
    // current x 10000 in 128 bits: a sum near the 64-bit limit must not wrap.
    const WideInt scaled = WideInt(current) * 10000 / maximum;
    return scaled > INT32_MAX ? INT32_MAX : static_cast<int>(scaled);
}

} // namespace

bool InterfaceGameMap::AreNpcWavesOver() const
{
    for (const auto& entry : m_levelData.npcWaves)
        if (entry.second.roundnum > 0 && !entry.second.nodes.empty())
            return false;
    return true;
}

bool InterfaceGameMap::AreHeroesOfSideDown(InterfaceCharacterMgr& charMgr, int side)
{
    // Walks the hero set in place (the heroes GetHeroListBySide would list): the end check runs
    // every step, and a list built per step is an allocation per step.
    for (const auto& entry : charMgr.GetHeroSet()) {
        const InterfaceBaseCharacter* hero = charMgr.FindPXCharacterByID(entry.first);
        if (hero != nullptr && hero->IsBeHero() && hero->GetOriginalSide() == side && !IsDownForGood(hero))
            return false;
    }
    return true;
}

bool InterfaceGameMap::IsEndConditionMet(int bit, InterfaceCharacterMgr& charMgr)
{
    const int64_t fps = FramesPerSecond();
    const int64_t levelFrames = m_levelFrames;
    switch (bit) {
    case LevelEndCondition::kEnemyBaseDestroyed:
        return IsBaseDead(charMgr, 1);
    case LevelEndCondition::kBossKilled:
        return IsSideHeroDown(charMgr, 1, m_levelData.successboss);
    case LevelEndCondition::kSurvivedTime:
        return levelFrames >= static_cast<int64_t>(m_levelData.successtime) * fps;
    case LevelEndCondition::kEnemyUnitsDead: {
        if (!AreNpcWavesOver())
            return false;
        // Arrow towers ("jianta") and buildings never hold the level open.
        for (const auto& entry : charMgr.GetCharacterMap()) {
            InterfaceBaseCharacter* unit = entry.second;
            if (unit == nullptr || unit->GetOriginalSide() != 1 || unit->IsBuild() ||
                unit->GetModelName() == "jianta")
                continue;
            if (!IsDownForGood(unit))
                return false;
        }
        return true;
    }
    case LevelEndCondition::kEnemyHeroesDead:
        return AreNpcWavesOver() && AreHeroesOfSideDown(charMgr, 1);
    case LevelEndCondition::kTargetLifeBelow: {
        InterfaceBaseCharacter* target = charMgr.GetSideHeroByHeroID(1, m_levelData.successTargetLife_ID);
        if (target == nullptr)
            return false;
        const WideInt limit = WideInt(target->GetHpMax()) * m_levelData.successTargetLife_Percent / 100;
        return WideInt(target->GetHp()) < limit;
    }
    case LevelEndCondition::kOwnBaseDestroyed:
        return IsBaseDead(charMgr, 0);
    case LevelEndCondition::kOwnHeroKilled:
        return IsSideHeroDown(charMgr, 0, m_levelData.failhero);
    case LevelEndCondition::kTimeLimit:
        return levelFrames >= static_cast<int64_t>(m_levelData.failtime) * fps;
    case LevelEndCondition::kOwnHeroesDead:
        return AreHeroesOfSideDown(charMgr, 0);
    default:
        return false;
    }
}

void InterfaceGameMap::CalLevelResultInfo()
{
    // 1. Cost time in whole seconds.
    const int fps = FramesPerSecond();
    m_costTime = fps > 0 ? static_cast<int>(m_levelFrames / static_cast<uint32_t>(fps)) : 0;

    InterfaceCharacterMgr* charMgr = GetFitCharMgr();
    if (charMgr == nullptr)
        return;

    // 2. Units on the field; 4. hit points of the living (64-bit sums).
    int64_t enemyTotal = 0;
    int64_t enemyKilled = 0;
    int64_t selfDead = 0;
    int64_t enemyHp = 0;
    int64_t enemyHpMax = 0;
    int64_t selfHp = 0;
    int64_t selfHpMax = 0;
    for (const auto& entry : charMgr->GetCharacterMap()) {
        InterfaceBaseCharacter* unit = entry.second;
        if (unit == nullptr)
            continue;
        const int side = unit->GetOriginalSide();
        const bool dead = unit->IsLogicDead();
        if (side == 1 && !unit->IsBuild()) {
            ++enemyTotal;
            if (dead)
                ++enemyKilled;
        } else if (side == 0 && unit->IsBeHero() && dead) {
            ++selfDead;
        }
        if (dead)
            continue;
        if (side == 1) {
            enemyHp = SaturatedAdd(enemyHp, unit->GetHp());
            enemyHpMax = SaturatedAdd(enemyHpMax, unit->GetHpMax());
        } else if (side == 0 && unit->IsBeHero()) {
            selfHp = SaturatedAdd(selfHp, unit->GetHp());
            selfHpMax = SaturatedAdd(selfHpMax, unit->GetHpMax());
        }
    }

    // 3. Units that already left the field dead.
    for (const auto& entry : charMgr->GetDeadHeroRecords()) {
        for (const DeadHeroInfo& dead : entry.second) {
            if (dead.side == 1) {
                ++enemyKilled;
                ++enemyTotal;
            } else if (dead.side == 0 && dead.hero) {
                ++selfDead;
            }
        }
    }

    // 6. Units still to come: every node of a wave per round left; a troop group brings its
    // members.
    for (const auto& entry : m_levelData.npcWaves) {
        const PXNpcWaveData& wave = entry.second;
        if (wave.roundnum <= 0)
            continue;
        int64_t perRound = 0;
        for (const PXNpcWaveDataNode& node : wave.nodes) {
            const NpcConfigData* npc = g_Config.GetNpcData(node.npctype);
            perRound += (npc != nullptr && npc->m_kind == NpcKind::kTroopGroup) ? int64_t(npc->m_members.size()) : 1;
        }
        enemyTotal += perRound * wave.roundnum;
    }

    m_enemyTotal = ClampToInt32(enemyTotal);
    m_enemyKilled = ClampToInt32(enemyKilled);
    m_selfDeadHero = ClampToInt32(selfDead);
    m_enemyHpLeft = HpLeftTenThousandths(enemyHp, enemyHpMax);
    m_selfHpLeft = HpLeftTenThousandths(selfHp, selfHpMax);
    // 5. Own damage.
    m_selfDamage = ClampToInt32(m_statSelfDamage);
}

void InterfaceGameMap::SaveResult()
{
    if (m_resultPath.empty())
        return;
    std::FILE* file = std::fopen(m_resultPath.c_str(), "w+");
    if (file == nullptr) {
        platform::log("GameMap SaveResult: cannot open %s", m_resultPath.c_str());
        return;
    }
    BattleResult result;
    const std::string text = OutputBattleShot(result);
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size())
        platform::log("GameMap SaveResult: cannot write %s", m_resultPath.c_str());
    std::fclose(file);
}
void InterfaceGameMap::MapLayerRedWhite() {}

// ---------------------------------------------------------------- frame counters

void InterfaceGameMap::ResetAllMapFrames()
{
    m_superFrames = 0;
    m_logicFrames = 0;
    m_levelFrames = 0;
}

void InterfaceGameMap::AddMapSuperFrames()
{
    ++m_superFrames;
}

void InterfaceGameMap::AddMapLogicFrames()
{
    ++m_logicFrames;
}

void InterfaceGameMap::AddMapLevelFrames()
{
    ++m_levelFrames;
}

// ---------------------------------------------------------------- nesting counters

void InterfaceGameMap::SetLinkSkillPause(bool pause)
{
    m_linkSkillPause += pause ? 1 : -1;
}

bool InterfaceGameMap::IsLinkSkillPause() const
{
    return m_linkSkillPause > 0;
}

bool InterfaceGameMap::IsEveryoneIdle(bool strict) const
{
    if (!strict && static_cast<int64_t>(m_levelFrames) < GCONST.ALLIDLETIME)
        return true;
    return m_everyoneIdle > 0;
}

// ---------------------------------------------------------------- black screen

void InterfaceGameMap::SetHeiPingFrame(int type, uint32_t frame)
{
    if (type < 1 || type > 3)
        return;
    if (m_heiPingFrame[type] < frame)
        m_heiPingFrame[type] = frame;
    char line[96];
    std::snprintf(line, sizeof line, "GameMap SetHeiPingFrame nType=%d frames=%d\r\n", type,
                  static_cast<int>(frame));
    SaveToFile(line);
}

uint32_t InterfaceGameMap::GetHeiPingFrame(int type) const
{
    if (type < 0 || type > 3)
        return 0;
    return m_heiPingFrame[type];
}

bool InterfaceGameMap::IsEscapeHeiPingFrame() const
{
    if (m_forServerLogic)
        return true;
    const int64_t superFrames = m_superFrames;
    const int64_t logicFrames = m_logicFrames;
    if (static_cast<int64_t>(m_heiPingFrame[kHeiPingLinkSkill]) + GCONST.FORBIDDENAFTERHEIPING >= superFrames)
        return false;
    return static_cast<int64_t>(m_heiPingFrame[kHeiPingUltimate]) + 2 < logicFrames &&
           static_cast<int64_t>(m_heiPingFrame[kHeiPingOther]) + 2 < logicFrames;
}

// ---------------------------------------------------------------- level

int InterfaceGameMap::GetLevelLeftTime() const
{
    if ((m_levelData.failedcondition & LevelEndCondition::kTimeLimit) == 0)
        return 0;
    const int64_t fps = FramesPerSecond();
    if (fps == 0)
        return 0;
    const int64_t limit = static_cast<int64_t>(m_levelData.failtime) * fps;
    const int64_t frames = m_levelFrames;
    if (limit < frames)
        return 0;
    return static_cast<int>((limit - frames) / fps);
}

void InterfaceGameMap::SaveFightAttr(int, int, int, AttrDetail&) {}

bool InterfaceGameMap::IsPVPBattle(int battleType, int copyType)
{
    for (int pvp : BattleType::kPvpTypes)
        if (battleType == pvp)
            return true;
    for (int pvp : CopyType::kPvpTypes)
        if (copyType == pvp)
            return true;
    return false;
}

bool InterfaceGameMap::IsPVPBattle() const
{
    return IsPVPBattle(m_battleType, m_copyType);
}

// ---------------------------------------------------------------- block grid, lanes, camera

void InterfaceGameMap::AddMapBlock(int side, bool isGroupLeader, int column, int row, int delta,
                                   bool attack)
{
    m_blockGrid.AddMapBlock(side, isGroupLeader, column, row, delta, attack);
}

bool InterfaceGameMap::IsBlock(int side, bool isGroupLeader, int column, int row) const
{
    return m_blockGrid.IsBlock(side, isGroupLeader, column, row);
}

bool InterfaceGameMap::IsAttackBlock(int side, bool isGroupLeader, int column, int row) const
{
    return m_blockGrid.IsAttackBlock(side, isGroupLeader, column, row);
}

NPoint InterfaceGameMap::GetBlockPos(int column, int row) const
{
    return MapBlockGrid::GetBlockPos(column, row, GCONST.MAPBLOCKWIDTH, GCONST.MAPBLOCKHEIGHT);
}

const RoadLineNode* InterfaceGameMap::GetNextRoadZone(int side, const NPoint& point) const
{
    return MapLanes(m_mapTmxData.roadLines).GetNextRoadZone(side, point);
}

const RoadLineNode* InterfaceGameMap::GetNextRoadZone(const RoadLineNode* line, int side) const
{
    return MapLanes(m_mapTmxData.roadLines).GetNextRoadZone(line, side);
}

int InterfaceGameMap::GetCloseRoadLine(int side, const NPoint& point) const
{
    return MapLanes(m_mapTmxData.roadLines).GetCloseRoadLine(side, point);
}

NPoint InterfaceGameMap::GetCloseRoadPos(int side, int lane, int x) const
{
    return MapLanes(m_mapTmxData.roadLines).GetCloseRoadPos(side, lane, x);
}

bool InterfaceGameMap::IsInBattelField(int side, int x, bool both)
{
    const InterfaceCamera* camera = GetFitCamera();
    if (camera == nullptr)
        return true;
    return MapCameraGeometry::IsInBattelField(side, x, both, camera->GetValidBattleLeft(),
                                              camera->GetValidBattleRight());
}

int InterfaceGameMap::CalCameraPos(int x) const
{
    return MapCameraGeometry::CalCameraPos(m_mapTmxData.cameraRoute, x);
}

void InterfaceGameMap::InitCamera()
{
    if (!m_mapTmxData.fixCenter)
        return;
    if (InterfaceCamera* camera = GetFitCamera())
        camera->SetCameraFix(true, m_mapTmxData.fixCenterPos.x, m_mapTmxData.fixCenterPos.y);
}

void InterfaceGameMap::ResetAutoID()
{
    if (InterfaceCharacterMgr* charMgr = GetFitCharMgr())
        charMgr->ResetAutoID();
    if (InterfaceMagicSpriteMgr* magicSpriteMgr = GetFitMagicSpriteMgr())
        magicSpriteMgr->ResetAutoID();
}

std::map<int, int>& InterfaceGameMap::GetFormationPos(int side)
{
    return m_formationPos[side == 0 ? 0 : 1];
}

std::map<int, AttrDetail>& InterfaceGameMap::GetFormationProperty(int side)
{
    return m_formationProperty[side == 0 ? 0 : 1];
}

// ---------------------------------------------------------------- waves and unit creation

void InterfaceGameMap::AddDeadUpWave(int wave)
{
    if (wave > 0)
        m_deadNpcWaves.insert(wave);
}

void InterfaceGameMap::AddNextWave(int wave)
{
    if (wave > 0)
        m_deadArmyWaves.insert(wave);
}

void InterfaceGameMap::AddSpecialNpcDead(uint32_t id)
{
    if (m_specialNpcDeadWave.count(id) || m_specialNpcDeadJuQing.count(id) ||
        m_specialNpcDeadTrigger.count(id))
        m_deadSpecialNpcs.insert(id);
}

void InterfaceGameMap::GiveLuckyAnger()
{
    if (m_luckyAngerGiven || static_cast<int64_t>(m_levelFrames) <= GCONST.ADDANGERBYLUCKYTIMING)
        return;
    // Marked first: a level that is not player-versus-player has had its chance too.
    m_luckyAngerGiven = true;
    if (!IsPVPBattle())
        return;
    int side = -1;
    if (IsMoreLucky(0))
        side = 0;
    else if (IsMoreLucky(1))
        side = 1;
    if (side < 0)
        return;
    GiveLuckyAngerToSide(side);
}

void InterfaceGameMap::UpdateHeroBirth()
{
    bool due = false;
    switch (m_levelData.heroborntype) {
    case HeroBirthType::kAfterDelay:
        // The level frame count is multiplied by the frame rate here, not the delay: recorded
        // levels are tuned to this rule, so it stays as it is.
        due = static_cast<int64_t>(m_levelFrames) * FramesPerSecond() >=
              m_levelData.heroborn_delaytime;
        break;
    case HeroBirthType::kAfterNpcWaveDied:
        due = m_deadNpcWaves.count(m_levelData.heroborn_npcdead) != 0;
        break;
    case HeroBirthType::kAfterArmyWaveDied:
        due = m_deadArmyWaves.count(m_levelData.heroborn_armydead) != 0;
        break;
    default:
        // kWithNpcWave and kWithArmyWave follow the waves due in a step.
        break;
    }
    if (due && HasPlayers()) {
        CreatePlayerWave();
        m_heroBorn = true;
    }
}

void InterfaceGameMap::GiveLuckyAngerToSide(int side)
{
    InterfaceCharacterMgr* charMgr = GetFitCharMgr();
    if (charMgr == nullptr)
        return;
    int64_t sumX = 0;
    int64_t sumY = 0;
    int64_t given = 0;
    for (uint32_t id : charMgr->GetHeroListBySide(side)) {
        InterfaceBaseCharacter* hero = charMgr->FindPXCharacterByID(id);
        if (hero == nullptr || hero->IsLogicDead() || hero->GetOriginalSide() != side)
            continue;
        // A gift, not a lucky gain: it is never doubled and draws nothing.
        hero->ChangeAnger(GCONST.ADDANGERBYLUCKY, false);
        charMgr->ChangerBtHeroAnger(side, hero->GetHeroBtnIndex(), true);
        sumX += hero->GetX();
        sumY += hero->GetY();
        ++given;
    }
    if (given == 0)
        return;
    InterfaceMagicSpriteMgr* magicSpriteMgr = GetFitMagicSpriteMgr();
    if (magicSpriteMgr == nullptr)
        return;
    const NPoint centre(static_cast<int32_t>(sumX / given), static_cast<int32_t>(sumY / given));
    magicSpriteMgr->CreateMagic(kLuckyAngerMagic, 0, 0, 0, 0, 0, 0, centre, centre, 0, 0, 0, side);
}

bool InterfaceGameMap::HasPlayers() const
{
    return !m_players.empty();
}

// ---------------------------------------------------------------- statistics

void InterfaceGameMap::AddStatistics_NumSelfDamage(int64_t value)
{
    m_statSelfDamage = SaturatedAdd(m_statSelfDamage, value);
}

void InterfaceGameMap::AddStatistics_HeroDamage(int side, int heroId, int64_t value)
{
    int64_t& total = m_heroDamage[side == 0 ? 0 : 1][heroId];
    total = SaturatedAdd(total, value);
}

// ---------------------------------------------------------------- pools

namespace {

using classcache::MakePool;
using classcache::PoolDebugInfo;

template <typename T>
T* NewFromPool(CClassCache* pool)
{
    return classcache::NewFromPool<T>(pool, "GameMap");
}

template <typename T>
void DeleteToPool(CClassCache* pool, T* element)
{
    // The pool and every element it held went with Clear; there is nothing to give back.
    if (!classcache::DeleteToPool(pool, element))
        platform::log("GameMap pool element returned after the pools were deleted");
}

} // namespace

void InterfaceGameMap::CreatePools()
{
    m_poolCharFightAttribute = MakePool<CharFightAttribute>("CharFightAttribute");
    m_poolMagicRef = MakePool<Magic_Ref_s>("Magic_Ref_s");
    m_poolMagicShow = MakePool<Magic_Show_s>("Magic_Show_s");
}

CharFightAttribute* InterfaceGameMap::NEW_CharFightAttribute()
{
    return NewFromPool<CharFightAttribute>(m_poolCharFightAttribute.get());
}

void InterfaceGameMap::DEL_CharFightAttribute(CharFightAttribute* element)
{
    DeleteToPool(m_poolCharFightAttribute.get(), element);
}

void InterfaceGameMap::CLR_CharFightAttribute()
{
    if (m_poolCharFightAttribute)
        m_poolCharFightAttribute->Clear();
}

void InterfaceGameMap::GetDebugInfo_CharFightAttribute(uint32_t& inUse, uint32_t& peak,
                                                       uint32_t& peakBytes)
{
    PoolDebugInfo(m_poolCharFightAttribute.get(), inUse, peak, peakBytes);
}

Magic_Ref_s* InterfaceGameMap::NEW_Magic_Ref_s()
{
    return NewFromPool<Magic_Ref_s>(m_poolMagicRef.get());
}

void InterfaceGameMap::DEL_Magic_Ref_s(Magic_Ref_s* element)
{
    DeleteToPool(m_poolMagicRef.get(), element);
}

void InterfaceGameMap::CLR_Magic_Ref_s()
{
    if (m_poolMagicRef)
        m_poolMagicRef->Clear();
}

void InterfaceGameMap::GetDebugInfo_Magic_Ref_s(uint32_t& inUse, uint32_t& peak,
                                                uint32_t& peakBytes)
{
    PoolDebugInfo(m_poolMagicRef.get(), inUse, peak, peakBytes);
}

Magic_Show_s* InterfaceGameMap::NEW_Magic_Show_s()
{
    return NewFromPool<Magic_Show_s>(m_poolMagicShow.get());
}

void InterfaceGameMap::DEL_Magic_Show_s(Magic_Show_s* element)
{
    DeleteToPool(m_poolMagicShow.get(), element);
}

void InterfaceGameMap::CLR_Magic_Show_s()
{
    if (m_poolMagicShow)
        m_poolMagicShow->Clear();
}

void InterfaceGameMap::GetDebugInfo_Magic_Show_s(uint32_t& inUse, uint32_t& peak,
                                                 uint32_t& peakBytes)
{
    PoolDebugInfo(m_poolMagicShow.get(), inUse, peak, peakBytes);
}
