#pragma once
// The six alert ranges of "RangeConfig.xml": block offsets around a unit, ALERT1 to ALERT6,
// reached by range index 0 to 5 through ptrAlert.

#include "NPoint.h"

#include <vector>

extern std::vector<NPoint> ALERT1;
extern std::vector<NPoint> ALERT2;
extern std::vector<NPoint> ALERT3;
extern std::vector<NPoint> ALERT4;
extern std::vector<NPoint> ALERT5;
extern std::vector<NPoint> ALERT6;
extern std::vector<NPoint>* const ptrAlert[6];
