#include "CServerMagicSkeleton.h"

#include <cstdlib>

#include "InterfaceBaseMagicSprite.h"
#include "MagicFlag.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

std::map<std::string, CServerMagicSkeleton::IdleList, std::less<>> CServerMagicSkeleton::s_mapSkeletonPool;

CServerMagicSkeleton* CServerMagicSkeleton::createWithName(const std::string& name, Magic_Show_s* show)
{
    auto it = s_mapSkeletonPool.find(name);
    if (it != s_mapSkeletonPool.end() && it->second.head != nullptr) {
        IdleList& idle = it->second;
        CServerMagicSkeleton* skeleton = idle.head;
        idle.head = skeleton->m_nextIdle;
        if (idle.head == nullptr)
            idle.tail = nullptr;
        --idle.count;
        skeleton->m_nextIdle = nullptr;
        skeleton->m_pooled = false;
        skeleton->m_show = show;
        skeleton->m_animation.clear();
        return skeleton;
    }
    IdleList& idle = it != s_mapSkeletonPool.end() ? it->second : s_mapSkeletonPool[name];
    return new CServerMagicSkeleton(name, show, idle);
}

void CServerMagicSkeleton::BackToPool(CServerMagicSkeleton* skeleton)
{
    if (!skeleton || skeleton->m_pooled)
        return;
    skeleton->m_show = nullptr;
    skeleton->m_pooled = true;
    skeleton->m_nextIdle = nullptr;
    IdleList& idle = *skeleton->m_idle;
    if (idle.tail != nullptr)
        idle.tail->m_nextIdle = skeleton;
    else
        idle.head = skeleton;
    idle.tail = skeleton;
    ++idle.count;
}

void CServerMagicSkeleton::ClearPool()
{
    for (auto& entry : s_mapSkeletonPool) {
        IdleList& idle = entry.second;
        for (CServerMagicSkeleton* skeleton = idle.head; skeleton != nullptr;) {
            CServerMagicSkeleton* next = skeleton->m_nextIdle;
            delete skeleton;
            skeleton = next;
        }
        idle = IdleList();
    }
}

int CServerMagicSkeleton::GetMagicCaCheNum(const std::string& name)
{
    auto it = s_mapSkeletonPool.find(name);
    return it == s_mapSkeletonPool.end() ? 0 : it->second.count;
}

CServerMagicSkeleton::CServerMagicSkeleton(const std::string& name, Magic_Show_s* show, IdleList& idle)
    : CServerLogicSkeleton(SkelPathOf(name), "PXMagic/" + name + ".atlas", 1.0f), m_show(show), m_name(name),
      m_idle(&idle)
{
}

bool CServerMagicSkeleton::setAnimation(int32_t track, const std::string& name, bool loop)
{
    m_animation = name;
    return CServerLogicSkeleton::setAnimation(track, name, loop);
}

namespace {

// The number written after the first `prefix` characters of an event name; 0 without one.
int NumberAfter(const std::string& name, size_t prefix)
{
    return name.size() > prefix ? std::atoi(name.c_str() + prefix) : 0;
}

// Blink events number their blinks from 1.
constexpr size_t kTeleportStartLength = 19; // "Event_teleportstart"
constexpr size_t kRestoreLength = 13;       // "Event_restore"

} // namespace

bool CServerMagicSkeleton::OnTrackEvent(int32_t, const std::string& name)
{
    if (!m_show || !m_show->reference)
        return false;
    Magic_Ref_s* ref = m_show->reference;
    auto has = [&name](const char* piece) { return name.find(piece) != std::string::npos; };
    if (has("Event_effecthit")) {
        m_show->ClearOwnerLastAttackTarget();
        m_show->OnHitOnce(ref->hitCounter++);
    } else if (has("Event_shoehit")) {
        m_show->OnShoeHitOnce(ref->hitCounter++);
    } else if (has("Event_float")) {
        m_show->OnFloatHit(ref->floatCounter++);
    } else if (has("Event_repel")) {
        m_show->OnRepelHit(ref->repelCounter++);
    } else if (has("Event_teleportstart")) {
        const int n = NumberAfter(name.substr(name.find("Event_teleportstart")), kTeleportStartLength);
        if (n < 1)
            return false;
        m_show->OnShunYiGo(n - 1);
    } else if (has("Event_restore")) {
        const int n = NumberAfter(name.substr(name.find("Event_restore")), kRestoreLength);
        if (n < 1)
            return false;
        m_show->OnShunYiBack(n - 1);
    } else {
        // "Event_shake" and anything else: nothing in a headless run.
        return false;
    }
    return true;
}

void CServerMagicSkeleton::OnTrackComplete(int32_t, int32_t)
{
    if (m_show)
        m_show->OnCompleteOnce();
}

bool CServerMagicSkeleton::IsHeiPing()
{
    return m_show && m_show->visual && (m_show->visual->m_byHeiPing[0] != 0 || m_show->visual->m_byHeiPing[1] != 0);
}

bool CServerMagicSkeleton::IsBaseOnBattel()
{
    if (!m_show)
        return true;
    const uint32_t both = MagicFlag::kOnScreen | MagicFlag::kScreenCentre;
    return (m_show->flags & both) != both;
}
