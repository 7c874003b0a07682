// The battle's random seed text.
#include "BattleRandom.h"
#include "FuzzScratch.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::Prepare();
    BattleRandom random;
    random.SetMapRandSeed(std::string(reinterpret_cast<const char*>(data), size));
    random.GetSeedString();
    random.NextWord();
    return 0;
}
