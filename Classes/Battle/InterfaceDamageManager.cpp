#include "InterfaceDamageManager.h"

InterfaceDamageManager::~InterfaceDamageManager() = default;

void InterfaceDamageManager::ChangerWeather(int) {}
