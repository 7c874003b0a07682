#pragma once
// The Android form of the download hook: hands the address to the app's Java helper
// com/qelo/util/ApkUpdate.GoToDownloadNew through JNI. Web addresses only, like ZRPlatformUtil.

#include <string>

class ZRPlatformUtilAndroid {
public:
    ZRPlatformUtilAndroid() {}
    virtual ~ZRPlatformUtilAndroid() {}

    static ZRPlatformUtilAndroid* GetInstance();

    void GoToDownloadNew(const std::string& address);
};

extern ZRPlatformUtilAndroid g_ZRPlatformUtilAndroid;
