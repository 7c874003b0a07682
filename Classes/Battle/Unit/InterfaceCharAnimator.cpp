#include "InterfaceCharAnimator.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "InterfaceBaseCharacter.h"
#include "ServerStringUtil.h"

const char* const InterfaceCharAnimator::s_mapActSpine[kActionCount] = {
    "none",    "stand",   "run",     "win",     "hit",     "attack", "attack1", "attack2",
    "attack3", "attack4", "attack5", "skill1",  "stand",   "hit",    "hit",     "hit2",
};

const char* InterfaceCharAnimator::GetActionAnimationName(int32_t action)
{
    if (action < 0 || action >= kActionCount)
        return nullptr;
    return s_mapActSpine[action];
}

InterfaceCharAnimator::~InterfaceCharAnimator() = default;

// ---- Frame events ---------------------------------------------------------------------------

void InterfaceCharAnimator::AddEvent(int32_t action, int32_t frame, int32_t kind, const std::string& name)
{
    EventData event;
    event.frame = frame;
    event.kind = kind;
    event.name = name;
    // Moved in: the name is copied once (it may lie in this very table, so not in place).
    m_mapEvents[action].push_back(std::move(event));
}

void InterfaceCharAnimator::clearEventData()
{
    if (m_vecPendingEvents.empty())
        return;
    // The handler may look at (and mark) the queue it is given; hand it the queue as it was and
    // drop it only afterwards. The queue trades storage with a spare buffer, so that neither
    // loses its capacity; a handler that clears a queue again meanwhile gets a buffer of its own.
    std::vector<EventData> nested;
    const bool useSpare = !m_handoverInUse;
    std::vector<EventData>& queue = useSpare ? m_handoverSpare : nested;
    m_handoverInUse = true;
    queue.swap(m_vecPendingEvents);
    ++m_queueGeneration;
    if (m_pOwner) {
        for (EventData& event : queue)
            if (event.marked)
                m_pOwner->OnNotifyBaseEvent(event, queue);
    }
    queue.clear();
    if (useSpare)
        m_handoverInUse = false;
}

void InterfaceCharAnimator::StartActionEvents(int32_t action)
{
    clearEventData();
    m_nFrameCounter = 0;
    m_nCurAction = action;
    auto it = m_mapEvents.find(action);
    if (it != m_mapEvents.end())
        m_vecPendingEvents = it->second;
    ++m_queueGeneration;
}

void InterfaceCharAnimator::FireDueFrameEvents()
{
    const int32_t frame = m_nFrameCounter;
    const auto end = m_vecPendingEvents.end();
    auto firstDue = m_vecPendingEvents.begin();
    while (firstDue != end && firstDue->frame != frame)
        ++firstDue;
    if (firstDue == end)
        return; // most steps: nothing due
    // The due events leave the queue before any handler runs: a handler may replace the queue.
    // They move to a reused buffer (one of their own when a handler steps this animator again
    // meanwhile); the others close up in queue order.
    std::vector<EventData> nested;
    const bool useSpare = !m_dueInUse;
    std::vector<EventData>& due = useSpare ? m_dueSpare : nested;
    m_dueInUse = true;
    auto kept = firstDue;
    for (auto it = firstDue; it != end; ++it) {
        if (it->frame == frame)
            due.push_back(std::move(*it));
        else
            *kept++ = std::move(*it); // kept is always behind it here: no self-move
    }
    m_vecPendingEvents.erase(kept, end);
    if (m_pOwner) {
        const uint32_t generation = m_queueGeneration;
        for (EventData& event : due) {
            if (m_queueGeneration != generation)
                break;
            m_pOwner->OnNotifyBaseEvent(event, m_vecPendingEvents);
        }
    }
    due.clear();
    if (useSpare)
        m_dueInUse = false;
}

// ---- Track events ---------------------------------------------------------------------------

void InterfaceCharAnimator::ParseShake(const std::string& text, int32_t& a, int32_t& b)
{
    // Each number is read on its own; anything that is not a number counts as 0, one past the
    // 32-bit range saturates.
    auto parse = [](const std::string& part) -> int32_t { return ServerStringUtil::atoi(part.c_str()); };
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        a = parse(text);
        b = 0;
        return;
    }
    a = parse(text.substr(0, dash));
    b = parse(text.substr(dash + 1));
}

bool InterfaceCharAnimator::OnTrackEvent(int32_t /*track*/, const std::string& name)
{
    InterfaceBaseCharacter* owner = m_pOwner;
    if (!owner)
        return false;
    auto has = [&name](const char* base) { return name.find(base) != std::string::npos; };
    // A numbered variant carries more characters than the base name.
    auto numbered = [&name](const char* base) { return name.size() > std::strlen(base); };

    if (has("Event_attackframe")) {
        ClearLastAttackTargets();
        if (owner->IsBeHero() && numbered("Event_attackframe"))
            owner->OnComboAttackFrame(owner->TakeComboIndex());
        else
            owner->OnAttackFrame();
        return true;
    }
    if (has("Event_attackball")) {
        if (owner->IsBeHero() && numbered("Event_attackball"))
            owner->OnStartComboBallFrame(owner->TakeComboIndex());
        else
            owner->OnStartBallFrame();
        return true;
    }
    if (has("Event_effectstart")) {
        owner->OnEffectStartFrame();
        return true;
    }
    if (has("Event_effecthit")) {
        owner->ClearActionHitTargets();
        const int32_t index = name == "Event_effecthit" ? 1 : owner->TakeComboIndex();
        owner->OnEffectHitFrameFromAnimation(index, nullptr);
        return true;
    }
    if (has("Event_foot1")) {
        owner->OnFootEffect();
        return true;
    }
    if (has("Event_stop1")) {
        owner->OnHeiPing();
        return true;
    }
    if (has("Event_float")) {
        InterfaceBaseCharacter::OnKnockFloat(owner->GetCharMgr(), owner, owner->GetCurSkill(),
                                             owner->TakeFloatIndex(), nullptr);
        return true;
    }
    if (has("Event_repel")) {
        InterfaceBaseCharacter::OnKnockRepel(owner->GetCharMgr(), owner, owner->GetCurSkill(),
                                             owner->TakeRepelIndex(), nullptr);
        return true;
    }
    if (has("Event_teleportstart")) {
        owner->OnShunYiGo();
        return true;
    }
    if (has("Event_restore")) {
        owner->OnShunYiBack();
        return true;
    }
    static const char kShake[] = "Event_shake";
    const size_t shake = name.find(kShake);
    if (shake != std::string::npos) {
        int32_t a = 0;
        int32_t b = 0;
        ParseShake(name.substr(shake + sizeof(kShake) - 1), a, b);
        DealShock(a, b);
        return true;
    }
    return false;
}

// ---- Owner forwarding -----------------------------------------------------------------------

bool InterfaceCharAnimator::IsHeiPing() const
{
    return m_pOwner != nullptr && m_pOwner->IsHeiPing();
}

void InterfaceCharAnimator::OnFinishCurAction()
{
    if (m_pOwner)
        m_pOwner->OnFinishCurAction();
}

void InterfaceCharAnimator::OnReliveFinish()
{
    if (m_pOwner)
        m_pOwner->OnReliveFinish();
}

void InterfaceCharAnimator::OnMoundFinishDead()
{
    if (m_pOwner)
        m_pOwner->OnMoundFinishDead();
}

NPoint InterfaceCharAnimator::GetBattelPosition() const
{
    return m_pOwner ? NPoint(m_pOwner->GetX(), m_pOwner->GetY()) : NPoint();
}

void InterfaceCharAnimator::ClearLastAttackTargets()
{
    if (m_pOwner)
        m_pOwner->ClearLastAttackTargets();
}
