#include "TimeManager.h"

TimeManager g_TimeManager;

TimeManager* TimeManager::GetInstance()
{
    return &g_TimeManager;
}
