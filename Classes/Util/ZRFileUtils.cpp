#include "ZRFileUtils.h"

#include "Log.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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


bool ZRFileUtils::splitFileName(const std::string& path, std::string& folder, std::string& base, std::string& ext)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        return false;
    }
    folder = path.substr(0, slash + 1);
    size_t dot = path.rfind('.');
    // A "." before the last "/" belongs to a folder name: the file itself has no extension.
    if (dot == std::string::npos || dot < slash)
        return false;
    base = path.substr(slash + 1, dot - slash - 1);
    ext = path.substr(dot + 1);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return true;
}

char** ZRFileUtils::getFileNameArray(const char* folder, int* count)
{
    if (count != nullptr)
        *count = 0;
    DIR* dir = folder != nullptr ? ::opendir(folder) : nullptr;
    if (dir == nullptr) {
        platform::log("Cannot open directory:%s\n", folder != nullptr ? folder : "(null)");
        return nullptr;
    }
    char** names = nullptr;
    size_t used = 0;
    size_t capacity = 0;
    bool failed = false;
    while (struct dirent* entry = ::readdir(dir)) {
        if (used == capacity) {
            size_t grown = capacity == 0 ? 16 : capacity * 2;
            char** bigger = static_cast<char**>(std::realloc(names, grown * sizeof(char*)));
            if (bigger == nullptr) {
                failed = true;
                break;
            }
            names = bigger;
            capacity = grown;
        }
        char* name = ::strdup(entry->d_name);
        if (name == nullptr) {
            failed = true;
            break;
        }
        names[used++] = name;
        // "第%d个文件:%s\n" in GBK
        platform::log("\xb5\xda%d\xb8\xf6\xce\xc4\xbc\xfe:%s\n", int(used), name);
    }
    ::closedir(dir);
    if (failed || used == 0) {
        for (size_t i = 0; i < used; ++i)
            std::free(names[i]);
        std::free(names);
        if (failed)
            platform::log("Malloc heap failed!\n");
        return nullptr;
    }
    if (count != nullptr)
        *count = int(used);
    return names;
}

bool ZRFileUtils::is_dir(const char* path)
{
    struct stat st;
    return path != nullptr && ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool ZRFileUtils::is_file(const char* path)
{
    struct stat st;
    return path != nullptr && ::lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool ZRFileUtils::is_special_dir(const char* name)
{
    return name != nullptr && (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0);
}

char* ZRFileUtils::get_file_path(const char* folder, const char* name, char* out)
{
    if (out == nullptr)
        return nullptr;
    std::string joined = get_file_path(std::string(folder != nullptr ? folder : ""), std::string(name != nullptr ? name : ""));
    std::memcpy(out, joined.c_str(), joined.size() + 1);
    return out;
}

std::string ZRFileUtils::get_file_path(const std::string& folder, const std::string& name)
{
    std::string out = folder;
    if (out.empty() || out.back() != '/')
        out += '/';
    out += name;
    return out;
}

namespace {

// Empties the folder open as dirFd (path is for the log only). Every step is relative to the
// parent's descriptor and refuses to follow links, so neither the path limit nor a link swapped
// in while we work can lead us out of the tree.
bool deleteFolderContents(int dirFd, const std::string& path)
{
    int listFd = ::dup(dirFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0)
            ::close(listFd);
        platform::log("remove dir %s failed: cannot list it", path.c_str());
        return false;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = ::readdir(dir)) {
        if (!ZRFileUtils::is_special_dir(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);

    bool ok = true;
    for (const std::string& name : names) {
        std::string child = ZRFileUtils::get_file_path(path, name);
        struct stat st;
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            platform::log("remove file %s failed!", child.c_str());
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            int childFd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd < 0) {
                platform::log("remove dir %s failed: %s", child.c_str(), std::strerror(errno));
                ok = false;
                continue;
            }
            bool emptied = deleteFolderContents(childFd, child);
            ::close(childFd);
            if (!emptied || ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) {
                if (emptied)
                    platform::log("remove dir %s failed: %s", child.c_str(), std::strerror(errno));
                ok = false;
            }
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
            platform::log("remove file %s failed!", child.c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace

bool ZRFileUtils::delete_file(const char* path)
{
    if (path == nullptr || *path == '\0') {
        platform::log("remove file %s failed!", path != nullptr ? path : "(null)");
        return false;
    }
    struct stat st;
    if (::lstat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            platform::log("remove dir %s failed: %s", path, std::strerror(errno));
            return false;
        }
        bool ok = deleteFolderContents(fd, path);
        ::close(fd);
        return ok;
    }
    if (::unlink(path) != 0) {
        platform::log("remove file %s failed!", path);
        return false;
    }
    return true;
}
