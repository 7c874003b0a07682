#include "BuffMagicTable.h"

std::map<int32_t, BUFFMAGICNODE>& BuffMagicTable::Get()
{
    static std::map<int32_t, BUFFMAGICNODE> s_table;
    return s_table;
}
