// "commandlist.xml", read for the lists the developer tools ask for.
#include "DirtyWords.h"
#include "FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::PutOnly("commandlist.xml", data, size);
    for (int n : {0, 1, 2})
        g_DirtyWords.GetCommandList(n);
    return 0;
}
