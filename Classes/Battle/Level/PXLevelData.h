#pragma once
// What a level file says happens in a battle: base buildings, end conditions, hero entry, NPC
// and troop waves, triggers and inherited heroes. Filled by PXLevelReader, kept by the battle
// map for the level. Fields carry the names of the level file's attributes.

#include "PXArmyWaveData.h"
#include "PXNpcWaveData.h"
#include "PXTriggerData.h"

#include <map>
#include <string>
#include <vector>

// The end condition bits of a level's successcondition and failedcondition. The end code of a
// met condition is its bit.
namespace LevelEndCondition {
// Success.
constexpr int kEnemyBaseDestroyed = 0x1;
constexpr int kBossKilled = 0x2;          // successboss
constexpr int kSurvivedTime = 0x4;        // successtime
constexpr int kEnemyHeroesDead = 0x8;
constexpr int kEnemyUnitsDead = 0x100;
constexpr int kTargetLifeBelow = 0x200;   // successTargetLife_ID, successTargetLife_Percent
// Failure.
constexpr int kOwnBaseDestroyed = 0x10;
constexpr int kOwnHeroKilled = 0x20;      // failhero
constexpr int kTimeLimit = 0x40;          // failtime
constexpr int kOwnHeroesDead = 0x80;

constexpr bool IsSuccess(int code)
{
    return code == kEnemyBaseDestroyed || code == kBossKilled || code == kSurvivedTime ||
           code == kEnemyHeroesDead || code == kEnemyUnitsDead || code == kTargetLifeBelow;
}
} // namespace LevelEndCondition

// When a level's heroes enter (heroborntype).
namespace HeroBirthType {
constexpr int kAfterDelay = 0;        // heroborn_delaytime
constexpr int kAfterNpcWaveDied = 1;  // heroborn_npcdead
constexpr int kWithNpcWave = 2;       // heroborn_npcborn, decided with the waves due in a step
constexpr int kAfterArmyWaveDied = 3; // heroborn_armydead
constexpr int kWithArmyWave = 4;      // heroborn_armyborn, decided with the waves due in a step
} // namespace HeroBirthType

struct PXLevelData {
    bool selfbuild = false;
    bool targetbuild = false;
    int selfbuildID = 0;
    int targetbuildID = 0;
    bool bCustomAI = false;
    std::string strCustomAi;
    int nBossNpcID = 0;

    int heroborntype = 0; // a HeroBirthType
    int heroborn_delaytime = 0;
    int heroborn_npcdead = 0;
    int heroborn_npcborn = 0;
    int heroborn_armydead = 0;
    int heroborn_armyborn = 0;

    std::vector<int> inherit; // inherited hero ids

    std::map<int, PXArmyWaveData> armyWaves;
    std::map<int, PXNpcWaveData> npcWaves;
    std::map<int, PXTriggerData> triggers; // keyed by position in the file

    int failedcondition = 0; // condition bits
    int failtime = 0;        // seconds
    int failhero = 0;
    int successcondition = 0; // condition bits
    int successboss = 0;
    int successtime = 0; // seconds
    int successTargetLife_ID = 0;
    int successTargetLife_Percent = 0;
};
