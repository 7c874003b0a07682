#pragma once
// The frame's autorelease pool: objects handed to it lose one reference when it is drained,
// which the director does once per drawn frame. Main thread only.

#include <cstddef>
#include <vector>

namespace platform {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every object added so far, once per addition. Objects autoreleased while draining
    // wait for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> m_objects;
};

} // namespace platform
