#include "AttrDetail.h"

#include "BaseAttrDetail.h"

#include <climits>

namespace {

int32_t AttrDetail::*const kSlots[AttrDetail::kSlotCount] = {
    &AttrDetail::nFightPower,    &AttrDetail::nAnger,          &AttrDetail::nCurAnger,
    &AttrDetail::nAttack,        &AttrDetail::nDefense,        &AttrDetail::nDamageRate,
    &AttrDetail::nReductionRate, &AttrDetail::nMissRate,       &AttrDetail::nBlockRate,
    &AttrDetail::nBreakArmRate,  &AttrDetail::nCritRate,       &AttrDetail::nAnticritRate,
    &AttrDetail::nBlockstrength, &AttrDetail::nCritstrength,   &AttrDetail::nCureAdd,
    &AttrDetail::nCureReduce,    &AttrDetail::nLucky,          &AttrDetail::nDamageAddition,
    &AttrDetail::nDamageReduction, &AttrDetail::nAngerSpeed,
};

int32_t AttrDetail::*const kArmy[] = {&AttrDetail::nArmyStar, &AttrDetail::nArmyType, &AttrDetail::nArmyLevel};

// Slot of attribute kinds 2 to 14 (index kind - 2).
const int kKindSlots[] = {3, 4, 10, 11, 8, 9, 5, 6, 16, 17, 18, 14, 13};

int64_t wrapAdd(int64_t a, int64_t b, int sign)
{
    uint64_t r = sign > 0 ? uint64_t(a) + uint64_t(b) : uint64_t(a) - uint64_t(b);
    return static_cast<int64_t>(r);
}

int32_t wrapAdd(int32_t a, int32_t b, int sign)
{
    uint32_t r = sign > 0 ? uint32_t(a) + uint32_t(b) : uint32_t(a) - uint32_t(b);
    return static_cast<int32_t>(r);
}

void addInto(AttrDetail& to, const AttrDetail& from, int sign)
{
    to._xLife = wrapAdd(to._xLife, from._xLife, sign);
    to._xCurLife = wrapAdd(to._xCurLife, from._xCurLife, sign);
    for (auto slot : kSlots)
        to.*slot = wrapAdd(to.*slot, from.*slot, sign);
    for (auto army : kArmy)
        to.*army = wrapAdd(to.*army, from.*army, sign);
}

} // namespace

AttrDetail::AttrDetail(const BaseAttrDetail& base)
{
    _xLife = base.m_hp;
    _xCurLife = base.m_hp;
    nAttack = base.Word(2);
    nDefense = base.Word(4);
    nDamageRate = base.Word(10);
    nReductionRate = base.Word(11);
    nBlockRate = base.Word(8);
    nBreakArmRate = base.Word(9);
    nCritRate = base.Word(6);
    nAnticritRate = base.Word(7);
    nAngerSpeed = base.Word(13);
}

AttrDetail& AttrDetail::operator+=(const AttrDetail& other)
{
    addInto(*this, other, 1);
    return *this;
}

AttrDetail& AttrDetail::operator-=(const AttrDetail& other)
{
    addInto(*this, other, -1);
    return *this;
}

bool AttrDetail::operator==(const AttrDetail& other) const
{
    if (_xLife != other._xLife || _xCurLife != other._xCurLife)
        return false;
    for (auto slot : kSlots)
        if (this->*slot != other.*slot)
            return false;
    for (auto army : kArmy)
        if (this->*army != other.*army)
            return false;
    return true;
}

int32_t* AttrDetail::Slot(int index)
{
    return index >= 0 && index < kSlotCount ? &(this->*kSlots[index]) : nullptr;
}

const int32_t* AttrDetail::Slot(int index) const
{
    return index >= 0 && index < kSlotCount ? &(this->*kSlots[index]) : nullptr;
}

int AttrDetail::SlotOfKind(int kind)
{
    return kind >= 2 && kind <= 14 ? kKindSlots[kind - 2] : -1;
}

int64_t AttrDetail::GetByKind(int kind) const
{
    if (kind == 1)
        return _xLife;
    const int32_t* slot = Slot(SlotOfKind(kind));
    return slot != nullptr ? *slot : 0;
}

bool AttrDetail::SetByKind(int kind, int64_t value)
{
    if (kind == 1) {
        _xLife = value;
        return true;
    }
    int32_t* slot = Slot(SlotOfKind(kind));
    if (slot == nullptr)
        return false;
    *slot = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
    return true;
}
