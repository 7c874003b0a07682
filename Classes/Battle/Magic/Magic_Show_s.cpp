#include "Magic_Show_s.h"

#include "InterfaceBaseMagicSprite.h"
#include "Magic_Ref_s.h"
#include "ObjectDeath.h"

Magic_Show_s::~Magic_Show_s()
{
    platform::ObjectDeath::announce(this);
    delete visual;
}

void Magic_Show_s::SetVisible(bool visible)
{
    if (visual)
        visual->SetVisible(visible);
}

void Magic_Show_s::RemoveFromComboTarget(uint32_t id)
{
    if (!reference)
        return;
    auto it = reference->comboTargets.find(id);
    if (it != reference->comboTargets.end() && it->second == 1)
        it->second = 0;
}
