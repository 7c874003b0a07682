#pragma once
// One side's part of the battle input: its heroes in input order and its troop attributes by
// troop type.

#include "AttrDetail.h"
#include "PXPlayAttr.h"

#include <cstdint>
#include <map>
#include <vector>

struct PXPlayerData {
    bool bCreated = false;
    int nSide = 0; // 0 or 1
    std::vector<PXPlayAttr> vHero;
    std::map<uint8_t, AttrDetail> mapArmyAttr; // troop type -> attributes
    int nFormationId = 0; // from the replay message; not in the XML form

    bool operator==(const PXPlayerData& o) const
    {
        return bCreated == o.bCreated && nSide == o.nSide && vHero == o.vHero && mapArmyAttr == o.mapArmyAttr &&
               nFormationId == o.nFormationId;
    }
    bool operator!=(const PXPlayerData& o) const { return !(*this == o); }
};
