#include "CServerCharSkeleton.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>
#include <tuple>

#include "InterfaceCharAnimator.h"

namespace {

std::string ModelFolderFile(const std::string& model, int32_t dressId, const char* extension)
{
    // Built in one buffer: units are created during battles.
    char dress[16] = "";
    if (dressId > 0)
        std::snprintf(dress, sizeof dress, "%03d", static_cast<int>(dressId));
    static constexpr char kFolder[] = "PXBody/";
    const size_t dressLength = std::strlen(dress);
    std::string path;
    path.reserve(sizeof kFolder - 1 + 2 * (model.size() + dressLength) + 1 + std::strlen(extension));
    path.append(kFolder).append(model).append(dress).append("/").append(model).append(dress).append(extension);
    return path;
}

// The model table's key: a model and a dress id. Looked up with a view of the caller's name,
// so that a lookup builds no string.
struct ModelKey {
    std::string model;
    int32_t dressId;
};

struct ModelKeyView {
    std::string_view model;
    int32_t dressId;
};

struct ModelKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return std::tie(a.dressId, a.model) < std::tie(b.dressId, b.model);
    }
};

struct ModelTable {
    std::map<ModelKey, CServerCharSkeleton::ModelFiles, ModelKeyLess> entries;
    uint32_t generation = 0; // of the sidecar cache the timelines come from
};

ModelTable& Models()
{
    static ModelTable s_models;
    const uint32_t generation = CServerProxyAnimation::GetMetaDataGeneration();
    if (s_models.generation != generation) {
        s_models.entries.clear();
        s_models.generation = generation;
    }
    return s_models;
}

} // namespace

const CServerCharSkeleton::ModelFiles& CServerCharSkeleton::FilesOf(const std::string& model, int32_t dressId)
{
    ModelTable& table = Models();
    auto it = table.entries.find(ModelKeyView{model, dressId});
    if (it != table.entries.end())
        return it->second;
    ModelFiles files;
    files.skelPath = SkelPathOf(model, dressId);
    files.timeline = CServerProxyAnimation::GetSkeletonMetaData(files.skelPath);
    if (files.timeline != nullptr)
        for (int32_t action = 0; action < InterfaceCharAnimator::kActionCount; ++action)
            files.actionFrames[action] = files.timeline->Find(InterfaceCharAnimator::GetActionAnimationName(action));
    return table.entries.emplace(ModelKey{model, dressId}, std::move(files)).first->second;
}

size_t CServerCharSkeleton::GetModelCount()
{
    return Models().entries.size();
}

std::string CServerCharSkeleton::SkelPathOf(const std::string& model, int32_t dressId)
{
    return ModelFolderFile(model, dressId, ".skel");
}

std::string CServerCharSkeleton::AtlasPathOf(const std::string& model, int32_t dressId)
{
    return ModelFolderFile(model, dressId, ".atlas");
}

std::unique_ptr<CServerCharSkeleton> CServerCharSkeleton::createWithName(const std::string& model,
                                                                         InterfaceCharAnimator* animator,
                                                                         int32_t dressId)
{
    return std::make_unique<CServerCharSkeleton>(FilesOf(model, dressId), animator);
}

CServerCharSkeleton::CServerCharSkeleton(const std::string& skelPath, const std::string& atlasPath,
                                         InterfaceCharAnimator* animator)
    : CServerLogicSkeleton(skelPath, atlasPath, 1.0f), m_animator(animator)
{
}

CServerCharSkeleton::CServerCharSkeleton(const ModelFiles& files, InterfaceCharAnimator* animator)
    : CServerLogicSkeleton(files.skelPath, files.timeline), m_animator(animator), m_files(&files)
{
}

bool CServerCharSkeleton::setActionAnimation(int32_t action, bool loop)
{
    const char* name = InterfaceCharAnimator::GetActionAnimationName(action);
    if (m_files == nullptr)
        return setCharAnimation(0, name, loop);
    // The entry's timeline is this skeleton's: the same frames a search by name would find.
    if (!m_proxy || !m_proxy->startFoundAnimation(name, m_files->actionFrames[action]))
        return false;
    ListenToTimeline();
    return true;
}

bool CServerCharSkeleton::setOnceAnimation(const char* name, void (InterfaceCharAnimator::*onComplete)())
{
    if (!setAnimation(0, name, false))
        return false;
    setTrackCompleteListener([this, onComplete](int32_t, int32_t) {
        if (m_animator)
            (m_animator->*onComplete)();
    });
    return true;
}

bool CServerCharSkeleton::setDeadAnimation()
{
    return setOnceAnimation(kDeathAnimation, &InterfaceCharAnimator::OnMoundFinishDead);
}

bool CServerCharSkeleton::setReliveAnimation()
{
    return setOnceAnimation(kReliveAnimation, &InterfaceCharAnimator::OnReliveFinish);
}

void CServerCharSkeleton::OnTrackComplete(int32_t, int32_t)
{
    if (m_animator)
        m_animator->OnFinishCurAction();
}

bool CServerCharSkeleton::OnTrackEvent(int32_t, const std::string& name)
{
    return m_animator != nullptr && m_animator->OnTrackEvent(0, name);
}

bool CServerCharSkeleton::IsHeiPing()
{
    return m_animator != nullptr && m_animator->IsHeiPing();
}
