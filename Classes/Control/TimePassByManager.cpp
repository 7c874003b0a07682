#include "TimePassByManager.h"

TimePassByManager g_TimePassByManager;

TimePassByManager* TimePassByManager::GetInstance()
{
    return &g_TimePassByManager;
}
