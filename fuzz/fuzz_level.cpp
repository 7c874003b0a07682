// Level files.
#include "ConstConfig.h"
#include "FuzzInputs.h"
#include "FuzzScratch.h"
#include "PXLevelData.h"
#include "PXLevelReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GCONST.CURRENTFRAMEPERSECOND = 30;
    fuzzing::PutOnly(fuzzing::kLevelFile, data, size);
    PXLevelData level;
    PXLevelReader::ReadPXLevel(fuzzing::kLevelFile, level);
    return 0;
}
