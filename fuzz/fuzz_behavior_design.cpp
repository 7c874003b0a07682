// Behaviour design files and their list. The first byte picks which file the rest of the input
// becomes: even, the design "AIBehavior/d.xml" beside a list that names it; odd, the list
// beside a design that refers to itself. Every design loaded is built and its tree updated
// once without a unit.
#include "AnyData.h"
#include "Behavior.h"
#include "BehaviorTreeBuilder.h"
#include "FuzzInputs.h"
#include "FuzzScratch.h"
#include "PXBehaviorManager.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

const char* const kFixedList =
    "<filelist><behaviorfile><file>d.xml</file><file>d.xml</file></behaviorfile></filelist>";
const char* const kFixedDesign =
    "<Behavior><Node Class=\"Behaviac.Design.Nodes.Behavior\"><Connector>"
    "<Node Class=\"PluginBehaviac.Nodes.Selector\"><Connector>"
    "<Node Class=\"PluginBehaviac.Nodes.Action\" Method=\"Self.CharAgent::Idle()\"/>"
    "<Node Class=\"Behaviac.Design.Nodes.ReferencedBehavior\" ReferenceFilename=\"d\"/>"
    "</Connector></Node></Connector></Node></Behavior>";

void PutText(const char* name, const char* text)
{
    fuzzing::PutAlso(name, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool listInput = size > 0 && (data[0] & 1) != 0;
    if (size > 0) {
        ++data;
        --size;
    }
    if (listInput) {
        fuzzing::PutOnly(fuzzing::kDesignList, data, size);
        PutText(fuzzing::kDesignFile, kFixedDesign);
    } else {
        fuzzing::PutOnly(fuzzing::kDesignFile, data, size);
        PutText(fuzzing::kDesignList, kFixedList);
    }
    PXBehaviorManager designs;
    designs.LoadBehaviorFile();
    for (const auto& entry : designs.GetRoots()) {
        std::unique_ptr<PX::AI::BehaviorTree::BTNode> tree = BehaviorTreeBuilder::CreateBehaviorNode(designs, entry.first);
        PX::AI::BehaviorTree::Behavior behavior;
        behavior.Install(tree.get());
        void* noUnit = nullptr;
        void* output = nullptr;
        PX::AnyData in(&noUnit);
        PX::AnyData out(&output);
        behavior.Update(in, out);
    }
    return 0;
}
