#include "DXSysTime.h"

#include "Director.h"
#include "WallClock.h"

#include <ctime>

int64_t DXSysTime::GetTVSecond()
{
    return platform::WallClock::nowSeconds();
}

uint64_t DXSysTime::GetSysMillisecond()
{
    return uint64_t(platform::WallClock::nowMilliseconds());
}

int DXSysTime::GetDayOfMonth()
{
    std::time_t now = std::time_t(platform::WallClock::nowSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}

uint32_t GetDeviceFrames()
{
    return platform::Director::getInstance().getTotalFrames();
}
