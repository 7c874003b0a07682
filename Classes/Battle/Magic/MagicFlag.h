#pragma once
// The flag bits of a magic show: a node's flags or'ed with its cast's. They decide where a show
// is placed, whether and how it flies, when it ends and on which layer it is drawn.

#include <cstdint>

namespace MagicFlag {
constexpr uint32_t kBehindRow = 0x2;      // drawn just behind the units of its row
constexpr uint32_t kInFrontOfRow = 0x4;   // drawn just in front of them
constexpr uint32_t kAtTargetPoint = 0x20;
constexpr uint32_t kFollowOwner = 0x40;
constexpr uint32_t kFollowTarget = 0x80;
constexpr uint32_t kFlyStraight = 0x100;
constexpr uint32_t kFlyCurve = 0x200;
constexpr uint32_t kAtHead = 0x800;       // starts at the head of the owner (of the target with 0x80)
constexpr uint32_t kCycles = 0x1000;      // ends after `cycle` plays
constexpr uint32_t kAtHand = 0x8000;      // starts at the hand of the owner (of the target with 0x80)
constexpr uint32_t kBodyCentre = 0x10000;
constexpr uint32_t kFaceAsOwner = 0x20000;
constexpr uint32_t kTrail = 0x40000;
constexpr uint32_t kOnScreen = 0x80000;
constexpr uint32_t kScreenCentre = 0x100000; // with kOnScreen
constexpr uint32_t kGivenStart = 0x200000;   // the caller gives the start point
constexpr uint32_t kGivenTarget = 0x400000;  // the caller gives the target point
constexpr uint32_t kShowAfterHiding = 0x1000000;
} // namespace MagicFlag

// Unit ids the magic logic treats apart.
namespace MagicUnit {
constexpr uint16_t kTimer = 50001; // a timer show: counts one play per acting step
} // namespace MagicUnit
