// "ConstConfig.xml".
#include "ConstConfig.h"
#include "FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::PutOnly("ConstConfig.xml", data, size);
    GCONST.init();
    return 0;
}
