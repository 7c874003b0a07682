#include "InterfaceCharAnimator.h"

InterfaceCharAnimator::~InterfaceCharAnimator() = default;
