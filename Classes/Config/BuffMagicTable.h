#pragma once
// The effect-to-magic table: for every effect id, the magic shown while the effect holds on a
// unit. The effect-table reader rebuilds it; the buff manager's static m_mapBuffMagic wraps it.
// Written only by a table read on the main thread, never while a battle runs.

#include <cstdint>
#include <map>

struct BUFFMAGICNODE {
    int32_t m_magicId = 0;     // effect value 11
    int32_t m_loopMagicId = 0; // effect value 20
};

class BuffMagicTable {
public:
    static std::map<int32_t, BUFFMAGICNODE>& Get();
};
