#include "AutoreleasePool.h"

#include "Ref.h"

#include <algorithm>

namespace platform {

AutoreleasePool& AutoreleasePool::getInstance()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object)
{
    if (object != nullptr)
        m_objects.push_back(object);
}

void AutoreleasePool::clear()
{
    std::vector<Ref*> draining;
    draining.swap(m_objects);
    for (Ref* object : draining)
        object->release();
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace platform
