#pragma once
// Native objects that scripts may hold but that are not reference counted (battle maps, units,
// magic shows) announce their death here, so that the script side can invalidate what it holds
// of them. Without an observer (the battle host, the battle suites) announcing costs one test.
// Main thread only.

namespace platform {

class ObjectDeath {
public:
    using Observer = void (*)(const void* dying);

    static void announce(const void* dying)
    {
        if (s_observer != nullptr)
            s_observer(dying);
    }
    // Installs the observer (null removes it); returns the previous one.
    static Observer setObserver(Observer observer)
    {
        Observer old = s_observer;
        s_observer = observer;
        return old;
    }

private:
    static inline Observer s_observer = nullptr;
};

} // namespace platform
