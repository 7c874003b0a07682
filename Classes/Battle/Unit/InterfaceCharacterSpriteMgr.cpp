#include "InterfaceCharacterSpriteMgr.h"

InterfaceCharacterSpriteMgr::~InterfaceCharacterSpriteMgr() = default;
