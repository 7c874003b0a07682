#include "InterfaceBaseMagicSprite.h"

InterfaceBaseMagicSprite::~InterfaceBaseMagicSprite() = default;
