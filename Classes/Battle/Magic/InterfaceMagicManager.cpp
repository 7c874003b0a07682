#include "InterfaceMagicManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "BattleHelpers.h"
#include "ConstConfig.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceBaseMagicSprite.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "InterfaceMagicSpriteMgr.h"
#include "MagicFlag.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"
#include "Magic_Unit_s.h"
#include "NSize.h"

namespace {

NPoint Plus(NPoint a, NPoint b)
{
    return NPoint(a.x + b.x, a.y + b.y);
}

// The flight's start: the cast's start point moved by the show's position offset.
NPoint FlightStart(const Magic_Show_s* show)
{
    return Plus(show->reference->startPoint, show->positionOffset);
}

// Where a unit is drawn: its position plus its float offset.
NPoint DrawnPosition(InterfaceBaseCharacter* unit)
{
    return Plus(NPoint(unit->GetX(), unit->GetY()), unit->GetFloatingPos());
}

// Where a show that follows a unit stands: the unit's drawn position (at its body centre when
// the show asks), facing as the unit does; `fallback` once the unit is gone.
NPoint FollowedPosition(Magic_Show_s* show, InterfaceBaseCharacter* unit, NPoint fallback)
{
    if (!unit)
        return fallback;
    NPoint pos = DrawnPosition(unit);
    if (show->flags & MagicFlag::kBodyCentre)
        pos = Plus(pos, unit->GetBodyCenter());
    if (!show->fixedFacing)
        show->flipped = unit->GetFacing() != 0;
    return pos;
}

int32_t Truncate(double v)
{
    if (!(v == v))
        return 0;
    return ClampToInt32(static_cast<int64_t>(std::max(-9.0e18, std::min(9.0e18, v))));
}

// The draw order just in front of (+1) or behind (-1) the units of row y.
int32_t RowZorder(int y, int side)
{
    const int64_t layers = GCONST.CHARACTERLAYERNUMBER;
    return ClampToInt32(int64_t(GCONST.CHARACTERZORDER) + layers / 2 - int64_t(y) * layers + side);
}

// A flight without frames has arrived; one without a placed visual (or in a headless run)
// arrives by its frame budget alone. True when that decides the step, whose answer is `step`.
bool StepByBudget(bool headless, const Magic_Show_s* show, int& arrived, int& step)
{
    const bool byBudget = show->flightFrames <= 0 || headless || !show->visual || show->visual->IgnorePosition();
    if (!byBudget)
        return false;
    step = show->flightFrames <= 0 || show->frameCounter >= show->flightFrames ? 1 : 0;
    if (step == 1)
        arrived = 1;
    return true;
}

} // namespace

InterfaceMagicManager::~InterfaceMagicManager() = default;

InterfaceCharacterMgr* InterfaceMagicManager::GetFitCharMgr()
{
    return nullptr;
}

InterfaceMagicSpriteMgr* InterfaceMagicManager::GetFitMagicSpriteMgr()
{
    return nullptr;
}

InterfaceGameMap* InterfaceMagicManager::GetFitGameMap()
{
    return nullptr;
}

void InterfaceMagicManager::StopMagicShow(Magic_Show_s*) {}
void InterfaceMagicManager::AddTrackTailData(uint32_t, int, int) {}
void InterfaceMagicManager::RemoveTrackTailData(uint32_t) {}
void InterfaceMagicManager::DealBezierRotation(Magic_Show_s*, float, float, float, float) {}
void InterfaceMagicManager::RemoveUnusedPlist() {}

// ---------------------------------------------------------------- the frame step

void InterfaceMagicManager::DealMagic(bool headless)
{
    InterfaceMagicSpriteMgr* sprites = GetFitMagicSpriteMgr();
    InterfaceGameMap* map = GetFitGameMap();
    if (!sprites || !map)
        return;
    // A hit inside the walk may end the level or finish other shows: the walk defers their
    // removal until it ends, so the successor it holds is never freed under it.
    sprites->BeginListWalk();
    const bool releaseSheets = EndShows(headless, *sprites, *map);
    // Headless, the shows that wait for removal do nothing; they gather behind the running
    // ones, and the walk ends once it has met every show that was running when it began.
    int running = sprites->GetRunningShowBound();
    Magic_Show_s* next = nullptr;
    for (Magic_Show_s* show = sprites->GetMagicShowList(); show && (!headless || running > 0); show = next) {
        next = show->next;
        if (show->removalPending)
            continue;
        if (!show->deleteLater) {
            if (show->node)
                --running;
            ShowSpecialMagic(headless, show);
        } else if (!headless) {
            ShowMagicSecondary(show);
        }
    }
    sprites->EndListWalk();
    if (!headless && releaseSheets)
        RemoveUnusedPlist();
}

bool InterfaceMagicManager::EndShows(bool headless, InterfaceMagicSpriteMgr& sprites, InterfaceGameMap& map)
{
    const uint32_t level = map.GetMapLevelFrames();
    if (headless && !sprites.IsEndRequested() && level < sprites.GetFirstDueFrame())
        return false;
    // Cleared before the walk: an end asked for during it (by a unit letting a combo target go)
    // may concern a show already passed, which the next step's pass then takes.
    sprites.ClearEndRequest();
    uint32_t firstDue = UINT32_MAX;
    bool releaseSheets = false;
    InterfaceCharacterMgr* charMgr = GetFitCharMgr();
    Magic_Show_s* next = nullptr;
    for (Magic_Show_s* show = sprites.GetMagicShowList(); show; show = next) {
        next = show->next;
        if (show->removalPending)
            continue;
        Magic_Ref_s* ref = show->reference;
        if (show->needFinish) {
            if (ref) {
                // The last running show of the cast lets its combo targets go.
                if (int32_t(ref->liveShowCount) - ref->finishedShowCount <= 1) {
                    for (auto& entry : ref->comboTargets) {
                        if (entry.second <= 0)
                            continue;
                        if (InterfaceBaseCharacter* unit = charMgr ? charMgr->FindPXCharacterByID(entry.first) : nullptr)
                            unit->RemoveComboAttackInfo(ref->ownerId, static_cast<int32_t>(ref->id));
                        --entry.second;
                    }
                    ref->comboTargets.clear();
                }
                ++ref->finishedShowCount;
            }
            sprites.MarkDeleteLater(show, level + uint32_t(GCONST.CURRENTFRAMEPERSECOND) * 5);
            show->needFinish = false;
            RemoveTrackTailData(ref ? ref->id : 0);
            StopMagicShow(show);
        } else if (show->deleteLater && level >= show->deleteFrame) {
            if (ref) {
                releaseSheets = releaseSheets || ref->releaseSheets;
                --ref->finishedShowCount;
            }
            FinishMagic(show);
        }
        if (show->deleteLater && !show->removalPending && show->deleteFrame < firstDue)
            firstDue = show->deleteFrame;
    }
    sprites.SetFirstDueFrame(firstDue);
    return releaseSheets;
}

int InterfaceMagicManager::ShowSpecialMagic(bool headless, Magic_Show_s* show)
{
    if (!show || !show->unit)
        return 0;
    // A timer show counts its plays by acting steps; the NPC-birth pause does not stop it.
    if (show->unit->unitId == MagicUnit::kTimer && show->IsCanAct(GetFitGameMap()))
        show->OnCompleteOnce();
    return ShowMagic(headless, show);
}

bool InterfaceMagicManager::IsMagicNeedFinish(Magic_Show_s* show)
{
    if (show->frameEnd != 0 && show->frameEnd < show->frameCounter)
        return true;
    if (!(show->flags & MagicFlag::kCycles))
        return show->completedPlays > 0;
    return show->cycle != 0 && show->completedPlays >= show->cycle;
}

int InterfaceMagicManager::ShowMagic(bool headless, Magic_Show_s* show)
{
    if (!show || !show->reference)
        return 0;
    Magic_Ref_s* ref = show->reference;
    InterfaceGameMap* map = GetFitGameMap();
    InterfaceCharacterMgr* charMgr = GetFitCharMgr();
    // Headless, only an arrival needs the owner: it is looked up then (nothing before it in the
    // step adds or removes units).
    InterfaceBaseCharacter* owner = !headless && charMgr ? charMgr->FindPXCharacterByID(ref->ownerId) : nullptr;

    // 1. Acting and the end condition.
    const bool canAct = show->IsCanAct(map) && !(map && map->IsNpcBornPause());
    bool ends = false;
    if (canAct) {
        ++show->frameCounter;
        ends = IsMagicNeedFinish(show);
    }

    // 2. Position, by the first flag that applies. Headless runs only the flights' steps.
    NPoint pos;
    int arrived = 0;
    const uint32_t flags = show->flags;
    if (flags & MagicFlag::kFollowOwner) {
        if (!headless)
            pos = FollowedPosition(show, owner, ref->startPoint);
    } else if (flags & MagicFlag::kFollowTarget) {
        if (!headless) {
            InterfaceBaseCharacter* target = charMgr ? charMgr->FindPXCharacterByID(ref->targetId) : nullptr;
            pos = FollowedPosition(show, target, ref->targetPoint);
        }
    } else if (flags & (MagicFlag::kFlyStraight | MagicFlag::kFlyCurve)) {
        if (canAct) {
            if (flags & MagicFlag::kFlyStraight)
                DealMagicFlying(headless, show, arrived);
            else
                DealBezier(headless, show, arrived, map ? map->GetSlowSpeed() : 0);
        }
        pos = Plus(ref->startPoint, show->moveOffset);
    } else if (flags & MagicFlag::kAtTargetPoint) {
        if (!headless)
            pos = ref->targetPoint;
    } else if (flags & MagicFlag::kOnScreen) {
        if (!headless) {
            const float scale = GCONST.CURRENTSCALE > 0 ? GCONST.CURRENTSCALE : 1.0f;
            const NPoint wnd = map ? map->GetWndPos() : NPoint();
            pos = NPoint(Truncate(g_WndSize.width / scale / 2 + wnd.x), Truncate(g_WndSize.height / scale / 2 + wnd.y));
        }
    }
    if (arrived) {
        // Arrival hits once and ends the show, with or without a visual.
        if (headless && charMgr)
            owner = charMgr->FindPXCharacterByID(ref->ownerId);
        if (owner && !show->noHitDamage)
            owner->OnBallHitFrame(ref->targetId, ref->skillId, ref->hitCounter, show);
        ends = true;
    } else if (!headless) {
        pos = Plus(pos, show->positionOffset);
        if ((flags & MagicFlag::kFaceAsOwner) && canAct && !show->fixedFacing && owner)
            show->flipped = owner->GetFacing() != 0;
        show->lastPosition = pos;
    }
    if (show->removalPending)
        return 0;

    // 3. Client drawing.
    InterfaceBaseMagicSprite* visual = show->visual;
    if (!headless && !ends && show->unit && visual) {
        if (!show->fixedFacing && visual->IsFilppedX() != show->flipped)
            visual->setFlippedX(show->flipped);
        if ((flags & MagicFlag::kOnScreen) && (flags & MagicFlag::kScreenCentre)) {
            visual->SetPosition(ScreenCentreInScene());
        } else {
            const NPoint wnd = map ? map->GetWndPos() : NPoint();
            visual->SetPosition(NPoint(pos.x - wnd.x, pos.y - wnd.y));
        }
        if (canAct) {
            if (flags & MagicFlag::kInFrontOfRow)
                visual->SetZorder(RowZorder(pos.y, 1));
            else if (flags & MagicFlag::kBehindRow)
                visual->SetZorder(RowZorder(pos.y, -1));
        }
    }
    if (!canAct)
        return 1;

    // 4. Animation (its events raise the show's hits) and the trail.
    if (show->unit && visual) {
        visual->UpdateAnimation(map ? map->GetSlowSpeed() : 0);
        if (show->removalPending)
            return 0;
    }
    if (!headless && (flags & MagicFlag::kTrail))
        AddTrackTailData(ref->id, pos.x, pos.y);

    // 5. The end: the children start (the last one steps at once), then the end is asked for.
    if (ends) {
        if (Magic_Show_s* child = CreateMagic(show))
            ShowSpecialMagic(headless, child);
        SetNeedFinishMagic(show);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- flights

NPoint InterfaceMagicManager::FlightTarget(Magic_Show_s* show)
{
    InterfaceCharacterMgr* charMgr = GetFitCharMgr();
    if (show->follow && charMgr) {
        if (InterfaceBaseCharacter* target = charMgr->FindPXCharacterByID(show->reference->targetId)) {
            NPoint at = DrawnPosition(target);
            if (!show->flyToFoot)
                at = Plus(at, target->GetBodyCenter());
            return at;
        }
    }
    return show->reference->targetPoint;
}

int InterfaceMagicManager::DealMagicFlying(bool headless, Magic_Show_s* show, int& arrived)
{
    int step = 0;
    if (StepByBudget(headless, show, arrived, step))
        return step;
    const NPoint target = FlightTarget(show);
    const NPoint current = Plus(FlightStart(show), show->moveOffset);
    InterfaceGameMap* map = GetFitGameMap();
    if (!(map && map->IsLevelEnd())) {
        if (show->frameCounter < show->flightFrames) {
            const int64_t remaining = int64_t(show->flightFrames) - show->frameCounter;
            show->moveOffset.x = ClampToInt32(show->moveOffset.x + (int64_t(target.x) - current.x) / remaining);
            show->moveOffset.y = ClampToInt32(show->moveOffset.y + (int64_t(target.y) - current.y) / remaining);
            return 0;
        }
        arrived = 1;
        return 1;
    }
    // After the level's end the flight ignores its budget and closes in at its fly speed.
    if (IsExactNearly(current.x, current.y, target.x, target.y, show->flySpeed)) {
        arrived = 1;
        return 1;
    }
    const float dx = float(target.x) - float(current.x);
    const float dy = float(target.y) - float(current.y);
    const float d = std::sqrt(dx * dx + dy * dy);
    const int32_t stepX = Truncate(dx * float(show->flySpeed) / d);
    const int32_t stepY = Truncate(dy * float(show->flySpeed) / d);
    if (stepX == 0 && stepY == 0) {
        // A step too short to move would never arrive.
        arrived = 1;
        return 1;
    }
    show->moveOffset.x = ClampToInt32(int64_t(show->moveOffset.x) + stepX);
    show->moveOffset.y = ClampToInt32(int64_t(show->moveOffset.y) + stepY);
    return 0;
}

int InterfaceMagicManager::DealBezier(bool headless, Magic_Show_s* show, int& arrived, int speed)
{
    int step = 0;
    if (StepByBudget(headless, show, arrived, step))
        return step;
    const Magic_Ref_s* ref = show->reference;
    const NPoint start = FlightStart(show);
    const NPoint current = Plus(start, show->moveOffset);
    const double span = double(ref->targetPoint.x) - double(start.x);
    double n = show->flightFrames;
    InterfaceGameMap* map = GetFitGameMap();
    if (!(map && map->IsLevelEnd())) {
        if (show->frameCounter >= show->flightFrames) {
            arrived = 1;
            return 1;
        }
    } else {
        if (show->frameCounter < show->flightFrames && speed + 10000 > 100)
            n = std::max(1, static_cast<int>(show->flightFrames * 10000.0 / (speed + 10000)));
        if (std::fabs(double(current.x) - ref->targetPoint.x) < std::fabs(span / n)) {
            arrived = 1;
            return 1;
        }
    }
    // The curve is kept relative to the start point, so its terms stay small.
    const double x = double(current.x) + span / n;
    const double u = x - start.x;
    const double y = start.y + double(show->curveA) * u * u + double(show->curveB) * u + double(show->curveC);
    show->moveOffset.x = Truncate(x - start.x);
    show->moveOffset.y = Truncate(y - start.y);
    DealBezierRotation(show, float(x), float(y), float(current.x), float(current.y));
    return 0;
}

void InterfaceMagicManager::SetupBezier(Magic_Show_s* show, InterfaceBaseCharacter* target, double r)
{
    if (!show || !show->reference)
        return;
    Magic_Ref_s* ref = show->reference;
    const NPoint p1 = FlightStart(show);
    if (target)
        ref->targetPoint = Plus(ref->targetPoint, target->GetBodyCenter());
    NPoint p3 = ref->targetPoint;
    if (std::llabs(int64_t(p1.x) - p3.x) < 2)
        p3.x = p1.x < p3.x ? p1.x + 2 : p1.x - 2;
    const double height = 100.0 + 50.0 * r;
    // Relative to p1: v = A u^2 + B u passes through (0, 0), the apex (um, vm) and (u3, v3).
    const double u3 = double(p3.x) - p1.x;
    const double v3 = double(p3.y) - p1.y;
    const double um = u3 / 2;
    const double vm = double(std::max(p1.y, p3.y)) + height - p1.y;
    const double det = um * um * u3 - u3 * u3 * um;
    double a = (vm * u3 - v3 * um) / det;
    double b = (um * um * v3 - u3 * u3 * vm) / det;
    if (det == 0 || !std::isfinite(a) || !std::isfinite(b)) {
        // No parabola fits: the flight keeps to the straight line between its ends.
        a = 0;
        b = u3 != 0 ? v3 / u3 : 0;
    }
    show->curveA = float(a);
    show->curveB = float(b);
    show->curveC = 0.0f;
}

NPoint InterfaceMagicManager::ScreenCentreInScene()
{
    const float scale = GCONST.CURRENTSCALE > 0 ? GCONST.CURRENTSCALE : 1.0f;
    return NPoint(Truncate(g_WndSize.width / scale / 2), Truncate(g_WndSize.height / scale / 2));
}

int InterfaceMagicManager::ShowMagicSecondary(Magic_Show_s* show)
{
    if (show && show->unit && show->visual) {
        show->visual->UpdateSecondary();
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- forwarded

void InterfaceMagicManager::FinishMagic(Magic_Show_s* show)
{
    if (InterfaceMagicSpriteMgr* sprites = GetFitMagicSpriteMgr())
        sprites->FinishMagic(show);
}

Magic_Show_s* InterfaceMagicManager::CreateMagic(Magic_Show_s* show)
{
    InterfaceMagicSpriteMgr* sprites = GetFitMagicSpriteMgr();
    return sprites ? sprites->CreateMagic(show, InterfaceMagicSpriteMgr::kAllChildren) : nullptr;
}

void InterfaceMagicManager::SetNeedFinishMagic(Magic_Show_s* show)
{
    if (InterfaceMagicSpriteMgr* sprites = GetFitMagicSpriteMgr())
        sprites->SetNeedFinishMagic(show);
}
