#include <gtest/gtest.h>

#include <vector>

#include "CharFightAttribute.h"
#include "FakeBattle.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"

using testsupport::FakeGameMap;

namespace {

struct PoolInfo {
    uint32_t inUse = 0, peak = 0, bytes = 0;
};

PoolInfo fightInfo(FakeGameMap& map)
{
    PoolInfo info;
    map.GetDebugInfo_CharFightAttribute(info.inUse, info.peak, info.bytes);
    return info;
}

TEST(MapPools, GrowingPastTheFirstBlockKeepsThePeak)
{
    FakeGameMap map;
    std::vector<CharFightAttribute*> taken;
    for (int i = 0; i < 65; ++i) {
        CharFightAttribute* attr = map.NEW_CharFightAttribute();
        ASSERT_NE(attr, nullptr);
        taken.push_back(attr);
    }
    PoolInfo info = fightInfo(map);
    EXPECT_EQ(info.inUse, 65u);
    EXPECT_EQ(info.peak, 65u);
    EXPECT_EQ(info.bytes, 65u * sizeof(CharFightAttribute));

    for (CharFightAttribute* attr : taken)
        map.DEL_CharFightAttribute(attr);
    info = fightInfo(map);
    EXPECT_EQ(info.inUse, 0u);
    EXPECT_EQ(info.peak, 65u);
}

TEST(MapPools, NewRecordsStartInTheirInitialState)
{
    FakeGameMap map;
    CharFightAttribute* attr = map.NEW_CharFightAttribute();
    ASSERT_NE(attr, nullptr);
    // Reuse an element that held other values: the record must come back reset.
    attr->weatherApplied = true;
    attr->current.nAttack = 77;
    map.DEL_CharFightAttribute(attr);
    attr = map.NEW_CharFightAttribute();
    ASSERT_NE(attr, nullptr);
    EXPECT_FALSE(attr->weatherApplied);
    for (const AttrDetail* detail : {&attr->weatherDelta, &attr->base, &attr->current}) {
        EXPECT_EQ(detail->nAnger, 1000); // reset, anger maximum 1000
        EXPECT_EQ(detail->nAttack, 0);
        EXPECT_EQ(detail->_xLife, 0);
    }
    map.DEL_CharFightAttribute(attr);

    Magic_Ref_s* ref = map.NEW_Magic_Ref_s();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->id, 0u);
    EXPECT_EQ(ref->magicId, 0);
    EXPECT_EQ(ref->targetPoint, NPoint::ZERO);
    EXPECT_EQ(ref->hitCounter, 0);
    EXPECT_FALSE(ref->onSuperHeiPing);
    EXPECT_TRUE(ref->comboTargets.empty());
    EXPECT_TRUE(ref->targetIds.empty());
    EXPECT_TRUE(ref->hitTargets.empty());
    EXPECT_EQ(ref->liveList, nullptr);
    // Owned containers are released when the record goes back.
    ref->targetIds.push_back(5);
    ref->comboTargets[9] = 1;
    map.DEL_Magic_Ref_s(ref);

    Magic_Show_s* show = map.NEW_Magic_Show_s();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->flySpeed, 1);
    EXPECT_EQ(show->flightFrames, 1);
    EXPECT_EQ(show->speed, 0);
    EXPECT_EQ(show->cycle, 0);
    EXPECT_EQ(show->flags, 0u);
    EXPECT_EQ(show->moveOffset, NPoint::ZERO);
    EXPECT_EQ(show->positionOffset, NPoint::ZERO);
    EXPECT_EQ(show->visual, nullptr);
    EXPECT_FALSE(show->deleteLater);
    map.DEL_Magic_Show_s(show);
}

TEST(MapPools, NullIsIgnoredAndClearedPoolsGiveNothing)
{
    FakeGameMap map;
    map.DEL_Magic_Show_s(nullptr);
    map.DEL_Magic_Ref_s(nullptr);
    map.DEL_CharFightAttribute(nullptr);
    PoolInfo info;
    map.GetDebugInfo_Magic_Show_s(info.inUse, info.peak, info.bytes);
    EXPECT_EQ(info.inUse, 0u);
    EXPECT_EQ(info.peak, 0u);

    map.Clear();
    EXPECT_EQ(map.NEW_CharFightAttribute(), nullptr);
    EXPECT_EQ(map.NEW_Magic_Ref_s(), nullptr);
    EXPECT_EQ(map.NEW_Magic_Show_s(), nullptr);
    map.GetDebugInfo_Magic_Ref_s(info.inUse, info.peak, info.bytes);
    EXPECT_EQ(info.peak, 0u);
    map.Clear(); // twice is harmless
}

TEST(MapPools, ClearOfOnePoolStartsItAfresh)
{
    FakeGameMap map;
    CharFightAttribute* a = map.NEW_CharFightAttribute();
    ASSERT_NE(a, nullptr);
    map.CLR_CharFightAttribute(); // `a` is invalid from here on
    PoolInfo info = fightInfo(map);
    EXPECT_EQ(info.inUse, 0u);
    EXPECT_EQ(info.peak, 0u);
    CharFightAttribute* b = map.NEW_CharFightAttribute();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(fightInfo(map).inUse, 1u);
    map.DEL_CharFightAttribute(b);
}

} // namespace
