#pragma once
// One magic definition of "magicfile.xml": its id, flag word, four integers and its node tree.
// `tree` is an empty node whose first child is the definition's first node; the record owns
// every node below it and frees them with itself.

#include <cstdint>

#include "Magic_Node_s.h"

struct Magic_Root_s {
    Magic_Root_s() = default;
    ~Magic_Root_s();
    Magic_Root_s(const Magic_Root_s&) = delete;
    Magic_Root_s& operator=(const Magic_Root_s&) = delete;

    uint16_t magicId = 0;
    uint32_t attr = 0;
    Magic_Node_s* tree = nullptr; // owned
    int32_t d1 = 0;
    int32_t d2 = 0;
    int32_t d3 = 0;
    int32_t d4 = 0;
};
