#include "Magic_Show_s.h"

#include "InterfaceBaseMagicSprite.h"

Magic_Show_s::~Magic_Show_s()
{
    delete visual;
}
