#include "AlertRange.h"

std::vector<NPoint> ALERT1;
std::vector<NPoint> ALERT2;
std::vector<NPoint> ALERT3;
std::vector<NPoint> ALERT4;
std::vector<NPoint> ALERT5;
std::vector<NPoint> ALERT6;
std::vector<NPoint>* const ptrAlert[6] = {&ALERT1, &ALERT2, &ALERT3, &ALERT4, &ALERT5, &ALERT6};
