#include "ZRFileUtils.h"

#include <cstdint>
#include <cstring>

const char* ZRFileUtils::fread(void* dst, size_t size, size_t count, const char* cur)
{
    if (count == 0 || size == 0)
        return cur;
    std::memcpy(dst, cur, size * count);
    return cur + size * count;
}

const char* ZRFileUtils::freadInt(int& value, const char* cur)
{
    std::memcpy(&value, cur, 4);
    return cur + 4;
}

const char* ZRFileUtils::freadFloat(float& value, const char* cur)
{
    std::memcpy(&value, cur, 4);
    return cur + 4;
}

const char* ZRFileUtils::freadString(std::string& value, const char* cur)
{
    uint32_t length = 0;
    std::memcpy(&length, cur, 4);
    cur += 4;
    if (length > 0)
        value.assign(cur, length - 1);
    else
        value.clear();
    return cur + length;
}
