#pragma once
// The fifty leaf words a behaviour design may name. Each word is a BTNode_<word> / TASK_<word>
// pair whose task asks the acting unit through its virtual operation of the same name, so a
// group leader or the client's unit can change what a word does for it. The list below is the
// one place the words are named: the classes, the code of the plain words and the name table
// the tree builder looks words up in are all generated from it.

#include "LeafNode.h"

#include <memory>
#include <string>

class InterfaceBaseCharacter;

// PX_BT_LEAF_WORDS(SLOT, OWN) lists every word once, in the designs' word order.
// SLOT(word): the unit's operation `word` answers; true is success, false failure.
// OWN(word): the word has its own code (BehaviorVocabulary.cpp).
#define PX_BT_LEAF_WORDS(SLOT, OWN)                                                         \
    OWN(Idle) OWN(MoveTo) OWN(Attack) SLOT(FindTarget) SLOT(FindPath) SLOT(HasFightingEnemy) \
    SLOT(OfflineFindEnemy) SLOT(CanDoAttack) SLOT(CanDoMove) SLOT(InsideBattle)              \
    SLOT(IsInRange) SLOT(IsCDing) SLOT(IsAttacking) OWN(DebugOutput) SLOT(HasOnClickSkill)   \
    SLOT(DoSkill) SLOT(IsComboDead) SLOT(IsXuanYun) SLOT(OutsideBattle) SLOT(LevelSuccess)   \
    SLOT(DoSuccess) SLOT(CanUseSuper) SLOT(DoSuper) SLOT(IsKongJu) SLOT(DoKongJu)            \
    SLOT(IsAllIdleOnBeginning) SLOT(IsMaskByHeiPing) SLOT(AllMemberKilled)                   \
    SLOT(WaitHeaderCommand) SLOT(IsHited) SLOT(DoHited) SLOT(IsHiteding)                     \
    SLOT(IsHitedByFloating) SLOT(DoFloating) SLOT(IsFloating) SLOT(UnAttacking)              \
    SLOT(IsHitedByRepeling) SLOT(DoRepeling) SLOT(IsRepeling) SLOT(CheckGroupPosition)       \
    SLOT(IsOnRoute) OWN(MoveRoute) SLOT(IsChaos) SLOT(DoChaos) SLOT(FindMoreHostility)       \
    SLOT(IsDisordering) SLOT(IsChaoFeng) SLOT(OnlyQuorHideEnemy) SLOT(IsBingDong)            \
    SLOT(CanUseSuperByAi)

namespace PX {
namespace AI {
namespace BehaviorTree {

#define PX_BT_VOCABULARY_DECLARE(word) PX_BT_DECLARE_LEAF(word)
PX_BT_LEAF_WORDS(PX_BT_VOCABULARY_DECLARE, PX_BT_VOCABULARY_DECLARE)
#undef PX_BT_VOCABULARY_DECLARE

} // namespace BehaviorTree
} // namespace AI
} // namespace PX

// The name table over the words.
class BehaviorVocabulary {
public:
    static constexpr int kWordCount = 50;

    static bool IsLeafWord(const std::string& word);
    // The leaf BTNode_<word>, named with the design node's argument text; null for a text that
    // is not one of the words (the comparison is exact).
    static std::unique_ptr<PX::AI::BehaviorTree::BTNode> CreateLeaf(const std::string& word,
                                                                     const std::string& name);
    // The word at index 0 .. kWordCount - 1 in list order; null outside.
    static const char* GetWord(int index);
};
