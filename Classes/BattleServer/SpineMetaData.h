#pragma once
// A model's event timeline, read from the ".metadata" sidecar that lies next to its skeleton:
// per animation, the named events of each frame. The headless battle plays these timelines
// instead of skeletons, so that both fire the same events on the same frames.
//
// Sidecar layout (little-endian, no padding): a 32-byte header (not used); animation count N
// (s32); N times { 32-byte NUL-padded name; event count M (s32); M times { frame (s32);
// 64-byte NUL-padded event name } }. Sidecars arrive with resource updates: every count is
// checked against the bytes left and a malformed file is refused whole.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SpineMetaData {
    static constexpr size_t kHeaderBytes = 32;
    static constexpr size_t kAnimationNameBytes = 32;
    static constexpr size_t kEventNameBytes = 64;
    static constexpr size_t kAnimationHeadBytes = kAnimationNameBytes + 4;
    static constexpr size_t kEventBytes = 4 + kEventNameBytes;
    // An event whose name contains this marks the end of its animation.
    static constexpr const char* kCompletionEvent = "ZREND123";

    // Frame -> event names of that frame, in file order.
    using FrameEvents = std::map<int32_t, std::vector<std::string>>;

    // Animation name -> its frames. A later animation of the same name replaces the earlier.
    std::map<std::string, FrameEvents> animations;

    // The frames of an animation, or null.
    const FrameEvents* Find(const std::string& animation) const;

    // Reads a whole sidecar. False, with `error` saying why, for a truncated file or a count
    // that is negative or larger than the bytes left can hold; `out` is then left empty.
    static bool Parse(const unsigned char* data, size_t size, SpineMetaData& out, std::string& error);
};
