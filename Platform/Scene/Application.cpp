#include "Application.h"

#include "Log.h"

namespace platform {

Application& Application::getInstance()
{
    static Application application;
    return application;
}

bool Application::openURL(const std::string& url)
{
    m_lastURL = url;
    ++m_openedCount;
    log("Application::openURL %s", url.c_str());
    return true;
}

void Application::reset()
{
    m_lastURL.clear();
    m_openedCount = 0;
}

} // namespace platform
