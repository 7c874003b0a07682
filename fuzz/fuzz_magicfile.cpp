// The magic definitions file and the tree helpers over what it read.
#include "FuzzInputs.h"
#include "FuzzScratch.h"
#include "InterfaceMagicSpriteMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::PutOnly(fuzzing::kMagicFile, data, size);
    InterfaceMagicSpriteMgr::LoadXmlFile(fuzzing::kMagicFile);
    for (const auto& root : InterfaceMagicSpriteMgr::GetMagicRoots()) {
        Magic_Node_s* first = root.second->tree->child;
        if (Magic_Node_s* found = InterfaceMagicSpriteMgr::FindNodeByAttr(first, 0x200))
            InterfaceMagicSpriteMgr::MagicNode2Root(found);
        InterfaceMagicSpriteMgr::GetMagicUnitByRoot(root.first);
    }
    InterfaceMagicSpriteMgr::Clear();
    return 0;
}
