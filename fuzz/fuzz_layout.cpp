// One of the XML layout files of the configuration store; the build makes one target per file
// (DAWNPIKE_FUZZ_LAYOUT names it).
#include "ConfigData.h"
#include "FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::PutOnly(DAWNPIKE_FUZZ_LAYOUT, data, size);
    g_Config.ReadConfigData();
    for (int count = 0; count <= 7; ++count)
        for (int index = -1; index <= count; ++index)
            g_Config.GetHeroBlankLine(index, count);
    return 0;
}
