#pragma once
// A read cursor over a byte buffer with an end bound. Every reader of outside binary data
// (tables, typed tables, sidecars) walks its bytes with one of these: a read that would run
// past the end fails, leaves the value untouched and makes the cursor fail from then on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BinaryCursor {
public:
    BinaryCursor(const unsigned char* begin, size_t size) : m_begin(begin), m_end(begin + size), m_cur(begin) {}
    explicit BinaryCursor(const std::vector<unsigned char>& bytes) : BinaryCursor(bytes.data(), bytes.size()) {}

    bool ok() const { return !m_failed; }
    size_t remaining() const { return size_t(m_end - m_cur); }
    size_t offset() const { return size_t(m_cur - m_begin); }
    const unsigned char* position() const { return m_cur; }

    bool readInt(int32_t& value) { return readRaw(&value, 4); }
    bool readUInt(uint32_t& value) { return readRaw(&value, 4); }
    bool readFloat(float& value) { return readRaw(&value, 4); }
    bool readInt64(int64_t& value) { return readRaw(&value, 8); }
    bool readByte(uint8_t& value) { return readRaw(&value, 1); }
    // size x count bytes; count 0 copies nothing and always succeeds.
    bool readBytes(void* dst, size_t size, size_t count);
    // A 64-byte text field: the text ends at the first NUL, at most 64 characters.
    bool readText64(std::string& value);
    // Fills a fixed character array from a 64-byte field, always NUL-terminated.
    template <size_t N>
    bool readText64(char (&dst)[N])
    {
        static_assert(N >= 65, "a text64 field needs room for 64 characters and a NUL");
        std::string s;
        if (!readText64(s))
            return false;
        s.copy(dst, s.size());
        dst[s.size()] = '\0';
        return true;
    }
    // A uint32 length L counting a trailing NUL, then L bytes; the value is the first L - 1.
    // L = 0 is malformed and fails the cursor.
    bool readString(std::string& value);
    bool skip(size_t bytes);
    void fail() { m_failed = true; }

private:
    bool readRaw(void* dst, size_t bytes);

    const unsigned char* m_begin;
    const unsigned char* m_end;
    const unsigned char* m_cur;
    bool m_failed = false;
};
