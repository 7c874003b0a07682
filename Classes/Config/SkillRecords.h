#pragma once
// Records of the skill, effect, link-skill, war-soul and person-buff tables. Members follow
// the record order; a member named by its role notes the numbered value it holds in the table.

#include "DamageRule.h"
#include "UnitRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// A pair of numbers of a skill's float or repel list.
struct FloatData {
    int32_t m_first = 0;  // float height or repel distance
    int32_t m_second = 0; // frames
};

// A frame event of a skill's attack animation: "frame-value-name".
struct EventAttrData {
    int32_t m_frame = 0;
    int32_t m_value = 0;
    std::string m_name;
};

// Skill kinds (skill value 1) the battle tests.
namespace SkillKind {
constexpr int32_t kHeal = 2;
constexpr int32_t kPassive = 3;     // never range-tested, reaches hidden units
constexpr int32_t kAnywhere = 6;    // reaches units outside the battle field; soul skills
} // namespace SkillKind

// Target rules of skill and effect rows: where the candidates come from. kAtCentre rules make a
// skill aim at the centre of its targets instead of at the units.
namespace SkillTargetRule {
constexpr int32_t kGivenUnit = 0;
constexpr int32_t kCaster = 1;
constexpr int32_t kAlliedHeroes = 2;
constexpr int32_t kOtherAlliedHeroes = 3;  // but the caster
constexpr int32_t kEnemies = 4;
constexpr int32_t kEnemiesAhead = 6;       // from one block behind the caster on
constexpr int32_t kEnemiesAheadAtCentre = 10;
constexpr int32_t kEnemiesAtCentre = 12;
constexpr int32_t kAlliedHeroesAtCentre = 13;

constexpr bool IsAtCentre(int32_t rule)
{
    return rule == kEnemiesAheadAtCentre || rule == kEnemiesAtCentre || rule == kAlliedHeroesAtCentre;
}
} // namespace SkillTargetRule

// Detail rules of skill and effect rows: the filter a candidate must pass, and the choice that
// cuts a longer list down to the row's count.
namespace SkillDetailRule {
constexpr int32_t kJobFirst = 1;        // 1 to 3: heroes of that job
constexpr int32_t kJobLast = 3;
constexpr int32_t kGenderFirst = 4;     // 4, 5: heroes of gender 1, 2
constexpr int32_t kGenderLast = 5;
constexpr int32_t kMeleeHeroes = 6;
constexpr int32_t kRangedHeroes = 7;
constexpr int32_t kCampFirst = 8;       // 8 to 11: heroes of camp 1 to 4
constexpr int32_t kCampLast = 11;
constexpr int32_t kMostFight = 12;      // 12 to 15 filter nothing, they only choose
constexpr int32_t kLeastFight = 13;
constexpr int32_t kMostLife = 14;
constexpr int32_t kLeastLife = 15;
constexpr int32_t kNearestHeroes = 16;  // 16 to 20: heroes only
constexpr int32_t kLowestLifeShareHeroes = 17;
constexpr int32_t kFarthestHeroes = 18;
constexpr int32_t kHighestLifeShareHeroes = 19;
constexpr int32_t kHeroesFirst = 20;    // heroes, then others, each cut at random
constexpr int32_t kKeepAll = 22;        // never cut to the count
constexpr int32_t kNearestUnits = 23;
constexpr int32_t kFarthestUnits = 24;
constexpr int32_t kNearestNonHeroes = 25;
constexpr int32_t kFarthestNonHeroes = 26;
} // namespace SkillDetailRule

struct SkillBase {
    int32_t m_id = 0;
    int32_t m_kind = 0;            // skill value 1: a SkillKind
    int32_t m_targetRule = 0;      // skill value 2: a SkillTargetRule
    int32_t m_detailRule = 0;      // skill value 3: a SkillDetailRule
    int32_t m_targetCount = 0;     // skill value 4
    int32_t m_rangeKind = 0;       // range count: 1 square of size, 2 width and height
    int32_t m_rangeSize = 0;       // range first, copy 1
    int32_t m_rangeWidth = 0;      // range first, copy 2
    int32_t m_rangeFirstCopy = 0;  // range first, copy 3
    int32_t m_rangeHeight = 0;     // range second
    int32_t m_cooldown = 0;        // skill value 5, in frames
    DamageRule m_baseRule;         // first rule
    std::vector<DamageRule> m_ruleList;
    DamageRule m_levelRule;        // second rule: added once per skill level
    std::vector<int32_t> m_effectList; // skill list: effect ids the skill carries
    int32_t m_startMagic = 0;      // skill value 6
    int32_t m_effectMagic = 0;     // skill value 7
    int32_t m_hitMagic = 0;        // skill value 8
    int32_t m_keepTargets = 0;     // skill value 9: above 0 later hits reuse the first targets
    int32_t m_heiPingFrames = 0;   // skill value 10: black-screen length
    int32_t m_slowdownFrames = 0;  // skill value 11
    std::vector<FloatData> m_floatList; // first pair list: (height, frames)
    std::vector<FloatData> m_repelList; // second pair list: (distance, frames)
    int32_t m_blinkSide = 0;       // skill value 12
    int32_t m_blinkOffset = 0;     // skill value 13
    int32_t m_blinkFrames = 0;     // skill value 14
    int32_t m_returnFrames = 0;    // skill value 15
    std::vector<EventAttrData> m_events;
    int32_t m_linkMagic = 0;       // skill value 16
    int32_t m_noFallback = 0;      // skill value 17: target fallback only when 0
};

struct AttrAddorReduce {
    int32_t m_attrType = 0;
    bool m_add = false; // true when the flag was 1
};

// Effect kinds (effect value 1).
namespace EffectKind {
constexpr int32_t kBuff = 1;
constexpr int32_t kDebuff = 2;
} // namespace EffectKind

// Apply modes (effect value 2).
namespace EffectApplyMode {
constexpr int32_t kAtOnce = 1;       // starts once, keeps no record
constexpr int32_t kAddAndStart = 2;
constexpr int32_t kAdd = 3;          // first tick one period later
} // namespace EffectApplyMode

// Target scopes of a revive (effect value 3).
namespace EffectScope {
constexpr int32_t kHolder = 1;
constexpr int32_t kAnyone = 2;
constexpr int32_t kOthers = 3;
} // namespace EffectScope

// Trigger kinds (effect value 5): an effect acts only for callers that pass its kind.
namespace EffectTrigger {
constexpr int32_t kWithTargetDamage = 0;
constexpr int32_t kAfterHits = 1;
constexpr int32_t kActionStart = 2;
constexpr int32_t kFirstHit = 3;
constexpr int32_t kPassive = 4;      // passive skills, halos, souls, gems and wings
} // namespace EffectTrigger

// Effect types (effect value 4) that have an action of their own or a side effect on the unit;
// the others act only through their status colour.
namespace EffectType {
constexpr int32_t kDotA = 1001;            // periodic damage shown as hurt kind 312
constexpr int32_t kDotB = 1002;            // 322
constexpr int32_t kDotC = 1003;            // 324
constexpr int32_t kDotHit = 1004;          // periodic damage shown as a plain hit
constexpr int32_t kArea = 1005;            // area damage around the holder
constexpr int32_t kDotHit2 = 1006;
constexpr int32_t kThresholdHit = 1007;    // damage while the holder is below a share
constexpr int32_t kExecute = 1008;         // death below a share
constexpr int32_t kHeal = 1009;
constexpr int32_t kStunA = 1010;
constexpr int32_t kStunB = 1011;
constexpr int32_t kSilence = 1012;
constexpr int32_t kNoUltimate = 1013;
constexpr int32_t kChaos = 1014;
constexpr int32_t kFear = 1015;
constexpr int32_t kSideChange = 1016;
constexpr int32_t kAngerUp = 1020;
constexpr int32_t kAngerDown = 1021;
constexpr int32_t kShield = 1022;
constexpr int32_t kReduceShield = 1023;
constexpr int32_t kHealByMaximum = 1024;
constexpr int32_t kSharedHeal = 1025;
constexpr int32_t kBurstShield = 1027;     // a shield that bursts at its end
constexpr int32_t kReturnDamage = 1028;
constexpr int32_t kReCalSelf = 1029;       // more damage by the attacker's lost share
constexpr int32_t kCrazyEye = 1030;        // attributes by the holder's lost share
constexpr int32_t kReCalTarget = 1031;     // more damage by the target's lost share
constexpr int32_t kTransfer = 1032;
constexpr int32_t kConvert = 1033;         // one attribute converted into another
constexpr int32_t kReturnLife = 1034;
constexpr int32_t kTaunt = 1035;
constexpr int32_t kDispel = 1036;
constexpr int32_t kDurations = 1040;
constexpr int32_t kStunC = 1041;
constexpr int32_t kDotHit3 = 1042;
constexpr int32_t kHealCaster = 1043;
constexpr int32_t kBuffRate = 1050;
constexpr int32_t kAngerBonus = 1051;
constexpr int32_t kLeachAnger = 1060;      // anger at each action start
constexpr int32_t kAngerOnHited = 1061;
constexpr int32_t kAngerOnDead = 1062;
constexpr int32_t kRaiseMaxHp = 1063;
constexpr int32_t kSoulCombo = 1064;
constexpr int32_t kEveryDead = 1065;       // anger whenever a unit dies

constexpr bool IsStun(int32_t type) { return type == kStunA || type == kStunB || type == kStunC; }
} // namespace EffectType

struct EffectBase {
    int32_t m_id = 0;
    int32_t m_kind = 0;            // effect value 1: 1 buff, 2 debuff
    int32_t m_applyMode = 0;       // effect value 2: 1 at once, 2 add and start, 3 add
    int32_t m_targetScope = 0;     // effect value 3: 1 holder, 2 anyone, 3 others
    int32_t m_effectType = 0;      // effect value 4
    int32_t m_triggerKind = 0;     // effect value 5
    int32_t m_searchMode = 0;      // range count
    int32_t m_searchRadius = 0;    // range first, copy 1
    int32_t m_searchWidth = 0;     // range first, copy 2
    int32_t m_rangeFirstCopy = 0;  // range first, copy 3
    int32_t m_searchHeight = 0;    // range second
    int32_t m_targetRule = 0;      // effect value 6
    int32_t m_detailRule = 0;      // effect value 7
    int32_t m_targetCount = 0;     // effect value 8
    int32_t m_baseChance = 0;      // effect value 9, ten-thousandths
    int32_t m_levelChance = 0;     // effect value 10, ten-thousandths per level
    int32_t m_magic = 0;           // effect value 11: magic shown while the effect holds
    std::vector<AttrAddorReduce> m_attrChanges;
    std::vector<DamageRule> m_rules;
    std::vector<DamageRule> m_levelRules;
    std::vector<DamageRule> m_secondRules;
    std::vector<DamageRule> m_secondLevelRules;
    int32_t m_baseDuration = 0;    // effect value 12, seconds
    int32_t m_levelDuration = 0;   // effect value 13, seconds per level
    int32_t m_tickCount = 0;       // effect value 14
    int32_t m_haloCapacity = 0;    // effect value 15
    int32_t m_exclusionGroup = 0;  // effect value 16
    int32_t m_priority = 0;        // effect value 17
    int32_t m_firstKindValue = 0;
    int32_t m_secondKindValue = 0;
    bool m_replaceSameCaster = false; // flag 1
    bool m_replaceSameType = false;   // flag 2
    int32_t m_noFallback = 0;      // effect value 18
    int32_t m_value19 = 0;
    bool m_flag3 = false;
    int32_t m_loopMagic = 0;       // effect value 20
    int32_t m_value21 = 0;
    int32_t m_value22 = 0;
};

struct LianXieNode {
    // Rule kinds (link value 1).
    static constexpr int32_t kHeroSet = 1; // the members are hero ids, every one of whom takes part
    static constexpr int32_t kTrait = 2;   // the members are one trait condition
    // Trait kinds of a trait condition, each with the hero column it reads.
    static constexpr int32_t kTraitJob = 1;        // value 5
    static constexpr int32_t kTraitGender = 2;     // value 4
    static constexpr int32_t kTraitAttackType = 3; // unit flag: 1 melee, 2 any other
    static constexpr int32_t kTraitCamp = 4;       // value 6
    static constexpr int32_t kTraitKinds[] = {kTraitJob, kTraitGender, kTraitAttackType, kTraitCamp};

    int32_t m_id = 0;
    std::vector<int32_t> m_members; // hero ids, or one trait condition
    int32_t m_kind = 0;             // link value 1: 1 named heroes (sorted), 2 a trait condition
    int32_t m_countThreshold = 0;   // link value 2
    int32_t m_skillId = 0;          // link value 3
    int32_t m_energyCost = 0;       // link value 4
    int32_t m_linkValue5 = 0;
    int32_t m_linkValue6 = 0;
    int32_t m_group = 0;            // trait group: rows of kind 2 with the same text share it

    // A trait rule's condition is exactly two members: the trait kind, then the value it asks
    // for. A trait rule of any other length has no condition and is met by nobody.
    bool HasTraitCondition() const { return m_kind == kTrait && m_members.size() == 2; }
    int32_t TraitKind() const { return HasTraitCondition() ? m_members[0] : 0; }
    int32_t TraitValue() const { return HasTraitCondition() ? m_members[1] : 0; }

    // The hero's value of a trait kind; false for a kind that names no column.
    static bool HeroTrait(const BaseConfigData& hero, int32_t traitKind, int32_t& value)
    {
        switch (traitKind) {
        case kTraitJob:
            value = hero.m_job;
            return true;
        case kTraitGender:
            value = hero.m_gender;
            return true;
        case kTraitAttackType:
            value = hero.IsMelee() ? 1 : 2;
            return true;
        case kTraitCamp:
            value = hero.m_camp;
            return true;
        default:
            return false;
        }
    }
    // The hero meets this rule's trait condition.
    bool IsTraitMetBy(const BaseConfigData& hero) const
    {
        int32_t value = 0;
        return HasTraitCondition() && HeroTrait(hero, TraitKind(), value) && value == TraitValue();
    }
};

struct PersonBattelBuff {
    int32_t m_id = 0;
    int32_t m_values[5] = {};
};

struct ZhanHunData {
    int32_t m_a = 0;
    int32_t m_b = 0;
    std::vector<DamageRule> m_rules;
    int32_t m_value = 0;
};
