#include "AttackRangeData.h"

#include "SkillRecords.h"

AttackRangeData AttackRangeData::FromSkill(const SkillBase& skill) {
    return {skill.m_rangeKind, skill.m_rangeFirstCopy, skill.m_rangeSize, skill.m_rangeWidth,
            skill.m_rangeHeight};
}

AttackRangeData AttackRangeData::FromEffect(const EffectBase& effect) {
    return {effect.m_searchMode, effect.m_rangeFirstCopy, effect.m_searchRadius, effect.m_searchWidth,
            effect.m_searchHeight};
}
