#include "InterfaceCharAnimator.h"

InterfaceCharAnimator::~InterfaceCharAnimator() = default;

// The frame events of an action join the animator with its event table; until then no event is
// ever queued, so there is nothing to drop.
void InterfaceCharAnimator::clearEventData() {}
