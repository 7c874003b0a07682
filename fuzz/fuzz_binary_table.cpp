// Fixed-layout binary tables: the first byte picks the table, the rest is its file.
#include "ConfigData.h"
#include "FuzzInputs.h"
#include "FuzzScratch.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string name = fuzzing::kFixedTables[data[0] % fuzzing::kFixedTableCount];
    fuzzing::PutOnly(name, data + 1, size - 1);
    if (name.rfind("dbcForUpdate/", 0) == 0)
        g_Config.preInit();
    else
        g_Config.ReadConfigData();
    return 0;
}
