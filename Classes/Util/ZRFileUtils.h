#pragma once
// File helpers shared by the tables, the battle and the shell. The four read primitives walk a
// table file's bytes with a cursor and return it moved past what they read; they trust the
// caller's bound, so readers of outside data use BinaryCursor and keep these for code that
// has already checked the length. The folder helpers work on the device's real file system.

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

    // folder = path up to and including its last "/", base = the text between it and the last
    // ".", ext = the text after that "." lower-cased. False without a "/" (folder emptied) or
    // without a "." in the last component (folder set); base and ext are then untouched.
    static bool splitFileName(const std::string& path, std::string& folder, std::string& base, std::string& ext);

    // Every entry of the folder (".", ".." and hidden names included, in the system's order) as
    // a malloc'ed array of malloc'ed texts; count receives their number. The caller frees each
    // text and the array with free(). Null (count 0) when the folder cannot be read.
    static char** getFileNameArray(const char* folder, int* count);

    // The path itself, links not followed: a symbolic link is neither a folder nor a file.
    static bool is_dir(const char* path);
    static bool is_file(const char* path);
    static bool is_special_dir(const char* name);

    // folder, then "/" unless folder already ends with one, then name. out must hold
    // strlen(folder) + strlen(name) + 2 bytes; the string form has no such limit.
    static char* get_file_path(const char* folder, const char* name, char* out);
    static std::string get_file_path(const std::string& folder, const std::string& name);

    // Removes a file, or everything inside a folder (the folder itself stays). Symbolic links
    // are removed, never followed, so nothing outside the tree is touched. Works on trees whose
    // paths exceed the system's path limit. True when everything was removed.
    static bool delete_file(const char* path);
};
