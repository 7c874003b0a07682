#include "AttackRangeData.h"

#include "SkillRecords.h"

AttackRangeData AttackRangeData::FromSkill(const SkillBase& skill) {
    AttackRangeData range;
    range.kind = skill.m_rangeKind;
    range.extra = skill.m_rangeFirstCopy;
    range.halfSize = skill.m_rangeSize;
    range.halfWidth = skill.m_rangeWidth;
    range.halfHeight = skill.m_rangeHeight;
    return range;
}

AttackRangeData AttackRangeData::FromEffect(const EffectBase& effect) {
    AttackRangeData range;
    range.kind = effect.m_searchMode;
    range.extra = effect.m_rangeFirstCopy;
    range.halfSize = effect.m_searchRadius;
    range.halfWidth = effect.m_searchWidth;
    range.halfHeight = effect.m_searchHeight;
    return range;
}
