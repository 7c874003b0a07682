#pragma once
// One troop wave of a level file's "ArmyWaves" element, kept by the level data under its index.

struct PXArmyWaveData {
    int index = 0;
    int armytype = 0;
    int borncondition = 0;
    // Level frame at which the wave is next due: delaytime x frame rate after loading.
    int nextFrame = 0;
    int intertime = 0; // seconds between rounds
    int zhenxing = 0;
    int roundnum = 0;
    int bornpos = 0;
    int nextindex = 0;
    int bornnpcwave = 0;
    int deathnpcwave = 0;
};
