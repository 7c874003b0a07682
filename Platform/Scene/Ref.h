#pragma once
// The stand-in engine's reference-counted object. A new object holds one reference; release at
// zero deletes it; autorelease hands that reference to the frame's autorelease pool. Any object
// may carry one user object (retained), which higher layers use to keep helpers alive with it.
// Main thread only.

namespace platform {

class Ref {
public:
    // Told of every reference-counted object just before its memory goes away, after the derived
    // destructors have run; the script bridge uses it to forget the object's script side.
    using DeathObserver = void (*)(Ref* dying);

    Ref() = default;
    virtual ~Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the last one deletes the object.
    void release();
    // Hands one reference to the current autorelease pool, which releases it when drained.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return m_referenceCount; }

    // The user object is retained until replaced or until this object dies.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_userObject; }

    // Installs the observer (one at a time; null removes it). Returns the previous one.
    static DeathObserver setDeathObserver(DeathObserver observer);

private:
    unsigned int m_referenceCount = 1;
    Ref* m_userObject = nullptr;
};

} // namespace platform
