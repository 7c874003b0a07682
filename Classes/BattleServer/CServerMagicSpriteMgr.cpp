#include "CServerMagicSpriteMgr.h"

#include <cstdio>

#include "BaseMagicSprite.h"
#include "CServerGameMap.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"
#include "Magic_Unit_s.h"

namespace {

// Dress sources of a magic unit.
constexpr uint16_t kDressOfCaster = 1;
constexpr uint16_t kDressOfTarget = 2;

} // namespace

Magic_Ref_s* CServerMagicSpriteMgr::CreateMagicRef_s()
{
    return m_map ? m_map->NEW_Magic_Ref_s() : nullptr;
}

void CServerMagicSpriteMgr::DeleteMagicRef_s(Magic_Ref_s* ref)
{
    if (m_map)
        m_map->DEL_Magic_Ref_s(ref);
}

Magic_Show_s* CServerMagicSpriteMgr::CreateMagicShow_s()
{
    return m_map ? m_map->NEW_Magic_Show_s() : nullptr;
}

void CServerMagicSpriteMgr::DeleteMagicShow_s(Magic_Show_s* show)
{
    if (m_map)
        m_map->DEL_Magic_Show_s(show);
}

InterfaceCharacterMgr* CServerMagicSpriteMgr::GetFitCharMgr()
{
    return m_map ? m_map->GetFitCharMgr() : nullptr;
}

InterfaceGameMap* CServerMagicSpriteMgr::GetFitGameMap()
{
    return m_map;
}

Magic_Show_s* CServerMagicSpriteMgr::CreateMagicShow(Magic_Show_s** list, int, uint32_t flags, Magic_Unit_s* unit,
                                                     int variant, Magic_Ref_s* ref)
{
    if (ref == nullptr || list == nullptr)
        return nullptr;
    Magic_Show_s* show = CreateMagicShow_s();
    if (show == nullptr)
        return nullptr;
    show->charMgr = GetFitCharMgr();
    if (unit != nullptr) {
        m_nameScratch.assign(unit->spineId);
        if (unit->dressType == kDressOfCaster || unit->dressType == kDressOfTarget) {
            InterfaceCharacterMgr* charMgr = GetFitCharMgr();
            const uint32_t id = unit->dressType == kDressOfCaster ? ref->ownerId : ref->targetId;
            InterfaceBaseCharacter* dressed = charMgr ? charMgr->FindPXCharacterByID(id) : nullptr;
            if (dressed != nullptr && dressed->GetDressID() > 0) {
                char dress[16];
                std::snprintf(dress, sizeof dress, "%03d", static_cast<int>(dressed->GetDressID()));
                m_nameScratch += dress;
            }
        }
        show->visual = BaseMagicSprite::createWithName(show, unit->unityType, m_nameScratch);
        if (show->visual != nullptr) {
            const bool loop = (flags & kLoopFlag) != 0;
            if ((flags & kSecondVariantFlag) != 0 && variant == 1) {
                m_animationScratch.assign(unit->spineAction).append("2");
                show->visual->setAnimation(m_animationScratch, loop);
            } else {
                show->visual->setAnimation(unit->spineAction, loop);
            }
        }
    }
    show->next = *list;
    if (*list)
        (*list)->prev = show;
    *list = show;
    return show;
}
