#pragma once
// The engine log of the stand-in platform: printf-style lines to stderr, or to a sink that
// tests install to capture what was logged. Safe to call from any thread.

#include <cstdarg>
#include <functional>
#include <string>

namespace platform {

using LogSink = std::function<void(const std::string& line)>;

// Formats like printf and hands the line to the current sink. A line is cut at 16 KiB.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* fmt, va_list args);

// Replaces the sink; an empty function restores the default (stderr). Returns the old sink.
LogSink setLogSink(LogSink sink);

// Captures every line logged while it lives; restores the previous sink when destroyed.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::string& text() const { return m_text; }
    bool contains(const std::string& piece) const { return m_text.find(piece) != std::string::npos; }
    int lines() const { return m_lines; }
    void clear();

private:
    std::string m_text;
    int m_lines = 0;
    LogSink m_previous;
};

} // namespace platform
