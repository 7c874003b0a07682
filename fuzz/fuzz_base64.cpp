// base64 texts.
#include "FuzzScratch.h"
#include "ServerStringUtil.h"

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::Prepare();
    if (size > size_t(INT_MAX))
        return 0;
    int count = 0;
    ServerStringUtil::base64Decode(data, int(size), count);
    return 0;
}
