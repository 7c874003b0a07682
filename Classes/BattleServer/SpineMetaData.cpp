#include "SpineMetaData.h"

#include <cstring>

#include "BinaryCursor.h"

namespace {

// A fixed-size NUL-padded name field: the text up to the first NUL, at most the field's size.
bool ReadNameField(BinaryCursor& cursor, size_t fieldBytes, std::string& name)
{
    if (cursor.remaining() < fieldBytes) {
        cursor.fail();
        return false;
    }
    const char* field = reinterpret_cast<const char*>(cursor.position());
    const void* nul = std::memchr(field, '\0', fieldBytes);
    name.assign(field, nul ? static_cast<const char*>(nul) - field : fieldBytes);
    return cursor.skip(fieldBytes);
}

// A count of records of `recordBytes` each that must fit in what is left.
bool ReadCount(BinaryCursor& cursor, size_t recordBytes, int32_t& count)
{
    if (!cursor.readInt(count))
        return false;
    return count >= 0 && static_cast<uint64_t>(count) * recordBytes <= cursor.remaining();
}

} // namespace

const SpineMetaData::FrameEvents* SpineMetaData::Find(const std::string& animation) const
{
    auto it = animations.find(animation);
    return it == animations.end() ? nullptr : &it->second;
}

bool SpineMetaData::Parse(const unsigned char* data, size_t size, SpineMetaData& out, std::string& error)
{
    out.animations.clear();
    BinaryCursor cursor(data, size);
    if (!cursor.skip(kHeaderBytes)) {
        error = "shorter than its header";
        return false;
    }
    int32_t animationCount = 0;
    if (!ReadCount(cursor, kAnimationHeadBytes, animationCount)) {
        error = "bad animation count";
        return false;
    }
    SpineMetaData parsed;
    for (int32_t a = 0; a < animationCount; ++a) {
        std::string name;
        int32_t eventCount = 0;
        if (!ReadNameField(cursor, kAnimationNameBytes, name) || !ReadCount(cursor, kEventBytes, eventCount)) {
            error = "animation " + std::to_string(a) + ": truncated or bad event count";
            return false;
        }
        FrameEvents frames;
        for (int32_t e = 0; e < eventCount; ++e) {
            int32_t frame = 0;
            std::string event;
            // The count was checked against the bytes left, so these reads cannot run short.
            if (!cursor.readInt(frame) || !ReadNameField(cursor, kEventNameBytes, event)) {
                error = "animation " + name + ": truncated event";
                return false;
            }
            frames[frame].push_back(std::move(event));
        }
        parsed.animations[name] = std::move(frames);
    }
    out = std::move(parsed);
    return true;
}
