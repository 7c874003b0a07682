#include "ZRPlatformUtilAndroid.h"

#include "Jni.h"
#include "Log.h"
#include "ZRPlatformUtil.h"

ZRPlatformUtilAndroid g_ZRPlatformUtilAndroid;

namespace {
const char* const kUpdateClass = "com/qelo/util/ApkUpdate";
const char* const kUpdateMethod = "GoToDownloadNew";
const char* const kUpdateSignature = "(Ljava/lang/String;)V";
} // namespace

ZRPlatformUtilAndroid* ZRPlatformUtilAndroid::GetInstance()
{
    return &g_ZRPlatformUtilAndroid;
}

void ZRPlatformUtilAndroid::GoToDownloadNew(const std::string& address)
{
    platform::log("ZRPlatformUtilAndroid::GoToDownloadNew");
    if (!ZRPlatformUtil::IsDownloadAddress(address)) {
        platform::log("ZRPlatformUtilAndroid::GoToDownloadNew refused a non-web address: %s", address.c_str());
        return;
    }
    platform::StaticMethodInfo info;
    if (platform::Jni::getStaticMethodInfo(info, kUpdateClass, kUpdateMethod, kUpdateSignature)) {
        // "jni->%s-%s/callJni:此函数存在" in GBK
        platform::log("jni->%s-%s/callJni:\xb4\xcb\xba\xaf\xca\xfd\xb4\xe6\xd4\xda", kUpdateClass, kUpdateMethod);
        platform::JString* jaddress = info.env->NewStringUTF(address.c_str());
        info.env->CallStaticVoidMethod(info.classID, info.methodID, jaddress);
        info.env->DeleteLocalRef(jaddress);
        info.env->DeleteLocalRef(info.classID);
    } else {
        // "jni->%s-%s/callJni:此函数不存在" in GBK
        platform::log("jni->%s-%s/callJni:\xb4\xcb\xba\xaf\xca\xfd\xb2\xbb\xb4\xe6\xd4\xda", kUpdateClass, kUpdateMethod);
    }
    // "jni-java函数执行完毕" in GBK
    platform::log("jni-java\xba\xaf\xca\xfd\xd6\xb4\xd0\xd0\xcd\xea\xb1\xcf");
}
