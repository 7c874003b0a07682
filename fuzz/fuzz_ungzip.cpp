// gzip bodies of HTTP replies.
#include "FuzzScratch.h"
#include "StringUtil.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::Prepare();
    size_t length = 0;
    std::unique_ptr<char[]> out(StringUtil::ungZip(std::string(reinterpret_cast<const char*>(data), size), length));
    return 0;
}
