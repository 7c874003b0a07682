#include "FakeCharacterWorld.h"

#include <algorithm>

namespace testsupport {

// ---------------------------------------------------------------- animator

void FakeCharAnimator::SetPosition(NPoint position)
{
    lastPosition = position;
}

void FakeCharAnimator::SetLocalZOrder(int32_t zorder)
{
    m_log.push_back("SetLocalZOrder(" + std::to_string(zorder) + ")");
}

void FakeCharAnimator::SetScale(float scale)
{
    m_log.push_back("SetScale(" + std::to_string(scale) + ")");
}

void FakeCharAnimator::SetDeadAnimation()
{
    m_log.push_back("SetDeadAnimation");
}

void FakeCharAnimator::SetReliveAnimation()
{
    m_log.push_back("SetReliveAnimation");
}

void FakeCharAnimator::SetFlipX(bool flip)
{
    m_log.push_back(flip ? "SetFlipX(1)" : "SetFlipX(0)");
}

void FakeCharAnimator::SetVisible(bool visible)
{
    m_log.push_back(visible ? "SetVisible(1)" : "SetVisible(0)");
}

void FakeCharAnimator::PauseAnimator()
{
    m_log.push_back("PauseAnimator");
}

void FakeCharAnimator::ResumeAnimator()
{
    m_log.push_back("ResumeAnimator");
}

void FakeCharAnimator::UpdateAnimation(int32_t speed, bool skip, int32_t frames)
{
    steps.push_back({speed, skip, frames, m_map ? m_map->GetMapLevelFrames() : 0u});
    StepFrameEvents();
}

int32_t FakeCharAnimator::SetAnimation(int32_t action, bool)
{
    animations.push_back(action);
    m_log.push_back("SetAnimation(" + std::to_string(action) + ")");
    if (animationAnswer == 0 || GetActionAnimationName(action) == nullptr)
        return 0;
    StartActionEvents(action);
    played.push_back(GetActionAnimationName(action));
    return animationAnswer;
}

void FakeCharAnimator::DealShock(int32_t strength, int32_t time)
{
    m_log.push_back("DealShock(" + std::to_string(strength) + "," + std::to_string(time) + ")");
}

// ---------------------------------------------------------------- unit

int32_t FakeCharacter::DoAction(int32_t action, bool flag, bool force)
{
    actions.push_back({action, flag, force});
    m_log.push_back("DoAction(" + std::to_string(GetID()) + "," + std::to_string(action) + ")");
    if (realActions)
        return InterfaceBaseCharacter::DoAction(action, flag, force);
    if (doActionAnswer == 0)
        return 0;
    m_CurAction.m_wAction = static_cast<uint16_t>(action);
    int32_t state = CHARSTATE_NORMAL;
    if (action >= 6 && action <= 10)
        state = CHARSTATE_COMBO;
    else if (action == 15)
        state = CHARSTATE_FLOATING;
    else if (action == 11)
        state = CHARSTATE_ULTIMATE;
    ChangeState(state);
    return doActionAnswer;
}

bool FakeCharacter::DoFloating()
{
    m_log.push_back("DoFloating(" + std::to_string(GetID()) + ")");
    if (realActions)
        return InterfaceBaseCharacter::DoFloating();
    return true;
}

void FakeCharacter::UpdatePosition()
{
    if (logPosition)
        m_log.push_back("UpdatePosition(" + std::to_string(GetID()) + ")");
    if (onUpdatePosition)
        onUpdatePosition();
    InterfaceBaseCharacter::UpdatePosition();
}

bool FakeCharacter::DoSuccess()
{
    m_log.push_back("DoSuccess(" + std::to_string(GetID()) + ")");
    return true;
}

void FakeCharacter::OnFootEffect()
{
    m_log.push_back("OnFootEffect(" + std::to_string(GetID()) + ")");
}

void FakeCharacter::PlayJiaXueSound()
{
    m_log.push_back("PlayJiaXueSound(" + std::to_string(GetID()) + ")");
}

void FakeCharacter::StartFloat(int32_t height, int32_t risePerFrame)
{
    ChangeState(CHARSTATE_FLOATING);
    m_CurAction.m_wAction = 15;
    m_bRising = true;
    m_ptFloatTop = NPoint(0, height);
    m_nRisePerFrame = risePerFrame;
}

void FakeCharacter::SetSlowDown(uint32_t endFrame, int32_t offset)
{
    m_dwSlowDownEndFrame = endFrame;
    m_nAnimSpeedOffset = offset;
}

void FakeCharacter::StartShunYi(NPoint step, int32_t total, int32_t landX)
{
    m_bShunYiing = true;
    m_ptShunYiStep = step;
    m_nShunYiTotal = total;
    m_nShunYiDone = 0;
    m_nShunYiLandX = landX;
}

// ---------------------------------------------------------------- world

FakeCharacterWorld::FakeCharacterWorld() : calls(map.calls) {}

FakeCharacter& FakeCharacterWorld::AddUnit(uint32_t id, bool withAnimator)
{
    m_units.push_back(std::make_unique<FakeCharacter>(&map, calls));
    FakeCharacter& unit = *m_units.back();
    unit.SetID(id);
    unit.SetHpMax(100);
    unit.SetHp(100);
    unit.SetManagers(&map.charMgr, &map.magicSpriteMgr, &map.buffMgr, &map.camera, &map.damageMgr);
    if (withAnimator)
        unit.SetAnimator(std::make_unique<FakeCharAnimator>(&unit, calls, &map));
    map.charMgr.units[id] = &unit;
    return unit;
}

FakeCharAnimator& FakeCharacterWorld::AnimatorOf(FakeCharacter& unit)
{
    return *static_cast<FakeCharAnimator*>(unit.GetAnimator());
}

void FakeCharacterWorld::DestroyUnit(uint32_t id)
{
    map.charMgr.units.erase(id);
    m_units.erase(std::remove_if(m_units.begin(), m_units.end(),
                                 [id](const std::unique_ptr<FakeCharacter>& unit) {
                                     return unit->GetID() == id;
                                 }),
                  m_units.end());
}

void FakeCharacterWorld::OpenField(const std::string& seed)
{
    map.SetMapRandSeed(seed);
    map.State().m_superFrames = map.State().m_logicFrames = map.State().m_levelFrames = 1;
    map.camera.SetValidRange(0, 2000, 1000);
}

} // namespace testsupport
