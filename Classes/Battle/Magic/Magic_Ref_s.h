#pragma once
// One cast of a magic: who cast it at whom, from and to which points, for which skill and side,
// and the counters its shows' hit events share. Taken from the map's "Magic_Ref_s" pool.

#include <cstdint>
#include <list>
#include <map>

#include "CastIdSet.h"
#include "NPoint.h"

struct Magic_Show_s;

struct Magic_Ref_s {
    uint32_t id = 0;
    uint32_t flags = 0;
    uint16_t magicId = 0;
    uint16_t liveShowCount = 0;
    uint16_t magicIdCopy = 0; // the record carries the magic id twice
    uint32_t ownerId = 0;
    uint32_t targetId = 0;
    NPoint targetPoint;
    NPoint startPoint;
    NPoint offset;
    int32_t rotation = 0;
    int32_t side = 0;
    int32_t skillId = 0;
    // Hit events pass the counter's value and then add 1; likewise the repel and float counters.
    int32_t hitCounter = 0;
    bool onSuperHeiPing = false; // on the ultimate skill's black screen
    bool onLinkHeiPing = false;  // on the link skill's black screen
    bool linkFlag = false;
    int32_t finishedShowCount = 0;
    int32_t repelCounter = 0;
    int32_t floatCounter = 0;
    bool releaseSheets = false;
    std::map<uint32_t, int32_t> comboTargets; // target id -> count
    std::list<uint32_t> targetIds;
    std::map<uint32_t, int32_t> clientData; // kept for the client's presentation
    CastIdSet hitTargets;                     // already hit by this cast
    CastIdSet firstHitTargets;                // already given the skill's first-hit buffs
    // Head of the live show list of the manager the cast belongs to (not owned).
    Magic_Show_s** liveList = nullptr;
};
