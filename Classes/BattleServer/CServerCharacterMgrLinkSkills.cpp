// The headless manager's part of a link skill: who takes part, and what the participants show
// once the strike is released. The strike itself, its hits and its cost are the shared logic's.

#include "CServerCharacterMgr.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "ConfigData.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceBaseMagicSprite.h"
#include "InterfaceCamera.h"
#include "InterfaceGameMap.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

bool CServerCharacterMgr::OnUseLinkSkill(int side, int linkId)
{
    const LianXieNode* rule = g_Config.GetLianXieDataByID(linkId);
    if (rule == nullptr)
        return false;
    InterfaceCamera* camera = GetFitCamera();
    // Only heroes of the side that the player can see take part.
    auto inView = [&](InterfaceBaseCharacter* unit) {
        return unit != nullptr && unit->GetOriginalSide() == side && unit->IsBeHero() && camera != nullptr &&
               camera->IsInTheCamera(unit->GetX());
    };

    std::vector<std::pair<int32_t, int32_t>> heroes; // (link hero id, dress id)
    std::vector<uint32_t> participants;
    if (rule->m_kind == LianXieNode::kHeroSet) {
        // Rule order, then the hero set's id order: a hero named twice takes part twice.
        for (int32_t member : rule->m_members) {
            for (const auto& entry : GetHeroSet()) {
                InterfaceBaseCharacter* hero = FindPXCharacterByID(entry.first);
                if (!inView(hero) || LinkHeroID(*hero) != member)
                    continue;
                participants.push_back(hero->GetID());
                heroes.emplace_back(member, hero->GetDressID());
            }
        }
    } else if (rule->HasTraitCondition()) {
        for (const auto& entry : GetHeroSet()) {
            InterfaceBaseCharacter* hero = FindPXCharacterByID(entry.first);
            if (!inView(hero) || hero->IsLogicDead())
                continue;
            const int32_t key = LinkHeroID(*hero);
            const CharBase* base = g_Config.GetCharBase(key);
            if (base == nullptr || !rule->IsTraitMetBy(*base))
                continue;
            participants.push_back(hero->GetID());
            heroes.emplace_back(key, hero->GetDressID());
        }
    }

    if (participants.empty() || rule->m_skillId <= 0)
        return false;
    if (!OnStartSimpleLinkSkill(side, heroes, participants, rule->m_skillId, linkId))
        return false;
    PayLinkSkill(side, linkId);
    return true;
}

bool CServerCharacterMgr::OnEndLinkSkill(int side, int linkId)
{
    if (side == 0 || side == 1) {
        std::vector<int32_t>& offers = m_link[side].offers;
        auto it = std::find(offers.begin(), offers.end(), linkId);
        if (it != offers.end())
            offers.erase(it);
    }
    const LianXieNode* rule = g_Config.GetLianXieDataByID(linkId);
    const LianXieActingInfo* acting = rule ? GetLinkParticipants(side, rule->m_skillId) : nullptr;
    InterfaceGameMap* map = GetFitGameMap();
    if (acting == nullptr || map == nullptr)
        return false;

    // The after-images last while the link's black screen does.
    const uint32_t end = map->GetHeiPingFrame(InterfaceGameMap::kHeiPingLinkSkill);
    const uint32_t super = map->GetMapSuperFrames();
    const int32_t left = end > super ? static_cast<int32_t>(std::min<uint32_t>(end - super, INT32_MAX)) : 0;
    InterfaceMagicSpriteMgr* magic = GetFitMagicSpriteMgr();
    // Copied: creating a show may reach back into the registry.
    const std::vector<uint32_t> participants = acting->attackerIds;
    for (uint32_t id : participants) {
        if (InterfaceBaseCharacter* unit = FindPXCharacterByID(id))
            unit->OnHitedHeiPing(0);
        Magic_Show_s* show =
            magic ? magic->CreateMagic(kLinkEndMagic, 0, 0, id, id, 0, 0, NPoint(), NPoint(), 0, 0, 0, side) : nullptr;
        if (show == nullptr)
            continue;
        if (show->reference) {
            show->reference->onLinkHeiPing = true;
            show->reference->side = side;
        }
        if (show->visual) {
            show->visual->m_byHeiPing[0] = 1;
            show->visual->m_byHeiPing[1] = 1;
        }
        show->frameEnd = left;
    }
    return true;
}
