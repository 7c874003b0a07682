#include "Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace platform {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

LogSink& currentSink()
{
    static LogSink sink;
    return sink;
}

} // namespace

void logv(const char* fmt, va_list args)
{
    if (fmt == nullptr)
        return;
    char buffer[16 * 1024];
    vsnprintf(buffer, sizeof(buffer), fmt, args);
    std::string line(buffer);

    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink& sink = currentSink();
    if (sink) {
        sink(line);
    } else {
        fputs(line.c_str(), stderr);
        if (line.empty() || line.back() != '\n')
            fputc('\n', stderr);
    }
}

void log(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    logv(fmt, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

ScopedLogCapture::ScopedLogCapture()
{
    m_previous = setLogSink([this](const std::string& line) {
        m_text += line;
        if (line.empty() || line.back() != '\n')
            m_text += '\n';
        ++m_lines;
    });
}

ScopedLogCapture::~ScopedLogCapture()
{
    setLogSink(std::move(m_previous));
}

void ScopedLogCapture::clear()
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    m_text.clear();
    m_lines = 0;
}

} // namespace platform
