#pragma once
// One active effect (buff or debuff) on one unit, with its level-scaled rules. The buff manager
// owns every record; the rule terms double as the effect's counters (a shield's capacity, a
// revive's uses) and change while the record lives.

#include <cstdint>
#include <vector>

#include "DamageRule.h"
#include "DamagetResult.h"
#include "SkillRecords.h"

struct BuffData {
    uint32_t m_dwStartFrame = 0;      // level frame when added
    int32_t m_nTicks = 0;             // starts and ticks done
    uint32_t m_dwLastTickFrame = 0;   // level frame of the last start or tick
    int32_t m_nEffectId = 0;          // row of the effect table
    int32_t m_nLevel = 0;
    int32_t m_nType = 0;              // effect type 1001-1065
    DamagetResult m_HitResult;        // the hit that carried the effect
    uint32_t m_dwCasterId = 0;        // whose attributes the effect's damage and heals use
    uint32_t m_dwMainTargetId = 0;    // the target of the hit that carried the effect
    int32_t m_nSide = 0;              // the caster's side when cast
    bool m_bPassive = false;          // carried by a passive skill (kind 3)
    int32_t m_nSkillId = 0;
    std::vector<uint32_t> m_vecAttackers; // link participants standing in for the caster
    std::vector<DamageRule> m_vecRules;        // first rule list, level-scaled
    std::vector<DamageRule> m_vecSecondRules;  // second rule list, level-scaled
    std::vector<AttrAddorReduce> m_vecAttrChanges;
    int32_t m_nDuration = 0;          // seconds; 0 ends the record in the next frame

    // Attribute steps the crazy eye (1030) has added during the record's life, so that its end
    // takes away exactly those.
    int32_t m_nCrazyEyeSteps = 0;
    // Set when the record was removed while some walk over the lists was still running; such a
    // record is skipped by every walk and destroyed once the outermost walk has finished.
    bool m_bRemoved = false;
};
