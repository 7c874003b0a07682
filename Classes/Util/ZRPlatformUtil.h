#pragma once
// The platform hook that sends the player to a download page (the new app version offered by
// the version check). The address comes from a server reply, so only web addresses are opened.

#include <string>

class ZRPlatformUtil {
public:
    ZRPlatformUtil() {}
    virtual ~ZRPlatformUtil() {}

    static ZRPlatformUtil* GetInstance();

    // Has the engine's application open the address in the system browser; anything but an
    // http or https address is refused and logged.
    void GoToDownloadNew(const std::string& address);

    // True for "http://..." and "https://..." (scheme in any case).
    static bool IsDownloadAddress(const std::string& address);
};

extern ZRPlatformUtil g_ZRPlatformUtil;
