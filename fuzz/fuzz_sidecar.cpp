// Skeleton-event sidecars (".metadata"), read through the timeline cache as the headless
// skeletons read them, then played: every event of every animation fires once. The model table
// that units are born from reads the same file and looks up each action's frames in it.
#include "CServerCharSkeleton.h"
#include "CServerProxyAnimation.h"
#include "FuzzScratch.h"

namespace {

constexpr const char* kSidecar = "PXBody/m/m.metadata";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::PutOnly(kSidecar, data, size);
    CServerProxyAnimation::ClearMetaData();
    const SpineMetaData* timeline = CServerProxyAnimation::GetMetaData(kSidecar);
    const CServerCharSkeleton::ModelFiles& model = CServerCharSkeleton::FilesOf("m", 0);
    if (model.timeline != timeline)
        __builtin_trap(); // the model table must share the cached timeline, found or missing
    if (timeline == nullptr)
        return 0;
    CServerProxyAnimation proxy(timeline);
    size_t fired = 0;
    proxy.setHGEventListener([&fired](int32_t, const std::string&) { ++fired; });
    proxy.setHGCompleteListener([&fired](int32_t, int32_t) { ++fired; });
    for (const auto& animation : timeline->animations) {
        if (!proxy.startAnimation(0, animation.first, false))
            __builtin_trap();
        // Frames far apart are reached in one step: a fast clock.
        for (int step = 0; step < 8; ++step)
            proxy.UpdateAnimation(0.0f, 1000000000);
    }
    CServerProxyAnimation::ClearMetaData();
    (void)fired;
    return 0;
}
