#pragma once
// The fields of a battle map, grouped by role: the per-battle state two runs of one battle must
// agree on, and what only the presentation uses. The map holds them as its protected base, so a
// derived map (and a test's fake map) reaches them through this one type.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AttrDetail.h"
#include "BattleLuck.h"
#include "BattleRandom.h"
#include "MapBlockGrid.h"
#include "NPoint.h"
#include "PXLevelData.h"
#include "PXMapTmxData.h"
#include "PXPlayerData.h"

struct GameMapState {
    // ======== Per-battle state: everything two runs of the same battle must agree on. ========

    // Block grid: eight occupancy counters per cell; the level start zeroes it.
    MapBlockGrid m_blockGrid;

    // Level identity (battle type 0 = not in a level).
    int m_battleType = 0;
    int m_copyId = 0;
    int m_copyType = 0;
    int m_chapter = 0;
    int m_level = 0;
    std::string m_mapName;
    std::string m_secondName;
    int m_playerLevel = 0;
    int m_castleNumber = 0;
    int m_castleParameter = 0;

    // Mentor ("MingShi") data, weather, auto fight, battle speed.
    int m_mingShiLevel = 0;
    int m_mingShiId = 0;
    int m_mingShiTimes = 0;
    int m_weatherId = 0;
    bool m_autoFight = false;
    int m_speed = 1;

    // Frame counters.
    uint32_t m_superFrames = 0;
    uint32_t m_logicFrames = 0;
    uint32_t m_levelFrames = 0;

    // Nesting counters (a pause holds while its counter is above 0).
    int32_t m_levelPause = 0;
    int32_t m_linkSkillPause = 0;
    int32_t m_everyoneIdle = 0;

    // Black-screen end frames by type; slot 0 is never set.
    uint32_t m_heiPingFrame[4] = {0, 0, 0, 0};

    // Level phases.
    bool m_levelStart = false;
    bool m_buildCreated = false;
    bool m_heroBorn = false;
    bool m_luckyAngerGiven = false;
    bool m_logicLevelEnd = false;
    bool m_levelEnd = false;

    // Result figures (reset by ClearMap).
    int m_result = 0;
    int m_costTime = 0;
    int m_selfDeadHero = 0;
    int m_enemyHpLeft = 0;
    int m_enemyKilled = 0;
    int m_selfDamage = 0;
    int m_selfHpLeft = 0;
    int m_enemyTotal = 0;
    int m_endCode = 0;

    // Statistics kept for scripts and the result. Damage sums are 64-bit: one long fight of
    // 64-bit hits overflows 32 bits.
    int m_statKillHero = 0;
    int m_statKillCreep = 0;
    int64_t m_statSelfDamage = 0;
    std::map<int, int64_t> m_heroDamage[2]; // side 0, side 1: hero id -> damage dealt

    // Wave and trigger bookkeeping (cleared by ClearMap).
    std::set<int> m_deadNpcWaves;
    std::set<int> m_deadArmyWaves;
    std::map<int, std::vector<int>> m_npcWaveFollowUps;
    std::map<int, int> m_npcWaveDeathArmyWave;
    std::map<int, int> m_npcWaveDeathCharacter;
    std::map<int, int> m_armyWaveNext;
    std::map<int, int> m_armyWaveDeathNpcWave;
    std::set<uint32_t> m_deadSpecialNpcs;
    std::map<uint32_t, int> m_specialNpcDeadWave;
    std::map<uint32_t, int> m_specialNpcDeadJuQing;
    std::map<uint32_t, int> m_specialNpcDeadTrigger;
    std::map<uint32_t, int> m_inheritHp;
    int m_armyCreated[2] = {0, 0};

    // The battle input: the players of both sides, formation positions and formation attributes
    // by side (hero id -> position, hero id -> attributes).
    std::vector<PXPlayerData> m_players;
    std::map<int, int> m_formationPos[2];
    std::map<int, AttrDetail> m_formationProperty[2];

    // Battle-wide buffs, the copy's own buff, the "QianLi" potential buff, the special boss.
    std::vector<int> m_battleBuffs;
    int m_copyBuffId = 0;
    int m_qianLiBuffType = 0;
    int m_qianLiBuffValue = 0;
    int m_specialBossHeroId = 0;
    int64_t m_specialBossHpMax = 0;
    int64_t m_specialBossHp = 0;

    // Luck of both sides, the random stream and the seed text it is seeded from at level start.
    BattleLuck m_luck;
    BattleRandom m_random;
    std::string m_randomSeedText;

    // The current level's data and map data.
    PXLevelData m_levelData;
    PXMapTmxData m_mapTmxData;

    // Registered script data.
    std::vector<std::pair<std::string, std::string>> m_registerData;

    // Set by scripts (see IsForServerLogic); where the battle shot is written.
    bool m_forServerLogic = false;
    std::string m_resultPath;

    // ======== Presentation only: the headless map leaves these at their defaults. ========

    // Animation frame offset the headless step resets to 0 each step.
    int m_animFrameOffset = 0;
    int m_slowSpeed = 0;
    // View origin in map pixels (see GetWndPos).
    NPoint m_wndPos;
};
