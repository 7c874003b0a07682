#include "FuzzScratch.h"

#include "FileUtils.h"
#include "Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fuzzing {
namespace {

std::string g_folder;
std::vector<std::string> g_written;

void write(const std::string& name, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = std::filesystem::path(g_folder) / name;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size != 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    g_written.push_back(path.string());
}

} // namespace

void Prepare()
{
    if (!g_folder.empty())
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "dawnpike-fuzz-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        std::abort();
    g_folder = buffer.data();
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(g_folder, error);
    });
    platform::setLogSink([](const std::string&) {});
    platform::FileUtils::GetInstance().setSearchPaths({g_folder});
}

void PutOnly(const std::string& name, const uint8_t* data, size_t size)
{
    Prepare();
    for (const std::string& old : g_written)
        std::remove(old.c_str());
    g_written.clear();
    write(name, data, size);
}

void PutAlso(const std::string& name, const uint8_t* data, size_t size)
{
    Prepare();
    write(name, data, size);
}

const std::string& Folder()
{
    Prepare();
    return g_folder;
}

} // namespace fuzzing
