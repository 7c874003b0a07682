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
    int32_t m_angerRecoverBase = 0; // value 28: anger recovered every third level frame, tenths
    int32_t m_birthMagic = 0;       // value 29: magic shown when the unit enters (hidden meanwhile)
    int32_t m_comboSpeeds[5] = {};  // five ints: combo speeds in ten-thousandths

    bool IsMelee() const { return m_meleeFlag == 1; }
};

struct CharBase : BaseConfigData {
    int32_t m_positionClass = 0;    // hero value 1: 1 or less front row, above 1 back row
    int32_t m_orderValue = 0;       // hero value 2: larger goes first among heroes of a class
    int32_t m_birthFrames = 0;      // hero value 3: frames hidden while the birth magic plays
    bool m_heroFlag = false;        // the hero has a burst cut-in
};

// NPC kinds: 1 and 2 rank-and-file soldiers, 3 to 5 hero-like units, 6 building, 7 a troop
// group (a leader and the members of its member list).
namespace NpcKind {
constexpr int32_t kBuilding = 6;
constexpr int32_t kTroopGroup = 7;
} // namespace NpcKind

struct NpcConfigData : BaseConfigData {
    virtual ~NpcConfigData() {}

    int32_t m_linkHeroId = 0;       // NPC value 1: hero id for link skills
    std::string m_treeName;         // NPC text: the behaviour tree it fights with
    int32_t m_kind = 0;
    int32_t m_castleAttrId = 0;     // NPC value 2: person base-attribute row of castle levels
    BaseAttrDetail m_attr;
    int32_t m_fightPower = 0;       // NPC value 3
    int32_t m_deathAction = 0;      // NPC value 4: above 0 the unit plays a death animation
    int32_t m_level = 0;            // NPC value 5
    int32_t m_birthFrames = 0;      // NPC value 6: frames hidden while the birth magic plays
    int32_t m_npcValue7 = 0;
    int32_t m_npcValue8 = 0;
    std::vector<int32_t> m_members; // NPC list: the NPC ids of a troop group's members
    int32_t m_bornView = 0;         // NPC value 9: above 0 the birth is shown
    int32_t m_hpBarKind = 0;        // NPC value 10
    std::vector<std::pair<int32_t, int32_t>> m_memberOffsets; // NPC pairs: member offsets (x, y)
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
