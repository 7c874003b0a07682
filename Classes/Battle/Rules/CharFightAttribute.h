#pragma once
// The damage manager's record of one unit: the attributes it was registered with, the ones every
// formula reads, and the share the present weather adds. Taken from the map's
// "CharFightAttribute" pool.

#include "AttrDetail.h"

struct CharFightAttribute {
    bool weatherApplied = false; // true while `current` contains `weatherDelta`
    AttrDetail weatherDelta;     // what the present weather adds
    AttrDetail base;             // as registered
    AttrDetail current;          // what the formulas read; buffs and the weather change it
};
