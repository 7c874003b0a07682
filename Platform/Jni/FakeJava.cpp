#include "FakeJava.h"

namespace platform {

FakeJava& FakeJava::GetInstance()
{
    static FakeJava java;
    return java;
}

void FakeJava::addStaticMethod(const std::string& className, const std::string& methodName,
                               const std::string& signature, StaticMethod body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_methods[Key(className, methodName, signature)] = std::move(body);
}

void FakeJava::removeStaticMethod(const std::string& className, const std::string& methodName,
                                  const std::string& signature)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_methods.erase(Key(className, methodName, signature));
}

bool FakeJava::hasClass(const std::string& className) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_methods.lower_bound(Key(className, std::string(), std::string()));
    return it != m_methods.end() && std::get<0>(it->first) == className;
}

bool FakeJava::hasStaticMethod(const std::string& className, const std::string& methodName,
                               const std::string& signature) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_methods.count(Key(className, methodName, signature)) != 0;
}

JavaValue FakeJava::callStatic(const std::string& className, const std::string& methodName,
                               const std::string& signature, const std::vector<JavaValue>& args)
{
    StaticMethod body;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_methods.find(Key(className, methodName, signature));
        if (it == m_methods.end())
            return JavaValue();
        body = it->second;
        m_calls.push_back(Call{className, methodName, signature, args});
    }
    // Outside the lock: a body may call back into the registry.
    return body ? body(args) : JavaValue();
}

std::vector<FakeJava::Call> FakeJava::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

void FakeJava::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

void FakeJava::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_methods.clear();
    m_calls.clear();
}

} // namespace platform
