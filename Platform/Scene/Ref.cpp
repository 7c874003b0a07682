#include "Ref.h"

#include "AutoreleasePool.h"
#include "Log.h"

namespace platform {

namespace {
Ref::DeathObserver s_deathObserver = nullptr;
}

Ref::~Ref()
{
    if (s_deathObserver != nullptr)
        s_deathObserver(this);
    Ref* user = m_userObject;
    m_userObject = nullptr;
    if (user != nullptr)
        user->release();
}

void Ref::retain()
{
    ++m_referenceCount;
}

void Ref::release()
{
    if (m_referenceCount == 0) {
        // A release without a matching reference is a caller's bug; refusing it keeps the heap intact.
        log("Ref::release on an object without references");
        return;
    }
    if (--m_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

void Ref::setUserObject(Ref* object)
{
    if (object == m_userObject)
        return;
    if (object != nullptr)
        object->retain();
    Ref* old = m_userObject;
    m_userObject = object;
    if (old != nullptr)
        old->release();
}

Ref::DeathObserver Ref::setDeathObserver(DeathObserver observer)
{
    DeathObserver old = s_deathObserver;
    s_deathObserver = observer;
    return old;
}

} // namespace platform
