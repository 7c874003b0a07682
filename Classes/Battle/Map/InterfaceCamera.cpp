#include "InterfaceCamera.h"

#include <algorithm>
#include <climits>

#include "BattleHelpers.h"
#include "ConstConfig.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"

namespace {

// Truncation toward zero of a float that may lie outside the 32-bit range (a move target comes
// from level data): the out-of-range cast would be undefined.
int32_t TruncToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace

InterfaceCamera::InterfaceCamera() : m_name("main") {}

InterfaceCamera::~InterfaceCamera() = default;

void InterfaceCamera::Update() {}

void InterfaceCamera::SetCameraFix(bool, int, int) {}

InterfaceCharacterMgr* InterfaceCamera::GetFitCharMgr()
{
    return nullptr;
}

InterfaceGameMap* InterfaceCamera::GetFitGameMap()
{
    return nullptr;
}

float InterfaceCamera::GetWindowHeight()
{
    return static_cast<float>(GCONST.CAMERAHEIGHT);
}

float InterfaceCamera::GetSceneScale()
{
    // The map loader keeps the scale it computed for the loaded map in the map data instead of
    // overwriting the constant (a headless battle must not change what the client reads); while
    // a map is loaded that scale is the one in force.
    if (InterfaceGameMap* map = GetFitGameMap()) {
        const PXMapTmxData& data = map->GetMapTmxData();
        if (data.mapWidth > 0 && data.sceneScale > 0.0f)
            return data.sceneScale;
    }
    return GCONST.GAMESCENELAYERSCALE > 0.0f ? GCONST.GAMESCENELAYERSCALE : 1.0f;
}

void InterfaceCamera::GetCameraRightPos(int32_t x, int32_t y, int32_t& outX, int32_t& outY)
{
    InterfaceGameMap* map = GetFitGameMap();
    if (!map) {
        outX = x;
        outY = y;
        return;
    }
    const PXMapTmxData& data = map->GetMapTmxData();
    outX = std::max(data.centerLeft, std::min(x, data.centerRight));

    const float scale = GetSceneScale();
    const float height = GetWindowHeight() / (scale > 0.0f ? scale : 1.0f);
    float edge = static_cast<float>(y) - height / 2.0f;
    edge = std::min(edge, static_cast<float>(data.centerTop) - height);
    edge = std::max(static_cast<float>(data.centerBottom), edge);
    const int32_t lower = TruncToInt(edge);
    outY = TruncToInt(static_cast<float>(lower) + height / 2.0f);
}

bool InterfaceCamera::IsInTheCamera(int32_t x) const
{
    return m_validLeft <= x && x <= m_validRight;
}

int InterfaceCamera::GetValidBattleLeft() const
{
    return ClampToInt32(int64_t(m_validLeft) + GCONST.OUTOFBATTLEWIDTH);
}

int InterfaceCamera::GetValidBattleRight() const
{
    return ClampToInt32(int64_t(m_validRight) - GCONST.OUTOFBATTLEWIDTH);
}

void InterfaceCamera::AddMoveCamera(const CameraMove& move)
{
    m_moves.push_back(move);
}

void InterfaceCamera::MoveToHero(int npcId, int frames, int dx, int dy)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    InterfaceGameMap* map = GetFitGameMap();
    InterfaceBaseCharacter* npc = mgr ? mgr->FindFirstNpcByID(npcId) : nullptr;
    if (!npc || !map)
        return;
    CameraMove move;
    move.endFrame = map->GetMapLevelFrames() + static_cast<uint32_t>(frames);
    move.zoom = false;
    move.move = true;
    move.x = static_cast<float>(int64_t(npc->GetX()) + dx);
    move.y = static_cast<float>(int64_t(npc->GetY()) + dy);
    move.scale = 1.0f;
    m_moves.push_back(move);
}

void InterfaceCamera::MoveCamera(bool moveFlag, int column, int row, bool zoom, float scale, int frames)
{
    InterfaceGameMap* map = GetFitGameMap();
    CameraMove move;
    move.endFrame = (map ? map->GetMapLevelFrames() : 0u) + static_cast<uint32_t>(frames);
    move.zoom = zoom;
    move.move = moveFlag;
    move.x = static_cast<float>((column + 0.5) * GCONST.MAPBLOCKWIDTH);
    move.y = static_cast<float>((row + 0.5) * GCONST.MAPBLOCKHEIGHT);
    move.scale = scale;
    if (zoom && map) {
        // A camera area of no height has nothing to fit the view into: the scale stays.
        const float areaHeight = static_cast<float>(map->GetMapTmxData().cameraHeight);
        const float windowHeight = GetWindowHeight();
        if (areaHeight > 0.0f && (scale <= 0.0f || areaHeight < windowHeight / scale))
            move.scale = windowHeight / areaHeight;
    }
    m_moves.push_back(move);
}

void InterfaceCamera::ResumeCamera(bool follow)
{
    m_moves.clear();
    m_follow = follow;
}

void InterfaceCamera::PopTopCameraMove()
{
    if (!m_moves.empty())
        m_moves.pop_back();
}

void InterfaceCamera::StepBackMove(bool withZoom)
{
    InterfaceGameMap* map = GetFitGameMap();
    if (m_moves.empty() || !map || map->IsHeiPing())
        return;
    const CameraMove& move = m_moves.back();
    const int64_t left = int64_t(move.endFrame) - int64_t(map->GetMapLevelFrames());
    const float remaining = left > 0 ? static_cast<float>(left) : 0.0f;
    auto step = [remaining](int32_t current, float target) {
        if (remaining == 0.0f)
            return TruncToInt(target);
        const int32_t delta = TruncToInt((target - static_cast<float>(current)) / remaining);
        return ClampToInt32(int64_t(current) + delta);
    };
    if (move.move) {
        m_x = step(m_x, move.x);
        m_y = step(m_y, move.y);
    }
    if (withZoom && move.zoom)
        m_scale = remaining == 0.0f ? move.scale : m_scale + (move.scale - m_scale) / remaining;
}
