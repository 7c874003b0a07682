#include "SNewAction.h"

SNewAction::~SNewAction() = default;
