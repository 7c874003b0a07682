#pragma once
// The battle types and copy types the battle logic tests. A copy type also chooses the folder of
// its level files; that table stays with the level reader.

namespace BattleType {
constexpr int kQianLi = 2; // the copy id names a "QianLi" row, which names the copy
constexpr int kCastle = 5; // castle fights: level NPCs grow with the castle's level
// Player-versus-player battle types.
constexpr int kPvpTypes[] = {4, 21, 2101, 2102, 2103};
} // namespace BattleType

namespace CopyType {
constexpr int kXunFangMingShi = 8;  // the mentor's copies: NPC type 0 is the mentor
constexpr int kZhuLuZhongYuan = 11; // wave 99 carries the damage of earlier fights
constexpr int kFanPu = 14;
constexpr int kQinLue = 15;
constexpr int kRevenge = 16;
constexpr int kGeRenSai = 96;
constexpr int kJunTuanZhan = 97;
// Player-versus-player copy types.
constexpr int kPvpTypes[] = {kFanPu, kQinLue, kRevenge};
} // namespace CopyType
