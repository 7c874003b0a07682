#pragma once
// The per-thread JNI environment of the stand-in: makes Java strings, hands out local
// references and calls static methods of FakeJava. It counts the local references still alive
// so that tests can catch a native caller that forgets DeleteLocalRef.

#include "JavaValue.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace platform {

// A local reference handed to native code; freed with JniEnv::DeleteLocalRef.
class JObject {
public:
    virtual ~JObject() = default;
};

class JString : public JObject {
public:
    explicit JString(std::string utf8) : m_utf8(std::move(utf8)) {}
    const std::string& utf8() const { return m_utf8; }

private:
    std::string m_utf8;
};

class JClass : public JObject {
public:
    explicit JClass(std::string name) : m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

// Identifies one static method; valid as long as the environment that made it.
struct JMethodID {
    std::string className;
    std::string name;
    std::string signature;
};

inline JavaValue toJavaValue(const JString* s) { return s ? JavaValue(s->utf8()) : JavaValue(); }
inline JavaValue toJavaValue(bool v) { return JavaValue(v); }
inline JavaValue toJavaValue(int32_t v) { return JavaValue(v); }
inline JavaValue toJavaValue(int64_t v) { return JavaValue(v); }
inline JavaValue toJavaValue(float v) { return JavaValue(v); }
inline JavaValue toJavaValue(double v) { return JavaValue(v); }

class JniEnv {
public:
    JniEnv() = default;
    JniEnv(const JniEnv&) = delete;
    JniEnv& operator=(const JniEnv&) = delete;

    // A new local reference to a Java string; null text gives null.
    JString* NewStringUTF(const char* utf8);
    // Frees a local reference; null and unknown references are ignored.
    void DeleteLocalRef(JObject* ref);

    template <class... Args>
    void CallStaticVoidMethod(JClass* cls, const JMethodID* method, Args... args)
    {
        callStatic(cls, method, std::vector<JavaValue>{toJavaValue(args)...});
    }

    size_t getLocalRefCount() const { return m_localRefs.size(); }

    // For the method lookup: a local reference to a class, and the id of one of its methods.
    JClass* newClassRef(const std::string& className);
    const JMethodID* methodID(const std::string& className, const std::string& name,
                              const std::string& signature);

private:
    JavaValue callStatic(JClass* cls, const JMethodID* method, const std::vector<JavaValue>& args);

    std::vector<std::unique_ptr<JObject>> m_localRefs;
    std::map<std::tuple<std::string, std::string, std::string>, std::unique_ptr<JMethodID>> m_methodIDs;
};

} // namespace platform
