#include "Jni.h"

#include "FakeJava.h"

namespace platform {

JniEnv* Jni::getEnv()
{
    thread_local JniEnv env;
    return &env;
}

bool Jni::getStaticMethodInfo(StaticMethodInfo& info, const char* className, const char* methodName,
                              const char* signature)
{
    info.env = getEnv();
    info.classID = nullptr;
    info.methodID = nullptr;
    if (className == nullptr || methodName == nullptr || signature == nullptr)
        return false;
    FakeJava& java = FakeJava::GetInstance();
    if (!java.hasStaticMethod(className, methodName, signature))
        return false;
    info.classID = info.env->newClassRef(className);
    info.methodID = info.env->methodID(className, methodName, signature);
    return true;
}

} // namespace platform
