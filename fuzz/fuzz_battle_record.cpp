// The battle input record, as the verification service receives it from players' clients.
#include "BattleAsynStruct.h"
#include "FuzzScratch.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::Prepare();
    const std::string text(reinterpret_cast<const char*>(data), size);
    BattleAsynStruct record;
    record.ReadInputData(text.c_str());
    return 0;
}
