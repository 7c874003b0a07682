#pragma once
// The outcome of one hit or heal: the amount, its hurt kind (200 a plain hit, 207 a heal, ...),
// whether it killed and whether it healed.

#include <cstdint>

struct DamagetResult {
    int32_t value = 0;
    int32_t code = 200;
    bool killed = false;
    bool isCure = false;
};
