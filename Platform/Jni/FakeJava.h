#pragma once
// The Java side of the stand-in JNI: a registry of fake static Java methods, keyed by class
// name, method name and signature, and a log of every call that reached one. Tests and hosts
// register what the app's Java classes would offer; the native code under test finds and calls
// them through Jni and JniEnv as it would on a device. Safe to use from any thread.

#include "JavaValue.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace platform {

class FakeJava {
public:
    using StaticMethod = std::function<JavaValue(const std::vector<JavaValue>& args)>;

    struct Call {
        std::string className;
        std::string methodName;
        std::string signature;
        std::vector<JavaValue> args;
    };

    static FakeJava& GetInstance();

    // Registers (or replaces) a static method; an empty body does nothing and returns void.
    void addStaticMethod(const std::string& className, const std::string& methodName,
                         const std::string& signature, StaticMethod body = nullptr);
    void removeStaticMethod(const std::string& className, const std::string& methodName,
                            const std::string& signature);
    bool hasClass(const std::string& className) const;
    bool hasStaticMethod(const std::string& className, const std::string& methodName,
                         const std::string& signature) const;

    // Logs the call and runs the method's body; an unregistered method is not logged and
    // returns void (a real VM would have refused the lookup before any call).
    JavaValue callStatic(const std::string& className, const std::string& methodName,
                         const std::string& signature, const std::vector<JavaValue>& args);

    std::vector<Call> calls() const;
    void clearCalls();
    // No methods and an empty call log (tests).
    void reset();

private:
    FakeJava() = default;
    using Key = std::tuple<std::string, std::string, std::string>;

    mutable std::mutex m_mutex;
    std::map<Key, StaticMethod> m_methods;
    std::vector<Call> m_calls;
};

} // namespace platform
