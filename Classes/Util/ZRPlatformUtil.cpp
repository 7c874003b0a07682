#include "ZRPlatformUtil.h"

#include "Application.h"
#include "Log.h"

#include <strings.h>

ZRPlatformUtil g_ZRPlatformUtil;

ZRPlatformUtil* ZRPlatformUtil::GetInstance()
{
    return &g_ZRPlatformUtil;
}

bool ZRPlatformUtil::IsDownloadAddress(const std::string& address)
{
    return ::strncasecmp(address.c_str(), "http://", 7) == 0 || ::strncasecmp(address.c_str(), "https://", 8) == 0;
}

void ZRPlatformUtil::GoToDownloadNew(const std::string& address)
{
    if (!IsDownloadAddress(address)) {
        platform::log("ZRPlatformUtil::GoToDownloadNew refused a non-web address: %s", address.c_str());
        return;
    }
    platform::Application::getInstance().openURL(address);
}
