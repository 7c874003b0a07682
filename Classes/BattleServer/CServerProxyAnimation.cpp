#include "CServerProxyAnimation.h"

#include <climits>

#include "FileUtils.h"
#include "Log.h"

namespace {

std::map<std::string, std::unique_ptr<SpineMetaData>>& Cache()
{
    static std::map<std::string, std::unique_ptr<SpineMetaData>> s_mapSpineMetaData;
    return s_mapSpineMetaData;
}

// Bumped by every clearing of the cache, so that tables holding its timelines know to let go.
uint32_t s_metaDataGeneration = 0;

void AssignSidecarPath(const std::string& skelPath, std::string& path)
{
    path.assign(skelPath, 0, skelPath.find(".skel"));
    path += CServerProxyAnimation::kSidecarExtension;
}

} // namespace

const SpineMetaData* CServerProxyAnimation::GetMetaData(const std::string& path)
{
    auto& cache = Cache();
    auto it = cache.find(path);
    if (it != cache.end())
        return it->second.get();
    const std::vector<unsigned char> bytes = platform::FileUtils::GetInstance().getDataFromFile(path);
    if (bytes.empty()) {
        platform::log("ServerProxyAnimation: no timeline %s", path.c_str());
        return nullptr;
    }
    auto timeline = std::make_unique<SpineMetaData>();
    std::string error;
    if (!SpineMetaData::Parse(bytes.data(), bytes.size(), *timeline, error)) {
        platform::log("ServerProxyAnimation: refused timeline %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return cache.emplace(path, std::move(timeline)).first->second.get();
}

void CServerProxyAnimation::ClearMetaData()
{
    Cache().clear();
    ++s_metaDataGeneration;
}

uint32_t CServerProxyAnimation::GetMetaDataGeneration()
{
    return s_metaDataGeneration;
}

size_t CServerProxyAnimation::GetMetaDataCount()
{
    return Cache().size();
}

std::string CServerProxyAnimation::SidecarPathOf(const std::string& skelPath)
{
    std::string path;
    AssignSidecarPath(skelPath, path);
    return path;
}

const SpineMetaData* CServerProxyAnimation::GetSkeletonMetaData(const std::string& skelPath)
{
    thread_local std::string path;
    AssignSidecarPath(skelPath, path);
    return GetMetaData(path);
}

std::unique_ptr<CServerProxyAnimation> CServerProxyAnimation::createWithFile(const std::string& skelPath,
                                                                             const std::string&, float)
{
    const SpineMetaData* timeline = GetSkeletonMetaData(skelPath);
    if (timeline == nullptr)
        return nullptr;
    return std::make_unique<CServerProxyAnimation>(timeline);
}

CServerProxyAnimation::CServerProxyAnimation(const SpineMetaData* timeline) : m_timeline(timeline) {}

CServerProxyAnimation::~CServerProxyAnimation()
{
    if (m_destroyed)
        *m_destroyed = true;
}

bool CServerProxyAnimation::startAnimation(int32_t, const std::string& name, bool)
{
    // A unit often starts the animation it played last: no search then.
    const SpineMetaData::FrameEvents* frames = nullptr;
    if (m_currentIsFrames && name == m_currentName) {
        frames = m_frames;
    } else {
        m_currentName = name;
        frames = m_timeline ? m_timeline->Find(name) : nullptr;
        m_currentIsFrames = frames != nullptr;
        if (frames == nullptr)
            return false;
    }
    StartFrames(frames);
    return true;
}

bool CServerProxyAnimation::startFoundAnimation(const char* name, const SpineMetaData::FrameEvents* frames)
{
    if (m_currentName != name)
        m_currentName = name;
    m_currentIsFrames = frames != nullptr;
    if (frames == nullptr)
        return false;
    StartFrames(frames);
    return true;
}

void CServerProxyAnimation::StartFrames(const SpineMetaData::FrameEvents* frames)
{
    m_frames = frames;
    m_nextFrame = frames->upper_bound(-1);
    m_unitsPerFrame = kUnitsPerFrame;
    m_lastFired = -1;
    m_currentFrame = 0;
    m_accumulated = 0;
    ++m_startCount;
}

bool CServerProxyAnimation::FireFramesUpTo(int32_t last)
{
    bool destroyed = false;
    bool* const outer = m_destroyed;
    m_destroyed = &destroyed;
    const uint32_t start = m_startCount;
    const SpineMetaData::FrameEvents* frames = m_frames;
    auto it = m_nextFrame;
    for (; it != frames->end() && it->first <= last; ++it) {
        for (const std::string& name : it->second) {
            if (name.find(SpineMetaData::kCompletionEvent) != std::string::npos) {
                if (m_completeListener)
                    m_completeListener(0, 0);
            } else if (m_eventListener) {
                m_eventListener(0, name);
            }
            if (destroyed) {
                if (outer)
                    *outer = true;
                return false;
            }
            if (m_startCount != start) {
                // A listener started another animation: it begins cleanly on the next step.
                m_destroyed = outer;
                return false;
            }
        }
    }
    m_destroyed = outer;
    m_nextFrame = it;
    return true;
}
