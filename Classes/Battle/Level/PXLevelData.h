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

struct PXLevelData {
    bool selfbuild = false;
    bool targetbuild = false;
    int selfbuildID = 0;
    int targetbuildID = 0;
    bool bCustomAI = false;
    std::string strCustomAi;
    int nBossNpcID = 0;

    int heroborntype = 0;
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
