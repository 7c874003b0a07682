// The typed-table registry: the input is the master "dbc/configfiles.dbc"; one small typed
// table lies beside it for the master to list.
#include "ConfigDataEx.h"
#include "FuzzInputs.h"
#include "FuzzScratch.h"

#include <string>
#include <vector>

namespace {

// One int key column "id" with one row holding 7, in the typed table layout.
std::vector<uint8_t> smallTable()
{
    std::vector<uint8_t> out;
    auto word = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    };
    word(1);
    word(3); // "id" and its NUL
    out.insert(out.end(), {'i', 'd', 0});
    out.push_back(0); // int column
    out.push_back(1); // key
    word(1);
    word(7);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> table = smallTable();
    fuzzing::PutOnly(fuzzing::kRegistryMaster, data, size);
    fuzzing::PutAlso(fuzzing::kRegistryTable, table.data(), table.size());
    g_ConfigEx.init();
    for (const std::string& name : g_ConfigEx.getTableNames())
        g_ConfigEx.getTableMaxRow(name);
    g_ConfigEx.clear();
    return 0;
}
