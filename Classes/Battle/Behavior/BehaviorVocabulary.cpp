#include "BehaviorVocabulary.h"

#include "InterfaceBaseCharacter.h"
#include "SNewAction.h"

#include <cstring>
#include <string_view>

namespace PX {
namespace AI {
namespace BehaviorTree {

// The plain words: the unit's operation of the same name answers.
#define PX_BT_VOCABULARY_SLOT(word) \
    int Word_##word::Run(InterfaceBaseCharacter& unit) { return ResultOf(unit.word()); }
#define PX_BT_VOCABULARY_OWN(word)
PX_BT_LEAF_WORDS(PX_BT_VOCABULARY_SLOT, PX_BT_VOCABULARY_OWN)
#undef PX_BT_VOCABULARY_SLOT
#undef PX_BT_VOCABULARY_OWN

// Already idle is success. Otherwise idle is forced past the action priority, so even an
// attacking unit stands; the answer is whether the animation started.
int Word_Idle::Run(InterfaceBaseCharacter& unit)
{
    if (unit.IsIdleing())
        return kSuccess;
    return ResultOf(unit.DoAction(ActionNumber::kIdle, false, true) != 0);
}

// One frame of walking toward the move target. It succeeds whether or not the unit may move:
// guards such as CanDoMove belong in the design.
int Word_MoveTo::Run(InterfaceBaseCharacter& unit)
{
    if (!unit.IsRunning())
        unit.DoAction(ActionNumber::kMove, false, false);
    unit.DealMoveTo();
    return kSuccess;
}

// Under the action priority: a unit busy with something above an attack refuses.
int Word_Attack::Run(InterfaceBaseCharacter& unit)
{
    return ResultOf(unit.DoAction(ActionNumber::kAttack, false, false) != 0);
}

// Has no operation of its own; designs use it where they mean IsAttacking.
int Word_DebugOutput::Run(InterfaceBaseCharacter& unit)
{
    return ResultOf(unit.IsAttacking());
}

// Success while on the way; the arrival frame fails, so a design that goes on after arriving
// puts the word under a negation or a selector.
int Word_MoveRoute::Run(InterfaceBaseCharacter& unit)
{
    if (!unit.IsRunning())
        unit.DoAction(ActionNumber::kMove, false, false);
    return ResultOf(unit.MoveRoute());
}

} // namespace BehaviorTree
} // namespace AI
} // namespace PX

namespace {

using PX::AI::BehaviorTree::LeafFactory;

// The word as a view: a lookup compares lengths before characters. Views of the literals, so
// their data is null-terminated.
struct WordEntry {
    std::string_view word;
    LeafFactory make;
};

#define PX_BT_VOCABULARY_ENTRY(word) \
    {#word, &PX::AI::BehaviorTree::MakeLeaf<PX::AI::BehaviorTree::BTNode_##word>},
constexpr WordEntry kWords[] = {PX_BT_LEAF_WORDS(PX_BT_VOCABULARY_ENTRY, PX_BT_VOCABULARY_ENTRY)};
#undef PX_BT_VOCABULARY_ENTRY

static_assert(sizeof(kWords) / sizeof(kWords[0]) == BehaviorVocabulary::kWordCount,
              "the designs know exactly fifty leaf words");

const WordEntry* FindWord(const std::string& word)
{
    const std::string_view wanted(word);
    for (const WordEntry& entry : kWords)
        if (wanted == entry.word)
            return &entry;
    return nullptr;
}

} // namespace

bool BehaviorVocabulary::IsLeafWord(const std::string& word)
{
    return FindWord(word) != nullptr;
}

std::unique_ptr<PX::AI::BehaviorTree::BTNode> BehaviorVocabulary::CreateLeaf(const std::string& word,
                                                                             const std::string& name)
{
    const WordEntry* entry = FindWord(word);
    if (entry == nullptr)
        return nullptr;
    return std::unique_ptr<PX::AI::BehaviorTree::BTNode>(entry->make(name));
}

const char* BehaviorVocabulary::GetWord(int index)
{
    if (index < 0 || index >= kWordCount)
        return nullptr;
    return kWords[index].word.data();
}
