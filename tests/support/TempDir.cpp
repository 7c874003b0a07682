#include "TempDir.h"

#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <unistd.h>

namespace testsupport {
namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

} // namespace

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/dawnpike-test-XXXXXX";
    std::string buffer = pattern;
    if (::mkdtemp(&buffer[0]) != nullptr)
        m_path = buffer;
}

TempDir::~TempDir()
{
    if (!m_path.empty())
        ::nftw(m_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDir::file(const std::string& relative) const
{
    return m_path + "/" + relative;
}

std::string sharedTestDataDir()
{
    const char* dir = std::getenv("DAWNPIKE_SHARED_TESTDATA");
    if (dir != nullptr && *dir != '\0')
        return dir;
    return "../shared/testdata";
}

} // namespace testsupport
