#include "InterfaceMagicSpriteMgr.h"

InterfaceMagicSpriteMgr::~InterfaceMagicSpriteMgr() = default;

Magic_Show_s* InterfaceMagicSpriteMgr::CreateMagic(int, uint32_t, int, uint32_t, uint32_t, int, int,
                                                   const NPoint&, const NPoint&, int, int, int, int)
{
    return nullptr;
}

Magic_Show_s* InterfaceMagicSpriteMgr::FindMagicByCreatedID(int)
{
    return nullptr;
}
