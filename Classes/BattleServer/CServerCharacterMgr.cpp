#include "CServerCharacterMgr.h"

#include <algorithm>

#include "CServerBaseCharacter.h"
#include "CServerGameMap.h"
#include "CServerGroupHeader.h"
#include "ConstConfig.h"
#include "InterfaceCharAnimator.h"
#include "InterfaceBaseMagicSprite.h"
#include "InterfaceCharacterSpriteMgr.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Log.h"
#include "MapBlockGrid.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

namespace {

CServerBaseCharacter* AsServer(InterfaceBaseCharacter* unit)
{
    return static_cast<CServerBaseCharacter*>(unit);
}

} // namespace

CServerCharacterMgr::CServerCharacterMgr(CServerGameMap* map)
    : m_map(map), m_byId(std::make_unique<CServerBaseCharacter*[]>(kDirectIds))
{
}

CServerCharacterMgr::~CServerCharacterMgr()
{
    Clear();
}

InterfaceBaseCharacter* CServerCharacterMgr::FindPXCharacterByID(uint32_t id)
{
    if (id == 0)
        return nullptr;
    if (id < kDirectIds)
        return m_byId[id];
    for (CServerBaseCharacter* unit = m_buckets[id % kIdBuckets]; unit; unit = unit->m_bucketNext)
        if (unit->GetID() == id)
            return unit;
    return nullptr;
}

void CServerCharacterMgr::UnlinkFromCell(CServerBaseCharacter* unit)
{
    if (!unit->m_inCell)
        return;
    if (unit->m_mapPrev)
        unit->m_mapPrev->m_mapNext = unit->m_mapNext;
    else
        SetBlockHead(unit->m_cellColumn, unit->m_cellRow, unit->m_mapNext);
    if (unit->m_mapNext)
        unit->m_mapNext->m_mapPrev = unit->m_mapPrev;
    unit->m_mapNext = nullptr;
    unit->m_mapPrev = nullptr;
    unit->m_inCell = false;
}

void CServerCharacterMgr::LinkToCell(CServerBaseCharacter* unit, int column, int row)
{
    if (!IsOnGrid(column, row))
        return;
    auto* head = static_cast<CServerBaseCharacter*>(GetSimpleCharacterHead(column, row));
    unit->m_mapNext = head;
    unit->m_mapPrev = nullptr;
    if (head)
        head->m_mapPrev = unit;
    SetBlockHead(column, row, unit);
    unit->m_inCell = true;
    unit->m_cellColumn = column;
    unit->m_cellRow = row;
}

void CServerCharacterMgr::UnlinkFromBucket(CServerBaseCharacter* unit)
{
    const uint32_t id = unit->GetID();
    if (id < kDirectIds && m_byId[id] == unit)
        m_byId[id] = nullptr;
    CServerBaseCharacter*& head = m_buckets[id % kIdBuckets];
    if (unit->m_bucketPrev)
        unit->m_bucketPrev->m_bucketNext = unit->m_bucketNext;
    else if (head == unit)
        head = unit->m_bucketNext;
    if (unit->m_bucketNext)
        unit->m_bucketNext->m_bucketPrev = unit->m_bucketPrev;
    unit->m_bucketNext = nullptr;
    unit->m_bucketPrev = nullptr;
}

void CServerCharacterMgr::ReturnToPool(CServerBaseCharacter* unit)
{
    if (m_map)
        m_map->DEL_CServerBaseCharacter(unit);
}

InterfaceBaseCharacter* CServerCharacterMgr::AddPXCharacter(int column, int row, uint32_t id)
{
    if (column < 0 || row < 0 || m_map == nullptr)
        return nullptr;
    auto* unit = AsServer(FindPXCharacterByID(id));
    if (unit) {
        UnlinkFromCell(unit);
    } else {
        unit = m_map->NEW_CServerBaseCharacter();
        if (unit == nullptr)
            return nullptr;
        unit->SetPtrServerGameMap(m_map);
        unit->SetID(id);
        CServerBaseCharacter*& head = m_buckets[id % kIdBuckets];
        unit->m_bucketNext = head;
        if (head)
            head->m_bucketPrev = unit;
        head = unit;
        if (id < kDirectIds)
            m_byId[id] = unit;
        RegisterCharacter(unit);
        ++m_createdCount;
    }
    // A unit outside the grid stays in no cell list: there is no list for its cell.
    LinkToCell(unit, column, row);
    return unit;
}

void CServerCharacterMgr::AddSACharacter(int column, int row, uint32_t id)
{
    if (FindPXCharacterByID(id) != nullptr)
        AddPXCharacter(column, row, id);
}

InterfaceBaseCharacter* CServerCharacterMgr::CreatePXHuman(uint32_t id, const std::string& modelName, int32_t heroId,
                                                           int32_t scale, int32_t x, int32_t y, int32_t action, bool,
                                                           int32_t dress)
{
    const int bw = GCONST.MAPBLOCKWIDTH > 0 ? GCONST.MAPBLOCKWIDTH : 1;
    const int bh = GCONST.MAPBLOCKHEIGHT > 0 ? GCONST.MAPBLOCKHEIGHT : 1;
    const int column = x / bw;
    const int row = y / bh;
    if (!IsOnGrid(column, row))
        platform::log("%s hero positon out of map", modelName.c_str());
    auto* unit = AsServer(AddPXCharacter(column, row, id));
    if (unit == nullptr)
        return nullptr;
    unit->SetDress(dress);
    unit->SetXY(x, y);
    // The unit's own cell stays on the grid, so block bookkeeping never indexes outside it.
    unit->SetCreationCell(static_cast<uint8_t>(column < kBlockColumns ? column : kBlockColumns - 1),
                          static_cast<uint8_t>(row < kBlockRows ? row : kBlockRows - 1));
    unit->SetModelName(modelName);
    unit->SetHeroID(heroId);
    unit->SetScale(scale);
    if (InterfaceCharacterSpriteMgr* sprites = GetFitCharSpriteMgr()) {
        if (InterfaceCharAnimator* animator = sprites->CreateHumanAnimator(unit, static_cast<float>(scale) / 10000.0f))
            animator->SetAnimation(action, false);
    }
    unit->SetBodyFlipX(false);
    if (unit->IsLiangChe())
        SetHasLiangChe(true);
    return unit;
}

void CServerCharacterMgr::RemovePXHuman(InterfaceBaseCharacter* unit)
{
    if (unit == nullptr)
        return;
    if (InterfaceCharacterSpriteMgr* sprites = GetFitCharSpriteMgr())
        sprites->RemoveHumanAnimator(unit);
    InterfaceCharacterMgr::RemovePXHuman(unit);
}

void CServerCharacterMgr::RemovePXCharacter(InterfaceBaseCharacter* base)
{
    if (base == nullptr)
        return;
    CServerBaseCharacter* unit = AsServer(base);
    UnlinkFromCell(unit);
    if (FindPXCharacterByID(unit->GetID()) == unit) {
        UnlinkFromBucket(unit);
        UnregisterCharacter(unit->GetID());
        --m_createdCount;
    }
    m_mounds.erase(unit->GetID());
    ReturnToPool(unit);
}

InterfaceBaseCharacter* CServerCharacterMgr::CreateMound(InterfaceBaseCharacter* dead)
{
    if (dead == nullptr || m_map == nullptr)
        return nullptr;
    CServerBaseCharacter* mound = m_map->NEW_CServerBaseCharacter();
    if (mound == nullptr)
        return nullptr;
    mound->SetPtrServerGameMap(m_map);
    mound->SetID(static_cast<uint32_t>(GetAutoID()));
    RegisterMound(mound);
    mound->SetModelName(dead->IsBeHero() ? kHeroMoundModel : kUnitMoundModel);
    if (InterfaceCharacterSpriteMgr* sprites = GetFitCharSpriteMgr()) {
        if (InterfaceCharAnimator* animator = sprites->CreateMoundAnimator(mound, 10000))
            animator->SetDeadAnimation();
    }
    mound->SetXY(dead->GetX(), dead->GetY());
    mound->SetZorder(GCONST.CHARACTERZORDER + GCONST.CHARACTERLAYERNUMBER / 2 - dead->GetY() * GCONST.CHARACTERLAYERNUMBER);
    mound->SetMoundRecord(dead->GetID(), m_map->GetMapLevelFrames() + static_cast<uint32_t>(GCONST.MOUNDLASTFRAME));
    mound->SetSide(dead->GetSide());
    mound->SetOriginalSide(dead->GetSide());
    return mound;
}

void CServerCharacterMgr::MoveCharToHeiPing(InterfaceBaseCharacter* base)
{
    if (base == nullptr || base->IsSpineOnHeiPingLayer())
        return;
    // The unit's own shows go with it, each once.
    if (InterfaceMagicSpriteMgr* magic = GetFitMagicSpriteMgr()) {
        for (Magic_Show_s* show = magic->FindMagicByOwner(static_cast<int>(base->GetID()), nullptr); show;
             show = magic->FindMagicByOwner(static_cast<int>(base->GetID()), show)) {
            if (show->visual == nullptr || show->visual->m_byHeiPing[0] != 0)
                continue;
            MoveMagicToHeiPing(show);
            show->visual->m_byHeiPing[0] = 1;
        }
    }
    AsServer(base)->SetSpineOnHeiPingLayer(true);
}

void CServerCharacterMgr::MoveCharToCharLayer(InterfaceBaseCharacter* base)
{
    if (base == nullptr || !base->IsSpineOnHeiPingLayer())
        return;
    if (InterfaceMagicSpriteMgr* magic = GetFitMagicSpriteMgr()) {
        for (Magic_Show_s* show = magic->FindMagicByOwner(static_cast<int>(base->GetID()), nullptr); show;
             show = magic->FindMagicByOwner(static_cast<int>(base->GetID()), show)) {
            if (show->visual != nullptr && show->visual->m_byHeiPing[0] != 0)
                MoveMagicToRightLayer(show);
        }
    }
    AsServer(base)->SetSpineOnHeiPingLayer(false);
}

void CServerCharacterMgr::MoveMagicToHeiPing(Magic_Show_s* show)
{
    if (show && show->reference)
        show->reference->onSuperHeiPing = true;
}

void CServerCharacterMgr::MoveMagicToRightLayer(Magic_Show_s* show)
{
    if (show == nullptr)
        return;
    if (show->reference)
        show->reference->onSuperHeiPing = false;
    if (show->visual) {
        show->visual->m_byHeiPing[0] = 0;
        show->visual->m_byHeiPing[1] = 0;
    }
}

void CServerCharacterMgr::Clear()
{
    // Removal goes through the buckets' own links; collect first, the removal rewrites them.
    std::vector<CServerBaseCharacter*> units;
    for (CServerBaseCharacter* head : m_buckets)
        for (CServerBaseCharacter* unit = head; unit; unit = unit->m_bucketNext)
            units.push_back(unit);
    for (CServerBaseCharacter* unit : units)
        RemovePXCharacter(unit);
    std::vector<InterfaceBaseCharacter*> mounds;
    for (const auto& entry : GetMounds())
        mounds.push_back(entry.second);
    m_mounds.clear();
    for (InterfaceBaseCharacter* mound : mounds)
        ReturnToPool(AsServer(mound));
    std::vector<InterfaceBaseCharacter*> leaders;
    for (const auto& entry : GetGroupHeaders())
        leaders.push_back(entry.second);
    m_groupHeaders.clear();
    if (m_map != nullptr)
        for (InterfaceBaseCharacter* leader : leaders)
            m_map->DeleteGroupHeader(leader);
    m_characters.clear();
    for (CServerBaseCharacter*& head : m_buckets)
        head = nullptr;
    std::fill(m_byId.get(), m_byId.get() + kDirectIds, nullptr);
    for (int column = 0; column < kBlockColumns; ++column)
        for (int row = 0; row < kBlockRows; ++row)
            SetBlockHead(column, row, nullptr);
    InterfaceCharacterMgr::Clear();
}

InterfaceBaseCharacter* CServerCharacterMgr::CreateGroupHeader(uint32_t id, int32_t heroId, int32_t x, int32_t y)
{
    if (m_map == nullptr)
        return nullptr;
    CServerGroupHeader* leader = m_map->NEW_CServerGroupHeader();
    if (leader == nullptr)
        return nullptr;
    leader->SetPtrServerGameMap(m_map);
    leader->SetID(id);
    leader->SetX(x);
    leader->SetY(y);
    leader->SetCreationCell(MapBlockGrid::UnitCellOf(x, GCONST.MAPBLOCKWIDTH),
                            MapBlockGrid::UnitCellOf(y, GCONST.MAPBLOCKHEIGHT));
    leader->SetHeroID(heroId);
    RegisterGroupHeader(leader);
    return leader;
}

void CServerCharacterMgr::ClearAlertGrid()
{
    for (auto& column : m_alert)
        for (auto& cell : column)
            for (auto& half : cell)
                for (int16_t& counter : half)
                    counter = 0;
}

InterfaceGameMap* CServerCharacterMgr::GetFitGameMap()
{
    return m_map;
}
InterfaceDamageManager* CServerCharacterMgr::GetDamageMgr()
{
    return m_map ? m_map->GetDamageMgr() : nullptr;
}
InterfaceBuffManager* CServerCharacterMgr::GetFitBuffMgr()
{
    return m_map ? m_map->GetFitBuffMgr() : nullptr;
}
InterfaceMagicSpriteMgr* CServerCharacterMgr::GetFitMagicSpriteMgr()
{
    return m_map ? m_map->GetFitMagicSpriteMgr() : nullptr;
}
InterfaceCamera* CServerCharacterMgr::GetFitCamera()
{
    return m_map ? m_map->GetFitCamera() : nullptr;
}
InterfaceCharacterSpriteMgr* CServerCharacterMgr::GetFitCharSpriteMgr()
{
    return m_map ? m_map->GetFitCharSpriteMgr() : nullptr;
}
