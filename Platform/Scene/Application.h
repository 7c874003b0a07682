#pragma once
// The stand-in application object. There is no system browser here: openURL records the last
// address it was asked to open so that hosts and tests can see what would have been opened.
// Main thread only.

#include <string>

namespace platform {

class Application {
public:
    static Application& getInstance();

    // Asks the system to open the address; the stand-in records it and reports success.
    bool openURL(const std::string& url);

    const std::string& getLastOpenedURL() const { return m_lastURL; }
    int getOpenedURLCount() const { return m_openedCount; }

    // Back to the state at process start (tests).
    void reset();

private:
    Application() = default;
    std::string m_lastURL;
    int m_openedCount = 0;
};

} // namespace platform
