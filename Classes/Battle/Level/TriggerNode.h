#pragma once
// A trigger area of a battle map as block cells (column, row), its four corners in this order.

#include "NPoint.h"

struct TriggerNode {
    NPoint leftBottom{};
    NPoint rightBottom{};
    NPoint leftTop{};
    NPoint rightTop{};
};
