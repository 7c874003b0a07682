#include "DXSysTime.h"

#include "Director.h"

#include <ctime>
#include <sys/time.h>

int64_t DXSysTime::GetTVSecond()
{
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec);
}

uint64_t DXSysTime::GetSysMillisecond()
{
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    return uint64_t(tv.tv_sec) * 1000u + uint64_t(tv.tv_usec) / 1000u;
}

int DXSysTime::GetDayOfMonth()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}

uint32_t GetDeviceFrames()
{
    return platform::Director::getInstance().getTotalFrames();
}
