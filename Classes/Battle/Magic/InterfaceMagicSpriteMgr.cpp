#include "InterfaceMagicSpriteMgr.h"

#include <cstdlib>

#include "ConstConfig.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceBaseMagicSprite.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "InterfaceMagicManager.h"
#include "Log.h"
#include "ProcessDataGuard.h"
#include "MagicFlag.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"
#include "NPoint.h"

namespace {

NPoint Plus(NPoint a, NPoint b)
{
    return NPoint(a.x + b.x, a.y + b.y);
}

NPoint Minus(NPoint a, NPoint b)
{
    return NPoint(a.x - b.x, a.y - b.y);
}

} // namespace

MagicFileReader::RootMap InterfaceMagicSpriteMgr::m_MagicRoots;
MagicFileReader::UnitMap InterfaceMagicSpriteMgr::m_MagicUnits;
std::atomic<int> InterfaceMagicSpriteMgr::s_liveShows{0};

InterfaceMagicSpriteMgr::InterfaceMagicSpriteMgr() = default;

InterfaceMagicSpriteMgr::~InterfaceMagicSpriteMgr()
{
    // The records belong to the map's pools, which may already be gone; only the count of shows
    // that point into the definitions is given back.
    s_liveShows -= m_liveShows;
}

InterfaceCharacterMgr* InterfaceMagicSpriteMgr::GetFitCharMgr()
{
    return nullptr;
}

InterfaceGameMap* InterfaceMagicSpriteMgr::GetFitGameMap()
{
    return nullptr;
}

void InterfaceMagicSpriteMgr::RemoveMagicParticle(Magic_Show_s*) {}
void InterfaceMagicSpriteMgr::AdjustMagicRotation(Magic_Show_s*) {}
void InterfaceMagicSpriteMgr::SetMagicScale(Magic_Show_s*) {}
void InterfaceMagicSpriteMgr::PlayMagicSound(Magic_Show_s*) {}
void InterfaceMagicSpriteMgr::OnlyHideSpine(Magic_Show_s*) {}

int InterfaceMagicSpriteMgr::DealRotationByPoints(int, int, int, int)
{
    return 0;
}

// ---------------------------------------------------------------- definitions

int InterfaceMagicSpriteMgr::init()
{
    return LoadXmlFile(kMagicFile);
}

int InterfaceMagicSpriteMgr::LoadXmlFile(const std::string& path)
{
    const ProcessDataGuard::ReloadScope reload("magic definitions reload");
    if (!reload.Granted())
        return 0;
    if (s_liveShows.load() > 0) {
        platform::log("%s: not reloaded while %d magic shows are live", path.c_str(), s_liveShows.load());
        return 0;
    }
    Clear();
    return MagicFileReader::ReadFile(path, m_MagicRoots, m_MagicUnits) ? 1 : 0;
}

void InterfaceMagicSpriteMgr::Clear()
{
    const ProcessDataGuard::ReloadScope reload("magic definitions clear");
    if (!reload.Granted())
        return;
    if (s_liveShows.load() > 0) {
        platform::log("magic definitions not cleared while %d magic shows are live", s_liveShows.load());
        return;
    }
    m_MagicRoots.clear();
    m_MagicUnits.clear();
}

Magic_Root_s* InterfaceMagicSpriteMgr::GetMagicRoot(int magicId)
{
    auto it = m_MagicRoots.find(magicId);
    return it == m_MagicRoots.end() ? nullptr : it->second.get();
}

Magic_Unit_s* InterfaceMagicSpriteMgr::GetMagicUnit(int unitId)
{
    auto it = m_MagicUnits.find(unitId);
    return it == m_MagicUnits.end() ? nullptr : it->second.get();
}

Magic_Unit_s* InterfaceMagicSpriteMgr::GetMagicUnitByRoot(int magicId)
{
    Magic_Root_s* root = GetMagicRoot(magicId);
    if (!root || !root->tree || !root->tree->child)
        return nullptr;
    return GetMagicUnit(root->tree->child->unitIdx);
}

Magic_Node_s* InterfaceMagicSpriteMgr::FindNodeByAttr(Magic_Node_s* node, uint32_t bits)
{
    // Depth first: a node, then its children, then its following siblings.
    std::vector<Magic_Node_s*> pending;
    if (node)
        pending.push_back(node);
    while (!pending.empty()) {
        Magic_Node_s* n = pending.back();
        pending.pop_back();
        if (n->attr & bits)
            return n;
        if (n->next)
            pending.push_back(n->next);
        if (n->child)
            pending.push_back(n->child);
    }
    return nullptr;
}

Magic_Root_s* InterfaceMagicSpriteMgr::MagicNode2Root(Magic_Node_s* node)
{
    if (!node)
        return nullptr;
    while (node->parent)
        node = node->parent;
    for (auto& entry : m_MagicRoots)
        if (entry.second->tree == node)
            return entry.second.get();
    return nullptr;
}

bool InterfaceMagicSpriteMgr::IsUselessMagic(int magicId)
{
    return magicId == 150 || magicId == 155 || magicId == 177 || magicId == 178 || magicId == 186;
}

// ---------------------------------------------------------------- ids

void InterfaceMagicSpriteMgr::ResetAutoID()
{
    m_autoId = kFirstAutoID;
    m_uselessId = kFirstUselessID;
}

int InterfaceMagicSpriteMgr::GetAutoID()
{
    if (m_autoId >= kLowestUselessID && m_autoId <= kFirstUselessID)
        m_autoId = kFirstUselessID + 1;
    if (m_autoId == INT32_MAX)
        m_autoId = kFirstAutoID;
    return m_autoId++;
}

int InterfaceMagicSpriteMgr::GetUselessID()
{
    // A throw-away cast ends within seconds, so ids from the top of the range are free again
    // long before the range wraps.
    if (m_uselessId < kLowestUselessID || m_uselessId > kFirstUselessID)
        m_uselessId = kFirstUselessID;
    return m_uselessId--;
}

// ---------------------------------------------------------------- casting

Magic_Show_s* InterfaceMagicSpriteMgr::CreateMagic(int magicId, uint32_t flags, int, uint32_t ownerId,
                                                   uint32_t targetId, int skillId, int, const NPoint& startPoint,
                                                   const NPoint& targetPoint, int, int offsetX, int offsetY,
                                                   int side)
{
    if (magicId == 0)
        return nullptr;
    Magic_Root_s* root = GetMagicRoot(magicId);
    if (!root || !root->tree || !root->tree->child)
        return nullptr;
    Magic_Ref_s* ref = CreateMagicRef_s();
    if (!ref)
        return nullptr;

    // 1. The cast.
    ref->id = static_cast<uint32_t>(IsUselessMagic(magicId) ? GetUselessID() : GetAutoID());
    ref->liveShowCount = 0;
    ref->offset = NPoint(offsetX, offsetY);
    ref->flags = flags;
    ref->magicId = static_cast<uint16_t>(magicId);
    ref->magicIdCopy = static_cast<uint16_t>(magicId);
    ref->ownerId = ownerId;
    ref->targetId = targetId;
    ref->skillId = skillId;
    ref->side = side;
    ref->liveList = &m_pMagicShowList;

    // 2-3. Start and target points.
    InterfaceCharacterMgr* charMgr = GetFitCharMgr();
    InterfaceBaseCharacter* owner = charMgr ? charMgr->FindPXCharacterByID(ownerId) : nullptr;
    InterfaceBaseCharacter* target = charMgr ? charMgr->FindPXCharacterByID(targetId) : nullptr;
    ref->startPoint = startPoint;
    if (owner) {
        ref->side = owner->GetSide();
        if (!(flags & MagicFlag::kGivenStart))
            ref->startPoint = NPoint(owner->GetX(), owner->GetY());
    }
    if ((flags & MagicFlag::kGivenTarget) || !target)
        ref->targetPoint = targetPoint;
    else
        ref->targetPoint = NPoint(target->GetX(), target->GetY());

    // 4. Rotation.
    ref->rotation = DealRotationByPoints(ref->targetPoint.x, ref->targetPoint.y, ref->startPoint.x, ref->startPoint.y);

    // 5. One show per top-level node whose unit exists.
    Magic_Show_s* first = nullptr;
    for (Magic_Node_s* node = root->tree->child; node; node = node->next) {
        Magic_Unit_s* unit = GetMagicUnit(node->unitIdx);
        if (!unit)
            continue;
        Magic_Show_s* show = CreateMagicShow(&m_pMagicShowList, magicId, node->attr, unit, ref->side, ref);
        if (!show)
            continue;
        CreateMagic(show, ref, node, unit);
        if (!first)
            first = show;
    }

    // 6. A cast that shows nothing leaves nothing behind.
    if (!first)
        DeleteMagicRef_s(ref);
    return first;
}

void InterfaceMagicSpriteMgr::CreateMagic(Magic_Show_s* show, Magic_Ref_s* ref, Magic_Node_s* node,
                                          Magic_Unit_s* unit)
{
    if (!show || !ref || !node || !unit)
        return;
    show->reference = ref;
    show->unit = unit;
    show->node = node;
    ++m_liveShows;
    ++s_liveShows;
    ++ref->liveShowCount;
    show->flags = node->attr | ref->flags;
    show->follow = node->follow;
    show->flyToFoot = node->flyToFoot;
    show->noHitDamage = node->noHitDamage;
    show->rotation = ref->rotation;
    show->cycle = node->cycle;
    show->sound = node->sound;
    show->scale = static_cast<int16_t>(node->scale);
    show->positionOffset = NPoint(node->offsetX + ref->offset.x, node->offsetY + ref->offset.y);
    show->frames = unit->frames;
    show->alpha = unit->alpha;
    show->speed = node->speed != 0 ? node->speed : GCONST.MAGICDPLAYSPEED;
    // A speed of 0 would never reach a target after the level's end (and divide by zero there).
    show->flySpeed = node->flySpeed < 1 ? 1 : node->flySpeed;
    show->flightFrames = node->flightFrames;

    InterfaceCharacterMgr* charMgr = GetFitCharMgr();
    InterfaceBaseCharacter* owner = charMgr ? charMgr->FindPXCharacterByID(ref->ownerId) : nullptr;
    InterfaceBaseCharacter* target = charMgr ? charMgr->FindPXCharacterByID(ref->targetId) : nullptr;
    if (owner) {
        InterfaceBaseCharacter* anchor = (show->flags & MagicFlag::kFollowTarget) && target ? target : owner;
        if (show->flags & MagicFlag::kAtHand)
            show->positionOffset = Plus(show->positionOffset, anchor->GetHandPos());
        if (show->flags & MagicFlag::kAtHead)
            show->positionOffset = Plus(show->positionOffset, anchor->GetHeadTop());
    }

    // Flight frames decide the hit frame, so they are worked out with or without a visual: the
    // headless run and the client hit on the same frame.
    const NPoint start = Plus(ref->startPoint, show->positionOffset);
    if ((show->flags & MagicFlag::kFlyStraight) && show->flySpeed > 1) {
        const int64_t span = std::llabs(int64_t(ref->targetPoint.x) - start.x) +
                             std::llabs(int64_t(ref->targetPoint.y) - start.y);
        show->flightFrames = static_cast<int32_t>(span / show->flySpeed);
    }

    if (show->visual) {
        AdjustMagicRotation(show);
        NPoint at;
        if ((show->flags & MagicFlag::kFollowOwner) && owner) {
            at = Plus(NPoint(owner->GetX(), owner->GetY()), owner->GetFloatingPos());
            show->flipped = owner->GetFacing() != 0;
        } else if ((show->flags & MagicFlag::kFollowTarget) && target) {
            at = Plus(NPoint(target->GetX(), target->GetY()), target->GetFloatingPos());
        } else if (show->flags & (MagicFlag::kFlyStraight | MagicFlag::kFlyCurve)) {
            at = start;
        } else if (show->flags & MagicFlag::kAtTargetPoint) {
            at = ref->targetPoint;
        }
        InterfaceGameMap* map = GetFitGameMap();
        if ((show->flags & MagicFlag::kOnScreen) && (show->flags & MagicFlag::kScreenCentre))
            show->visual->SetPosition(InterfaceMagicManager::ScreenCentreInScene());
        else
            show->visual->SetPosition(map ? Minus(at, map->GetWndPos()) : at);
        SetMagicScale(show);
    }
    if (show->flags & MagicFlag::kFlyCurve)
        InterfaceMagicManager::SetupBezier(show, target, m_jitter.NextUnit());
    PlayMagicSound(show);
}

Magic_Show_s* InterfaceMagicSpriteMgr::CreateMagic(Magic_Show_s* show, int index)
{
    if (!show || !show->reference || show->reference->liveShowCount == 0 || !show->node)
        return nullptr;
    Magic_Ref_s* ref = show->reference;
    Magic_Show_s* last = nullptr;
    int i = 0;
    for (Magic_Node_s* child = show->node->child; child; child = child->next, ++i) {
        if (index != kAllChildren && index != i)
            continue;
        Magic_Unit_s* unit = GetMagicUnit(child->unitIdx);
        if (!unit)
            continue;
        Magic_Show_s* made = CreateMagicShow(&m_pMagicShowList, ref->magicId, child->attr, unit, ref->side, ref);
        if (!made)
            continue;
        CreateMagic(made, ref, child, unit);
        if (ref->onSuperHeiPing)
            made->MoveMagicToHeiPing();
        if (ref->onLinkHeiPing)
            made->MoveMagicToHeiPing();
        made->flipped = show->flipped;
        if (made->visual)
            made->visual->setFlippedX(made->flipped);
        last = made;
    }
    return last;
}

// ---------------------------------------------------------------- finding

namespace {

bool IsFindable(const Magic_Show_s* s)
{
    return !s->deleteLater && !s->removalPending && s->reference;
}

} // namespace

Magic_Show_s* InterfaceMagicSpriteMgr::FindMagicByCreatedID(int id)
{
    for (Magic_Show_s* s = m_pMagicShowList; s; s = s->next)
        if (IsFindable(s) && s->reference->id == static_cast<uint32_t>(id))
            return s;
    return nullptr;
}

Magic_Show_s* InterfaceMagicSpriteMgr::FindMagicByAll(int magicId, int ownerId, Magic_Show_s* after)
{
    for (Magic_Show_s* s = after ? after->next : m_pMagicShowList; s; s = s->next) {
        if (!IsFindable(s))
            continue;
        if ((magicId == 0 || s->reference->magicId == magicId) &&
            (ownerId == -1 || s->reference->ownerId == static_cast<uint32_t>(ownerId)))
            return s;
    }
    return nullptr;
}

Magic_Show_s* InterfaceMagicSpriteMgr::FindMagicBySkillID(int ownerId, int skillId, Magic_Show_s* after)
{
    if (ownerId == -1)
        return nullptr;
    for (Magic_Show_s* s = after ? after->next : m_pMagicShowList; s; s = s->next)
        if (IsFindable(s) && s->reference->ownerId == static_cast<uint32_t>(ownerId) &&
            s->reference->skillId == skillId)
            return s;
    return nullptr;
}

Magic_Show_s* InterfaceMagicSpriteMgr::FindMagicByOwner(int ownerId, Magic_Show_s* after)
{
    if (ownerId == -1)
        return nullptr;
    for (Magic_Show_s* s = after ? after->next : m_pMagicShowList; s; s = s->next)
        if (IsFindable(s) && s->reference->ownerId == static_cast<uint32_t>(ownerId))
            return s;
    return nullptr;
}

// ---------------------------------------------------------------- ending

void InterfaceMagicSpriteMgr::SetNeedFinishMagic(Magic_Show_s* show)
{
    if (!show)
        return;
    if (show->reference && show->reference->onSuperHeiPing)
        show->MoveMagicToRightLayer();
    show->needFinish = true;
    m_endRequested = true;
    OnlyHideSpine(show);
}

void InterfaceMagicSpriteMgr::MarkDeleteLater(Magic_Show_s* show, uint32_t deleteFrame)
{
    if (!show->deleteLater && !show->removalPending && show->node)
        ++m_endedShows;
    show->deleteLater = true;
    show->deleteFrame = deleteFrame;
}

void InterfaceMagicSpriteMgr::FinishMagic(Magic_Show_s* show)
{
    if (!show || show->removalPending)
        return;
    if (show->reference && show->reference->liveShowCount > 0)
        --show->reference->liveShowCount;
    RemoveMagicShow(show);
}

void InterfaceMagicSpriteMgr::FinishAllMagic()
{
    Magic_Show_s* next = nullptr;
    for (Magic_Show_s* s = m_pMagicShowList; s; s = next) {
        next = s->next;
        FinishMagic(s);
    }
}

void InterfaceMagicSpriteMgr::RemoveMagicShow(Magic_Show_s* show)
{
    if (!show || show->removalPending)
        return;
    if (m_walkDepth > 0) {
        if (!show->deleteLater && show->node)
            ++m_endedShows;
        show->removalPending = true;
        show->needFinish = false;
        m_pendingRemoval.push_back(show);
        return;
    }
    UnlinkAndFree(show, true);
}

void InterfaceMagicSpriteMgr::EndListWalk()
{
    if (m_walkDepth > 0)
        --m_walkDepth;
    if (m_walkDepth > 0)
        return;
    if (m_pendingRemoval.empty())
        return;
    // Freeing runs visuals' destructors but never walks the list, so nothing is added meanwhile.
    // The shows are taken out of the pending list first all the same, and freed from a buffer
    // kept for that, so both keep their capacity from walk to walk. Should a destructor ever end
    // a walk of its own, that nested end frees from a buffer of its own.
    std::vector<Magic_Show_s*> nested;
    std::vector<Magic_Show_s*>& pending = m_freeingRemoval ? nested : m_removalBuffer;
    const bool outermost = !m_freeingRemoval;
    m_freeingRemoval = true;
    pending.swap(m_pendingRemoval);
    for (size_t i = 0; i < pending.size(); ++i) {
        // Two shows of one cast may wait here; the cast goes with the last of them.
        bool castHeldLater = false;
        for (size_t j = i + 1; j < pending.size() && !castHeldLater; ++j)
            castHeldLater = pending[j]->reference == pending[i]->reference;
        UnlinkAndFree(pending[i], !castHeldLater);
    }
    pending.clear();
    if (outermost)
        m_freeingRemoval = false;
}

void InterfaceMagicSpriteMgr::UnlinkAndFree(Magic_Show_s* show, bool mayFreeCast)
{
    if (show->prev)
        show->prev->next = show->next;
    else if (m_pMagicShowList == show)
        m_pMagicShowList = show->next;
    if (show->next)
        show->next->prev = show->prev;
    show->prev = nullptr;
    show->next = nullptr;
    RemoveMagicParticle(show);
    DeleteMagicShow(show);
    if (show->node) {
        --m_liveShows;
        --s_liveShows;
        if (show->deleteLater || show->removalPending)
            --m_endedShows;
    }
    Magic_Ref_s* ref = show->reference;
    if (ref && ref->liveShowCount == 0 && mayFreeCast) {
        show->reference = nullptr;
        DeleteMagicRef_s(ref);
    }
    DeleteMagicShow_s(show);
}
