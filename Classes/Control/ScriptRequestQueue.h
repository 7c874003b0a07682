#pragma once
// Requests queued from anywhere and handed to the scripts one per call on their manager's next
// update, with the manager's per-frame script tick after them. Shared by the message-box and
// toast managers, which differ only in what a request carries and which handlers they call.

#include "Log.h"

#include <list>
#include <utility>

template <class Request>
class ScriptRequestQueue {
public:
    void push(Request request) { m_incoming.push_back(std::move(request)); }

    // Hands show each request queued before this call, in order (one queued by a handler
    // meanwhile waits for the next update), then calls tick. A call made from inside show or
    // tick logs `reentered` and does nothing.
    template <class Show, class Tick>
    void update(const char* reentered, Show show, Tick tick)
    {
        if (m_updating) {
            platform::log("%s", reentered);
            return;
        }
        m_updating = true;
        m_showing.splice(m_showing.end(), m_incoming);
        while (!m_showing.empty()) {
            // Off the list before the call: the handler may queue requests or clear the queue.
            Request request = std::move(m_showing.front());
            m_showing.pop_front();
            show(request);
        }
        tick();
        m_updating = false;
    }

    void clear()
    {
        m_incoming.clear();
        m_showing.clear();
    }
    size_t size() const { return m_incoming.size() + m_showing.size(); }

private:
    std::list<Request> m_incoming;
    std::list<Request> m_showing;
    bool m_updating = false;
};
