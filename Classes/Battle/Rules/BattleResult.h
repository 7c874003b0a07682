#pragma once
// The outcome of one headless battle: which task it was, won or lost (or never set up), the
// condition that ended it and the figures of every hero of both sides. The runner fills it from
// the map and hands it to the task's callback.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct BattleResult;

using BattleResultCallback = std::function<void(const BattleResult&, const std::string&)>;

// One hero's figures at the end of a battle; a new node is all zero.
struct HeroResultNode {
    int64_t hp = 0;     // hit points at the end
    int32_t anger = 0;  // current anger
    int32_t damage = 0; // damage dealt in the battle, saturated at the 32-bit limits
};

struct BattleResult {
    // Result codes.
    static constexpr int32_t kWon = 0;
    static constexpr int32_t kLost = 1;
    static constexpr int32_t kNotSetUp = 2;
    // The headless runner stopped a battle that met no end condition within its step cap (see
    // ServerBattleTest::StepCapOf); the end code is then 0.
    static constexpr int32_t kStepCapReached = 3;

    int64_t taskId = 0;
    int32_t result = kWon;
    int32_t endCode = 0; // the condition bit that ended the level
    std::string text; // empty, or why a battle was not set up or was stopped
    std::map<int32_t, HeroResultNode> side0Heroes; // by hero id
    std::map<int32_t, HeroResultNode> side1Heroes;
    BattleResultCallback callback;
    // How long the battle ran: level frames (the level's own clock) and steps (super frames).
    uint32_t levelFrames = 0;
    uint32_t steps = 0;

    std::map<int32_t, HeroResultNode>& HeroesOfSide(int side) { return side == 0 ? side0Heroes : side1Heroes; }
};
