// Tiled maps (TMX).
#include "ConstConfig.h"
#include "FuzzInputs.h"
#include "FuzzScratch.h"
#include "PXMapReader.h"
#include "PXMapTmxData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GCONST.MAPBLOCKWIDTH = 32;
    GCONST.MAPBLOCKHEIGHT = 32;
    GCONST.CAMERAWIDTH = 1136;
    fuzzing::PutOnly(fuzzing::kMapFile, data, size);
    PXMapTmxData tmx;
    PXMapReader::LoadPXMap(fuzzing::kMapName, tmx);
    return 0;
}
