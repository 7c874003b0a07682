#pragma once
// Records of the unit tables: heroes ("dbc/wujiangbase.dbc"), NPCs ("dbc/npc.dbc"), army
// troops ("dbc/armylevelup.dbc") and army sizes ("dbc/xiaobinglevel.dbc"). Members follow the
// record order; a member named by its role notes the numbered value it holds in the table.

#include "BaseAttrDetail.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The common leading part of the hero, NPC and army records.
struct BaseConfigData {
    int32_t m_id = 0;
    std::string m_modelName;        // model and resource name; "liangche" is the supply cart
    int32_t m_attackSkill = 0;      // skill of attack action 5
    int32_t m_gender = 0;           // value 4
    int32_t m_job = 0;              // value 5
    int32_t m_camp = 0;             // value 6
    int32_t m_meleeFlag = 1;        // unit flag: the unit is melee when this is 1
    int32_t m_searchMode = 0;       // range count: 1 radius, 2 width and height
    int32_t m_searchRadius = 0;     // range first, copy 1
    int32_t m_searchWidth = 0;      // range first, copy 2
    int32_t m_rangeFirstCopy = 0;   // range first, copy 3
    int32_t m_searchHeight = 0;     // range second
    int32_t m_alertRange = 0;       // value 13: alert range index 0-5
    int32_t m_value14 = 0;
    int32_t m_attackRate = 0;       // value 15: attacks per ten seconds
    int32_t m_moveSpeed = 0;        // value 16: divided by CURRENTFRAMEPERSECOND for the unit
    int32_t m_attackShow = 0;
    int32_t m_hitShow = 0;
    std::string m_secondName;
    int32_t m_speakSound = 0;       // value 20: skill speech sound
    int32_t m_maxCombo = 0;         // value 21: maximum combo count
    int32_t m_comboSkill = 0;       // skill slot 22
    int32_t m_effectSkill = 0;      // skill slot 23: the ultimate, attack action 11
    int32_t m_tuPoSkill = 0;        // skill slot 24: breakthrough skill
    int32_t m_jiNeng2Skill = 0;     // skill slot 25
    int32_t m_jiNeng5Skill = 0;     // skill slot 26
    uint32_t m_antiBuffFlags = 0;   // state bits
    int32_t m_value28 = 0;          // value 28: anger recovery base (tenths of anger per recovery)
    int32_t m_value29 = 0;
    int32_t m_comboSpeeds[5] = {};  // five ints: combo speeds in ten-thousandths

    bool IsMelee() const { return m_meleeFlag == 1; }
    int32_t GetAngerRecoverBase() const { return m_value28; }
};

struct CharBase : BaseConfigData {
    int32_t m_heroValue1 = 0;
    int32_t m_heroValue2 = 0;
    int32_t m_heroValue3 = 0;
    bool m_heroFlag = false;
};

// NPC kinds: 1 and 2 rank-and-file soldiers, 3 to 5 hero-like units, 6 building.
struct NpcConfigData : BaseConfigData {
    virtual ~NpcConfigData() {}

    int32_t m_linkHeroId = 0;       // NPC value 1: hero id for link skills
    std::string m_npcText;
    int32_t m_kind = 0;
    int32_t m_npcValue2 = 0;
    BaseAttrDetail m_attr;
    int32_t m_npcValue3 = 0;
    int32_t m_npcValue4 = 0;
    int32_t m_npcValue5 = 0;
    int32_t m_npcValue6 = 0;
    int32_t m_npcValue7 = 0;
    int32_t m_npcValue8 = 0;
    std::vector<int32_t> m_npcList;
    int32_t m_bornView = 0;         // NPC value 9: above 0 the birth is shown
    int32_t m_hpBarKind = 0;        // NPC value 10
    std::vector<std::pair<int32_t, int32_t>> m_npcPairs;
    int32_t m_npcValue11 = 0;
};

struct ArmyConfigData : BaseConfigData {
    virtual ~ArmyConfigData() {}

    int32_t m_armyType = 0;
    int32_t m_armyLevel = 0;
    int32_t m_armyValue = 0;
};

struct ArmyLevelData {
    int32_t m_a = 0;
    int32_t m_b = 0;
    int32_t m_count = 0; // soldiers created
};
