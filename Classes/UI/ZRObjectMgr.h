#pragma once
// The live-object counter of the framework bases. Every counting class level adds one when it is
// constructed and takes one away when it is destroyed, so an object of a counting class derived
// from another counts twice. Scripts learn of an object's death through handler type 10066, raised
// once per object by its most derived counting level while the whole object still exists (a base
// level's notice would reach a script after the derived part is gone). A death inside the
// script collector (a script-owned instance collected, possibly inside a coroutine) must not call
// into scripts: its notice is queued and delivered once the collector has returned.
// Main thread only; the count is a plain integer.

#include <cstdint>
#include <unordered_map>

namespace platform {
class Ref;
}

class ZRObjectMgr {
public:
    ZRObjectMgr();

    void ObjectCreate(const platform::Ref* object);
    void ObjectDestroy(const platform::Ref* object);

    int GetObjectCount() const { return m_count; }
    // Delivers the notices queued while the collector ran (also done after every script call).
    static void DeliverQueuedNotices();

private:
    void Notify(const platform::Ref* object);

    struct Levels {
        int constructed = 0;
        bool noticed = false;
    };

    int m_count = 0;
    // Counting levels of each living object, so that only the first (most derived) destructor
    // level raises the notice and the entry goes with the last one. Never freed: framework objects
    // destroyed during static destruction, after this global, still find it.
    std::unordered_map<const platform::Ref*, Levels>* m_levels;
};

extern ZRObjectMgr g_ObjMgr;
