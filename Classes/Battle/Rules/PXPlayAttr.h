#pragma once
// One hero of a side of the battle input: identity, grade and looks, skills, war souls and its
// fight attributes. A plain value, copied whole.

#include "AttrDetail.h"

#include <utility>
#include <vector>

struct PXPlayAttr {
    int _HeroId = 0;
    int _Grade = 0;
    int _Stars = 0;
    int _Level = 0;
    int _HeroIndex = 0; // the hero-button index
    int _Reserved = 0;  // carried and copied, written to no XML attribute
    int _dressId = 0;   // fashion
    int _gemSkill = 0;
    int _wingy = 0;
    std::vector<std::pair<int, int>> _SkillData;   // (skill id, skill level)
    std::vector<std::pair<int, int>> _ZhanHunData; // war souls: (id, level)
    AttrDetail _AttrDetail;

    bool operator==(const PXPlayAttr& o) const
    {
        return _HeroId == o._HeroId && _Grade == o._Grade && _Stars == o._Stars && _Level == o._Level &&
               _HeroIndex == o._HeroIndex && _Reserved == o._Reserved && _dressId == o._dressId &&
               _gemSkill == o._gemSkill && _wingy == o._wingy && _SkillData == o._SkillData &&
               _ZhanHunData == o._ZhanHunData && _AttrDetail == o._AttrDetail;
    }
    bool operator!=(const PXPlayAttr& o) const { return !(*this == o); }
};
