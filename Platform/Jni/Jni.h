#pragma once
// Entry of the stand-in JNI bridge: the calling thread's environment and the lookup of a
// static Java method by class, name and signature.

#include "JniEnv.h"

namespace platform {

struct StaticMethodInfo {
    JniEnv* env = nullptr;
    JClass* classID = nullptr; // a local reference: the caller deletes it
    const JMethodID* methodID = nullptr;
};

class Jni {
public:
    // The environment of the calling thread.
    static JniEnv* getEnv();
    // True when the class has the static method; info then holds the environment, a class
    // reference and the method id. False leaves classID and methodID null.
    static bool getStaticMethodInfo(StaticMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);
};

} // namespace platform
