#pragma once
// One scripted trigger of a level file's "Triggers" element, kept by its position in the file.
// Every field is read from the attribute of the same name; an absent attribute is 0.

// When a trigger becomes due (triggerhappen).
namespace TriggerKind {
constexpr int kFired = 0;   // a time trigger that has come due keeps this
constexpr int kTime = 1;    // triggerhappen_time seconds into the level
constexpr int kNpcWave = 4; // with the NPC wave TriggerHappen_NpcID
} // namespace TriggerKind

// What a due trigger does (triggeraction).
namespace TriggerAction {
constexpr int kCreateNpc = 1;
constexpr int kShock = 2;
constexpr int kHeroes = 3;     // the players' heroes enter
constexpr int kMoveCamera = 4;
} // namespace TriggerAction

struct PXTriggerData {
    int triggerhappen = 0; // kind
    int triggerhappen_time = 0; // seconds
    int triggerhappen_position = 0;
    int TriggerHappen_NpcID = 0;
    int triggeraction = 0;
    int createnpc_id = 0;
    int createnpc_position = 0;
    int createnpc_camp = 0;
    int createnpc_num = 0;
    int CreateNPC_DeadWave = 0;
    int CreateNPC_BornJuQing = 0;
    int CreateNPC_DeadJuQing = 0;
    int CreateNPC_DeadTrigger = 0;
    int SecneEffect_ZhengPingTime = 0;
    int SecneEffect_ZhengPingPos = 0;
    int SecneEffect_EffectID = 0;
    int SecneEffect_StartJuQing = 0;
    int SecneEffect_EndJuQiong = 0;
    int MoveCamera_NpcID = 0;
    int MoveCamera_Frames = 0;
    int MoveCamera_DeltaX = 0;
    int MoveCamera_DeltaY = 0;
    int lua_id = 0;
};
