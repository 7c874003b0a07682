// Skeleton-event sidecars (".metadata"), read through the timeline cache as the headless
// skeletons read them, then played: every event of every animation fires once.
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
