#include "CServerLogicSkeleton.h"

#include <climits>
#include <utility>

std::unique_ptr<CServerLogicSkeleton> CServerLogicSkeleton::createWithFile(const std::string& skelPath,
                                                                           const std::string& atlasPath, float scale)
{
    return std::make_unique<CServerLogicSkeleton>(skelPath, atlasPath, scale);
}

CServerLogicSkeleton::CServerLogicSkeleton(const std::string& skelPath, const std::string&, float)
    : m_ownSkelPath(skelPath), m_skelPath(&m_ownSkelPath)
{
    if (const SpineMetaData* timeline = CServerProxyAnimation::GetSkeletonMetaData(skelPath))
        m_proxy.emplace(timeline);
}

CServerLogicSkeleton::CServerLogicSkeleton(std::string&& skelPath, const std::string&, float)
    : m_ownSkelPath(std::move(skelPath)), m_skelPath(&m_ownSkelPath)
{
    if (const SpineMetaData* timeline = CServerProxyAnimation::GetSkeletonMetaData(m_ownSkelPath))
        m_proxy.emplace(timeline);
}

CServerLogicSkeleton::CServerLogicSkeleton(const std::string& sharedSkelPath, const SpineMetaData* timeline)
    : m_skelPath(&sharedSkelPath)
{
    if (timeline != nullptr)
        m_proxy.emplace(timeline);
}

CServerLogicSkeleton::~CServerLogicSkeleton() = default;

void CServerLogicSkeleton::update(float dt, int32_t speed)
{
    StepTimeline(dt, speed);
}

bool CServerLogicSkeleton::setAnimation(int32_t track, const std::string& name, bool loop)
{
    if (!m_proxy || !m_proxy->startAnimation(track, name, loop))
        return false;
    ListenToTimeline();
    return true;
}

void CServerLogicSkeleton::ListenToTimeline()
{
    m_proxy->setHGCompleteListener([this](int32_t t, int32_t loops) { OnTrackComplete(t, loops); });
    m_proxy->setHGEventListener([this](int32_t t, const std::string& event) { OnTrackEvent(t, event); });
}

void CServerLogicSkeleton::WorkOutStep(int32_t speed, uint8_t fps)
{
    // Floor to a multiple of 1000: -500 is -1000, not 0.
    int64_t s = speed;
    s = s >= 0 ? s - s % 1000 : -((-s + 999) / 1000) * 1000;
    const int64_t timelineSpeed = s + 10000;
    const double frameTime = fps > 0 ? 1.0 / fps : 0.0;
    m_dt = static_cast<float>(double(timelineSpeed) * frameTime / 10000.0);
    m_dtTimelineSpeed = timelineSpeed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(timelineSpeed);
    m_dtUnits = m_dtTimelineSpeed / 1000;
    m_dtSpeedIn = speed;
    m_dtFps = fps;
    m_dtValid = true;
}

void CServerLogicSkeleton::setTrackCompleteListener(CServerProxyAnimation::CompleteListener listener)
{
    if (m_proxy)
        m_proxy->setHGCompleteListener(std::move(listener));
}

void CServerLogicSkeleton::setTrackEventListener(CServerProxyAnimation::EventListener listener)
{
    if (m_proxy)
        m_proxy->setHGEventListener(std::move(listener));
}
