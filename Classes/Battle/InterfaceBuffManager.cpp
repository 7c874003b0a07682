#include "InterfaceBuffManager.h"

InterfaceBuffManager::~InterfaceBuffManager() = default;
