#pragma once
// File helpers shared by the tables, the battle and the shell. The four read primitives walk a
// table file's bytes with a cursor and return it moved past what they read; they trust the
// caller's bound, so readers of outside data use BinaryCursor and keep these for code that
// has already checked the length.

#include <cstddef>
#include <string>

class ZRFileUtils {
public:
    ZRFileUtils() {}
    ~ZRFileUtils() {}

    static const char* fread(void* dst, size_t size, size_t count, const char* cur);
    static const char* freadInt(int& value, const char* cur);
    static const char* freadFloat(float& value, const char* cur);
    static const char* freadString(std::string& value, const char* cur);
};
