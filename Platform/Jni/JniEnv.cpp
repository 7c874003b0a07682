#include "JniEnv.h"

#include "FakeJava.h"
#include "Log.h"

namespace platform {

JString* JniEnv::NewStringUTF(const char* utf8)
{
    if (utf8 == nullptr)
        return nullptr;
    m_localRefs.push_back(std::make_unique<JString>(utf8));
    return static_cast<JString*>(m_localRefs.back().get());
}

void JniEnv::DeleteLocalRef(JObject* ref)
{
    for (auto it = m_localRefs.begin(); it != m_localRefs.end(); ++it) {
        if (it->get() == ref) {
            m_localRefs.erase(it);
            return;
        }
    }
}

JClass* JniEnv::newClassRef(const std::string& className)
{
    m_localRefs.push_back(std::make_unique<JClass>(className));
    return static_cast<JClass*>(m_localRefs.back().get());
}

const JMethodID* JniEnv::methodID(const std::string& className, const std::string& name,
                                  const std::string& signature)
{
    auto key = std::make_tuple(className, name, signature);
    auto it = m_methodIDs.find(key);
    if (it == m_methodIDs.end())
        it = m_methodIDs.emplace(key, std::make_unique<JMethodID>(JMethodID{className, name, signature})).first;
    return it->second.get();
}

JavaValue JniEnv::callStatic(JClass* cls, const JMethodID* method, const std::vector<JavaValue>& args)
{
    if (cls == nullptr || method == nullptr) {
        log("JniEnv: static call without a class or method");
        return JavaValue();
    }
    return FakeJava::GetInstance().callStatic(method->className, method->name, method->signature, args);
}

} // namespace platform
