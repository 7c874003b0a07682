#pragma once
// Handler types: the numbers under which scripts register functions on native objects and under
// which native code raises them. Scripts and native code both rely on every value here.
// Scripts register with registerZRScriptHandler(f, n) under kScriptRegisteredBase + n, and on a
// table view with registerScriptHandler(f, n) under kTableViewBase + n.

namespace ScriptHandlerType {

constexpr int kRichTextEvent = 34;            // rich-text listener: sender as "RichTextUI", event code

constexpr int kTableViewBase = 10001;
constexpr int kTableCellSize = 10001;         // table view, index -> height, width (width last)
constexpr int kTableCellAtIndex = 10002;      // table view, index -> cell
constexpr int kTableCellCount = 10003;        // table view -> count

constexpr int kScriptRegisteredBase = 10004;
constexpr int kServerMessage = 10005;         // ddtd: command, parameter, payload, length
constexpr int kDelayedWindowMessage = 10006;  // d
constexpr int kWindowMessageSent = 10007;     // dddo: id, word a, word b, pointer
constexpr int kWindowMessagePushed = 10008;   // dddo
constexpr int kWindowQueueCleared = 10009;
constexpr int kWindowMessageRemoved = 10010;  // dddo
constexpr int kWindowMessageSearched = 10011; // dddo -> integer
constexpr int kLoadingProgress = 10012;       // d: percent
constexpr int kAirMagicAdd = 10013;           // od
constexpr int kAirMagicRemove = 10014;        // od
constexpr int kCharacterSkeletonAdd = 10015;  // o
constexpr int kCharacterSkeletonRemove = 10016; // o
constexpr int kShadowCreate = 10017;          // d -> shadow node
constexpr int kShadowRemove = 10018;          // o
constexpr int kHpBarCreate = 10019;           // ddd -> bar
constexpr int kHpBarRemove = 10020;           // o
constexpr int kDamageNumberShow = 10021;      // one table, pushed by the caller
constexpr int kDamageNumbersRemoveAll = 10022;
constexpr int kUIQueueTick = 10023;           // fd
constexpr int kToastTick = 10024;             // f
constexpr int kToastShow = 10025;             // sd
constexpr int kFloorMagicAdd = 10026;         // od
constexpr int kFloorMagicRemove = 10027;      // od, or nothing when the map layer jumps
constexpr int kDropItemAdd = 10028;           // o
constexpr int kDropItemRemove = 10029;        // o
constexpr int kCharacterMagicAdd = 10030;     // od
constexpr int kCharacterMagicRemove = 10031;  // od
constexpr int kCoverNodeAdd = 10034;          // o
constexpr int kCoverNodeRemove = 10035;       // o
constexpr int kMsgBoxTick = 10036;            // f
constexpr int kPopupTick = 10037;             // f
constexpr int kAutoAimCreate = 10042;         // d -> marker
constexpr int kAutoAimRemove = 10043;         // o
constexpr int kMsgBoxShow = 10044;            // ds or d
constexpr int kCorpseAdd = 10046;             // o
constexpr int kCorpseRemove = 10047;          // o
constexpr int kHttpReply = 10052;             // td, or nothing without a body
constexpr int kWaitingSwallowTouches = 10054; // b
constexpr int kWaitingShow = 10055;           // b
constexpr int kNamePlateCreate = 10059;       // o -> plate
constexpr int kHeadTopRemove = 10060;         // o
constexpr int kBuffRowCreate = 10062;         // d -> row
constexpr int kBuffRowDelete = 10063;         // d
constexpr int kBuffIconAdd = 10064;           // ddd
constexpr int kBuffIconRemove = 10065;        // dd
constexpr int kObjectDestroyed = 10066;       // a framework object is being destroyed
constexpr int kWaitingTimedOut = 10068;       // b
constexpr int kHeadTopRefresh = 10075;        // ood
constexpr int kGuideIdleTick = 10078;         // f
constexpr int kBubbleCreate = 10079;          // dds -> bubble
constexpr int kBubbleRemove = 10080;          // o
constexpr int kCharAnimatorAdd = 10082;       // o
constexpr int kHeroListRequest = 10089;       // dd
constexpr int kHudHeroState = 10090;          // ten d
constexpr int kHumanEffectAdd = 10091;        // o
constexpr int kBlackScreenEnter = 10092;      // od
constexpr int kBlackScreenLeave = 10093;      // o
constexpr int kHumanEffectRemove = 10094;     // o
constexpr int kHudKill = 10097;               // eight d
constexpr int kHudEffectDamage = 10098;       // d
constexpr int kHudTimeLeft = 10099;           // d
constexpr int kHudVisible = 10100;            // b
constexpr int kLinkSkillCutInAdd = 10101;     // od
constexpr int kLinkSkillCutInRemove = 10102;  // o
constexpr int kHudLinkSkillEnded = 10103;     // d
constexpr int kBlackScreenHpBarCreate = 10104; // ddd -> bar
constexpr int kBlackScreenHpBarRemove = 10105; // o
constexpr int kBlackScreenDamageNumbersRemoveAll = 10106;
constexpr int kBlackScreenDamageNumberShow = 10107; // one table, as kDamageNumberShow
constexpr int kHudTick = 10108;               // f, every frame
constexpr int kHudHeroButton = 10109;         // dddd (anger) or ddd (state)
constexpr int kHudLinkSkillList = 10110;      // table, number, number (pushed by the caller)
constexpr int kHudLinkSkillCooldown = 10111;  // d
constexpr int kHudSuperSkillCooldown = 10114; // d
constexpr int kBattleMapPrepared = 10115;     // d: copy id
constexpr int kLevelEventData = 10116;        // dss
constexpr int kHttpWaitingSwallowTouches = 10117; // b
constexpr int kHttpWaitingShow = 10118;       // b
constexpr int kHudBossBorn = 10119;           // d
constexpr int kHudBossHp = 10120;             // dssd
constexpr int kGuideForcedAttackStart = 10121; // dddd: target rectangle
constexpr int kGuideForcedAttackEnd = 10122;
constexpr int kHudLinkButtonDisabled = 10123; // d
constexpr int kPanZoomTick = 10124;           // f, every frame
constexpr int kMainWindowTick = 10125;        // f, every frame

constexpr int kCallByReferenceOrName = 11000; // a function reference or a global by name

} // namespace ScriptHandlerType
