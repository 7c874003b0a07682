#include "BinaryCursor.h"

#include <cstring>

bool BinaryCursor::readRaw(void* dst, size_t bytes)
{
    if (m_failed || bytes > remaining()) {
        m_failed = true;
        return false;
    }
    std::memcpy(dst, m_cur, bytes); // rows are unaligned: never dereference a cast pointer
    m_cur += bytes;
    return true;
}

bool BinaryCursor::readBytes(void* dst, size_t size, size_t count)
{
    if (count == 0 || size == 0)
        return !m_failed;
    if (size > remaining() / count) {
        m_failed = true;
        return false;
    }
    return readRaw(dst, size * count);
}

bool BinaryCursor::readText64(std::string& value)
{
    if (m_failed || remaining() < 64) {
        m_failed = true;
        return false;
    }
    const char* text = reinterpret_cast<const char*>(m_cur);
    value.assign(text, strnlen(text, 64));
    m_cur += 64;
    return true;
}

bool BinaryCursor::readString(std::string& value)
{
    uint32_t length = 0;
    if (!readUInt(length))
        return false;
    if (length == 0 || length > remaining()) {
        m_failed = true;
        return false;
    }
    value.assign(reinterpret_cast<const char*>(m_cur), length - 1);
    m_cur += length;
    return true;
}

bool BinaryCursor::skip(size_t bytes)
{
    if (m_failed || bytes > remaining()) {
        m_failed = true;
        return false;
    }
    m_cur += bytes;
    return true;
}
