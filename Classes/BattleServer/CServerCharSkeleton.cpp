#include "CServerCharSkeleton.h"

#include <cstdio>
#include <cstring>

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

} // namespace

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
    return std::make_unique<CServerCharSkeleton>(SkelPathOf(model, dressId), AtlasPathOf(model, dressId), animator);
}

CServerCharSkeleton::CServerCharSkeleton(const std::string& skelPath, const std::string& atlasPath,
                                         InterfaceCharAnimator* animator)
    : CServerLogicSkeleton(skelPath, atlasPath, 1.0f), m_animator(animator)
{
}

bool CServerCharSkeleton::setDeadAnimation()
{
    if (!setAnimation(0, kDeathAnimation, false))
        return false;
    setTrackCompleteListener([this](int32_t, int32_t) {
        if (m_animator)
            m_animator->OnMoundFinishDead();
    });
    return true;
}

bool CServerCharSkeleton::setReliveAnimation()
{
    if (!setAnimation(0, kReliveAnimation, false))
        return false;
    setTrackCompleteListener([this](int32_t, int32_t) {
        if (m_animator)
            m_animator->OnReliveFinish();
    });
    return true;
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
