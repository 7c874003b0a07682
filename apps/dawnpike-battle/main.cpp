// dawnpike-battle: the command-line host of the headless battle runner.
//   dawnpike-battle --data DIR    load the constants and every table of the game data in DIR
//                                 and print what was read

#include "ConfigData.h"
#include "ConstConfig.h"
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

    const int constants = GCONST.init();
    if (constants < 0) {
        std::fprintf(stderr, "dawnpike-battle: %s/ConstConfig.xml is missing or unusable\n", dataDir.c_str());
        return 1;
    }
    std::printf("constants set: %d\n", constants);
    std::printf("frame rate: %d frames per second\n", int(GCONST.CURRENTFRAMEPERSECOND));
    std::printf("logic step: %.6f s\n", GCONST.LOGICSTEP);
    std::printf("scene scale: %.4f\n", double(GCONST.CURRENTSCALE));

    g_Config.preInit();
    g_Config.init();
    int empty = 0;
    std::printf("tables:\n");
    for (const auto& table : g_Config.GetTableSizes()) {
        std::printf("  %-48s %zu rows\n", table.first.c_str(), table.second);
        empty += table.second == 0 ? 1 : 0;
    }
    if (empty > 0)
        std::printf("%d tables are empty\n", empty);
    return 0;
}
