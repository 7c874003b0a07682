#include "CServerMagicSkeleton.h"

#include <cstdlib>

#include "InterfaceBaseMagicSprite.h"
#include "MagicFlag.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

std::map<std::string, std::list<CServerMagicSkeleton*>> CServerMagicSkeleton::s_mapSkeletonPool;

CServerMagicSkeleton* CServerMagicSkeleton::createWithName(const std::string& name, Magic_Show_s* show)
{
    auto it = s_mapSkeletonPool.find(name);
    if (it != s_mapSkeletonPool.end() && !it->second.empty()) {
        CServerMagicSkeleton* skeleton = it->second.front();
        it->second.pop_front();
        skeleton->m_show = show;
        skeleton->m_animation.clear();
        return skeleton;
    }
    return new CServerMagicSkeleton(name, show);
}

void CServerMagicSkeleton::BackToPool(CServerMagicSkeleton* skeleton)
{
    if (!skeleton)
        return;
    skeleton->m_show = nullptr;
    s_mapSkeletonPool[skeleton->m_name].push_back(skeleton);
}

void CServerMagicSkeleton::ClearPool()
{
    for (auto& entry : s_mapSkeletonPool)
        for (CServerMagicSkeleton* skeleton : entry.second)
            delete skeleton;
    s_mapSkeletonPool.clear();
}

int CServerMagicSkeleton::GetMagicCaCheNum(const std::string& name)
{
    auto it = s_mapSkeletonPool.find(name);
    return it == s_mapSkeletonPool.end() ? 0 : static_cast<int>(it->second.size());
}

bool CServerMagicSkeleton::setAnimation(int, const std::string& name, bool)
{
    m_animation = name;
    return false;
}

void CServerMagicSkeleton::UpdateAnimation(int) {}

namespace {

// The number written after the first `prefix` characters of an event name.
int NumberAfter(const std::string& name, size_t prefix)
{
    return name.size() > prefix ? std::atoi(name.c_str() + prefix) : 0;
}

} // namespace

int CServerMagicSkeleton::OnTrackEvent(int, const std::string& name)
{
    if (!m_show || !m_show->reference)
        return 0;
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
        m_show->OnShunYiGo(NumberAfter(name, 19) - 1);
    } else if (has("Event_restore")) {
        m_show->OnShunYiBack(NumberAfter(name, 13) - 1);
    } else {
        // "Event_shake" and anything else: nothing in a headless run.
        return 0;
    }
    return 1;
}

void CServerMagicSkeleton::OnTrackComplete()
{
    if (m_show)
        m_show->OnCompleteOnce();
}

bool CServerMagicSkeleton::IsHeiPing() const
{
    return m_show && m_show->visual && (m_show->visual->m_byHeiPing[0] != 0 || m_show->visual->m_byHeiPing[1] != 0);
}

bool CServerMagicSkeleton::IsBaseOnBattel() const
{
    if (!m_show)
        return true;
    const uint32_t both = MagicFlag::kOnScreen | MagicFlag::kScreenCentre;
    return (m_show->flags & both) != both;
}
