#include "FileUtils.h"

#include "Log.h"

#include <cstdio>
#include <sys/stat.h>

namespace platform {
namespace {

std::string withSlash(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

FileUtils& FileUtils::GetInstance()
{
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils()
{
    reset();
}

void FileUtils::reset()
{
    m_writablePath.clear();
    m_searchPaths.assign(1, "./");
}

void FileUtils::setWritablePath(const std::string& folder)
{
    m_writablePath = withSlash(folder);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& folders)
{
    m_searchPaths.clear();
    for (const std::string& f : folders)
        m_searchPaths.push_back(withSlash(f));
}

void FileUtils::addSearchPath(const std::string& folder, bool front)
{
    std::string f = withSlash(folder);
    for (size_t i = 0; i < m_searchPaths.size(); ++i) {
        if (m_searchPaths[i] == f) {
            if (!front)
                return;
            m_searchPaths.erase(m_searchPaths.begin() + long(i));
            break;
        }
    }
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), f);
    else
        m_searchPaths.push_back(f);
}

std::string FileUtils::search(const std::string& name, bool withWritable) const
{
    if (name.empty())
        return std::string();
    if (isAbsolutePath(name))
        return isRegularFile(name) ? name : std::string();
    if (withWritable && !m_writablePath.empty()) {
        std::string p = m_writablePath + name;
        if (isRegularFile(p))
            return p;
    }
    for (const std::string& folder : m_searchPaths) {
        std::string p = folder + name;
        if (isRegularFile(p))
            return p;
    }
    return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    return search(name, true);
}

std::string FileUtils::fullPathInPackage(const std::string& name) const
{
    return search(name, false);
}

bool FileUtils::isFileExist(const std::string& name) const
{
    return !search(name, true).empty();
}

bool FileUtils::readWholeFile(const std::string& path, std::vector<unsigned char>& out, size_t maxBytes)
{
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    bool ok = true;
    unsigned char chunk[64 * 1024];
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof(chunk), f);
        if (n > 0) {
            if (out.size() + n > maxBytes) {
                log("FileUtils: %s is larger than %zu bytes, not read", path.c_str(), maxBytes);
                ok = false;
                break;
            }
            out.insert(out.end(), chunk, chunk + n);
        }
        if (n < sizeof(chunk)) {
            if (std::ferror(f)) {
                log("FileUtils: read error on %s", path.c_str());
                ok = false;
            }
            break;
        }
    }
    std::fclose(f);
    if (!ok)
        out.clear();
    return ok;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const
{
    std::vector<unsigned char> data;
    std::string path = fullPathForFilename(name);
    if (!path.empty())
        readWholeFile(path, data);
    return data;
}

std::vector<unsigned char> FileUtils::getDataFromPackage(const std::string& name) const
{
    std::vector<unsigned char> data;
    std::string path = fullPathInPackage(name);
    if (!path.empty())
        readWholeFile(path, data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const
{
    std::vector<unsigned char> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

} // namespace platform
