#pragma once
// One enemy wave of a level file's "Level" element, kept by the level data under its index.
// The map's wave scheduling moves the due frame and counts the rounds down.

#include <vector>

// One unit of a wave: which NPC, in which formation, at which birth position.
struct PXNpcWaveDataNode {
    int npctype = 0;
    int zhenxing = 0;
    int bornpos = 0;
};

struct PXNpcWaveData {
    int index = 0;
    // Level frame at which the wave is next due: delaytime x frame rate after loading.
    int nextFrame = 0;
    int intertime = 0; // seconds between rounds
    int roundnum = 0;  // rounds left; 0 in the file means 1
    std::vector<PXNpcWaveDataNode> nodes;
    std::vector<int> nextindex; // follow-up waves
    int borncharacter = 0;
    int deathcharacter = 0;
    int deatharmywave = 0;
    int bornarmywave = 0;
    int deathdrop = 0;
};
