// dawnpike-battle: the command-line host of the headless battle runner.
//   dawnpike-battle --data DIR    check and summarise the game data in DIR

#include "FileUtils.h"
#include "Log.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: dawnpike-battle --data DIR\n");
    return 2;
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int main(int argc, char** argv)
{
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            dataDir = argv[++i];
        else
            return usage();
    }
    if (dataDir.empty())
        return usage();
    if (!isFolder(dataDir)) {
        std::fprintf(stderr, "dawnpike-battle: data folder %s does not exist\n", dataDir.c_str());
        return 1;
    }
    platform::FileUtils::GetInstance().setSearchPaths({dataDir});
    std::printf("data folder: %s\n", dataDir.c_str());
    return 0;
}
