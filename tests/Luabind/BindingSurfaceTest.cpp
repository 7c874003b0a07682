#include "BindingFixture.h"
#include "ZRUtil.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace {

// Every script-visible name of each bound class: its operations (functions of the class table)
// and its field accessors.
struct ClassSurface {
    const char* className;
    std::vector<const char*> functions;
    std::vector<const char*> fields;
};

const ClassSurface kSurfaces[] = {
    {"platform.Ref", {"retain", "release", "getReferenceCount", "registerZRScriptHandler", "unregisterZRScriptHandler"}, {}},
    {"platform.Node",
        {
            "create", "addChild", "removeChild", "removeFromParent", "removeFromParentAndCleanup", "removeAllChildren",
            "getChildByTag", "getChildByName", "getChildren", "getChildrenCount", "getParent", "getTag", "setTag",
            "getName", "setName", "getLocalZOrder", "setLocalZOrder", "setPosition", "getPosition", "getPositionX",
            "getPositionY", "setAnchorPoint", "getAnchorPoint", "setContentSize", "getContentSize", "setScale",
            "getScale", "setScaleX", "getScaleX", "setScaleY", "getScaleY", "setRotation", "getRotation",
            "setVisible", "isVisible", "setOpacity", "getOpacity", "isRunning", "getDescription",
        },
        {}},
    {"platform.Layer", {"create", "setTouchEnabled", "isTouchEnabled"}, {}},
    {"platform.Widget",
        {
            "create", "setTouchEnabled", "isTouchEnabled", "setEnabled", "isEnabled", "setHighlighted",
            "isHighlighted", "setSwallowTouches", "isSwallowTouches", "ignoreContentAdaptWithSize",
            "isIgnoreContentAdaptWithSize", "hitTest",
        },
        {}},
    {"platform.Layout", {"create", "setClippingEnabled", "isClippingEnabled", "getLayoutType", "setLayoutType"}, {}},
    {"ZRLuaHandler",
        {
            "new", "registerZRScriptHandler", "unregisterZRScriptHandler",
        },
        {}},
    {"InterfacePreload",
        {
            "StartPrepare", "UpdatePreload", "IsOnPreloading", "IsFinishPreloading", "SetFinishPreloading",
            "GetPercent", "SetPercent", "GetStartPreloadFrame", "SetStartPreloadFrame",
        },
        {}},
    {"ZRLayer",
        {
            "create", "new",
        },
        {}},
    {"ZRUIWindow",
        {
            "create", "sendMsg", "Msg", "PushMsg", "new",
        },
        {}},
    {"ZRNode",
        {
            "create", "new",
        },
        {}},
    {"ZRLayout",
        {
            "create", "new",
        },
        {}},
    {"ZRWidget",
        {
            "create", "new",
        },
        {}},
    {"CConfigData",
        {
            "new", "GetInstance", "preInit", "init", "ReadConfigData", "ReloadAllConfigData", "Clear", "Reset",
            "CheckFileName", "SetGameControlParam", "GetGameControlParam", "GetGameControl_1",
            "CompositeKey", "GetCreateArmyNum", "GetCastleFactor", "GetCastleLevel", "GetSuppressRatio",
            "GetAudioLength", "GetHeroBlankLine", "hasNoVxServer", "IsEnableLocalServer",
            "IsAppstoreVersion", "IsDebugOpen", "GetMercebarueSkillNum", "PushCustomWords", "GetCustomWords",
            "GetShowDebugBox2d", "SetShowDebugBox2d", "getCharName", "getOpenFuncData", "getHintData",
            "getDrawData", "GetCommonLanguage", "GetLocalServers",
        },
        {}},
    {"CConfigDataEx",
        {
            "new", "getInstance", "init", "reloadAllConfig", "clear", "loadAllConfig", "getColType",
            "getTableMaxCol", "getTableMaxRow", "getValue", "getValueByRowIndexColName", "getRowValue",
            "getRowValueByRowIndex",
        },
        {}},
    {"CConstConfig",
        {
            "new", "GetInstance", "init", "Reset", "GetGAMESCENELAYERSCALE", "GetBASEFRAMEPERSECOND",
            "GetMAPBLOCKWIDTH", "GetMAPBLOCKHEIGHT", "GetIDPart", "GetTypePart", "FormatSeverCharID",
            "FormatSeverNpcID", "FormatClientID", "IsClientID", "IsCrossServerID",
        },
        {}},
    {"InterfaceBaseCharacter",
        {
            "UpdateAnimator", "UpdatePosition", "OnFootEffect", "PauseAnimator", "ResumeAnimator",
            "SetScale", "setDeadAnimation", "setReliveAnimation", "DoFadeOut", "AddGroupMember", "SetZorder",
            "GetHeroID", "SetXY", "GetHeadTop", "GetBodyCenter", "GetHandPos", "GetModelName", "GetHp",
            "GetHpMax", "GetRaceType", "GetMapNext", "DealMoveTo", "FindPath", "FindTarget", "DoAction",
            "IsRunning", "IsIdleing", "HasFightingEnemy", "OfflineFindEnemy", "CanDoAttack", "CanDoMove",
            "InsideBattle", "IsInRange", "IsCDing", "IsAttacking", "HasOnClickSkill", "DoSkill", "IsXuanYun",
            "OutsideBattle", "LevelSuccess", "DoSuccess", "CanUseSuper", "DoSuper", "IsKongJu", "DoKongJu",
            "IsAllIdleOnBeginning", "IsMaskByHeiPing", "IsComboDead", "AllMemberKilled", "WaitHeaderCommand",
            "IsHited", "DoHited", "IsHiteding", "IsHitedByFloating", "DoFloating", "IsFloating",
            "UnAttacking", "IsHitedByRepeling", "DoRepeling", "IsRepeling", "CheckGroupPosition",
            "IsOnRoute", "MoveRoute", "IsChaos", "DoChaos", "FindMoreHostility", "IsDisordering",
            "IsChaoFeng", "OnlyQuorHideEnemy", "IsBingDong", "CanUseSuperByAi", "GetFitGameMap",
            "SetRealBlockXY", "PostResetPosition", "SetVisible", "PlayEffect", "PlayEffectFromTable",
            "SetBodySpinePosition", "SetBodyFlipX", "PlayJiaXueSound", "MoveCharToHeiPing",
            "EffectSetAnimation", "ChangeState", "GetState", "UpdateActionRunning", "UpdateBehavior",
            "OnHpEmpty", "UpdateHeiPing", "AddBehaviorTree", "AddBehaviorTree_AutoFight", "HasBehaviorTree",
            "HasAutoFightTree", "SaveToFile", "IsActioning", "PushNextAction", "GetNextAction",
            "OnFinishCurAction", "RecoverToIdle", "ActIdle", "ActMoveTo", "DoHitedActOnNormal",
            "DoHitedActOnHeiPing", "DoDisordering", "DealFloatingPos", "OnCharDead", "AddComboAttackInfo",
            "RemoveComboAttackInfo", "GetBeComoHitNum", "RemoveFromComboTarget", "AddComboTarget",
            "AddBeComoHit", "AddBeComoHitByMagic", "GetBeComoHit", "HasColor", "SetShowForceAttack",
            "RemoveForceAttackShow", "SetStayAttacked", "SetNeedDisapper", "SetHide", "GetScreenPos",
            "CanDoAction", "IsOldAttackAction", "GetCurSkill", "GetComboSpeed", "SetHited",
            "SetHitedByFloat", "SetHitedByRepel", "KnockTargetFloat", "OnHitedHeiPing", "AddActionHitTarget",
            "GetRepelDone", "GetRepelToGo", "GetRepelStep", "IsRising", "GetRisePerFrame", "GetFloatTop",
            "GetUltimateEndFrame", "GetMoveSpeed", "IsOnRightBlock", "IsOnRightGroupPos", "GetMoveRemainder",
            "SetPosLine", "SetOriginalPosLine", "SetNeedResetLine", "SetEnableMove", "GetFearPoint",
            "GetChaosPoint", "GetLiangCheCycleStart", "SetLiangCheCycleStart", "IsAllySide", "IsEnemySide",
            "CanBeTarget", "IsCharInRange", "AddHostility", "GetHostility", "GetEnemyForceAttackID",
            "FindTargetDetailForSkill", "sortfunc_lifehigh", "sortfunc_lifelow", "sortfunc_fighthigh",
            "sortfunc_fightlow", "sortfunc_lowpercent", "sortfunc_highpercent", "SetChaoFengSrc",
            "SetChaoFengAttacker", "SetAttackCover", "SetRangeData", "SetAttackSkill", "SetComboSkill",
            "SetEffectSkill", "SetFightPower", "SetGender", "SetJob", "SetCamp", "SetAnger",
            "SetBuffHappenRate", "ChangeHp", "ChangeAnger", "IsWuDi", "IsImmuneDamage", "HasReduceShield",
            "IsLiangChe", "RecoverHeiPing", "RecoverHighlight", "RecoverHighlightByHighLight",
            "IsImmuneDebuff", "AddBodyColor", "RemoveBodyColor", "SetColorMagicShow", "RecoverAnger",
            "SetHeroBtnIndex", "OnHeiPing", "SetHeiPing", "SetHighlight", "SetHighLightByLinkSkill",
            "OnReliveFinish", "OnMoundFinishDead", "GetHpLevel", "SetHpLevel", "IsBaoYiDone", "AddAnimatorEvent",
            "GetSearchMode", "GetAlertKind", "GetSearchRadius", "GetSearchWidth", "GetSearchHeight",
            "SetSearchRange", "GetFacing", "SetFacing", "GetShunYiTargetX", "SetLucky", "SetWillReturnLife",
            "GetID", "SetID", "SetHeroID", "SetModelName", "GetHeroBtnIndex", "SetHeroBtnIndexValue", "GetX",
            "GetY", "SetX", "SetY", "GetRealBlockX", "GetRealBlockY", "GetTargetID", "SetTargetID",
            "GetMoveToX", "GetMoveToY", "SetMoveTo", "IsDead", "IsLogicDead", "GetMoveSpeedValue",
            "SetMoveSpeed", "GetSide", "SetSide", "GetOriginalSide", "SetOriginalSide", "GetPosLine",
            "GetOriginalPosLine", "GetRoadZone", "IsMelee", "SetMelee", "IsBeHero", "SetBeHero",
            "IsBeatenFlag", "SetBeatenFlag", "IsComboAttacking", "GetMaxCombo", "GetComboCount",
            "IsSkillClicked", "SetSkillClicked", "IsNeedUpdateInfo", "IsBuild", "SetBuild", "IsEnable",
            "SetEnable", "IsNeedDisappear", "IsNeedResetLine", "GetHeiPingLogicFrame",
            "SetHeiPingLogicFrame", "IsHeiPing", "SetHeiPingFlag", "IsSpineOnHeiPingLayer", "IsHighlight",
            "SetHighlightFlag", "IsHighLightByLinkSkill", "SetHighLightByLinkSkillFlag", "SetHasDeathAction",
            "HasDeathAction", "GetAnimSpeedOffset", "SetAnimSpeedOffset", "GetSlowDownEndFrame",
            "SetSlowDownEndFrame", "GetSkipIdleFrames", "IsAnimateThisFrame", "GetBelongGroup",
            "SetBelongGroup", "IsWaitHeaderCommand", "GetMoundDeleteFrame", "GetMoundMasterID",
            "GetBelongWaveIndex", "SetBelongWaveIndex", "GetArmyWaveIndex", "SetArmyWaveIndex",
            "GetRaceTypeValue", "SetRaceType", "IsGroupHeader", "SetGroupHeader", "GetHitedAttacker",
            "SetHitedMarks", "SetHitedByFloatMark", "SetHitedByRepelMark", "GetBattleZorder", "IsShowHp",
            "SetKilledInfo", "GetKillerID", "GetKillerSkill", "GetLastDisorderType", "IsWillReturnLife",
            "GetReliveHp", "IsEnableMove", "GetCenterOffset", "GetIdleHidFrames", "SetIdleHidFrames",
            "IsAttackCover", "GetWuJiangID", "SetWuJiangID", "IsStayAttacked", "GetChaoFengAttacker",
            "IsChaoFengSrc", "IsNeedDealAi", "SetNeedDealAi", "IsHasShowForceAttack", "IsShowForceAttack",
            "GetForceAttackEndFrame", "IsShunYiing", "GetShunYiStartPos", "IsShunYiBacking",
            "GetFloatingPos", "GetFloatingAttacker", "GetRepelingAttacker", "GetAttackSkill",
            "GetComboSkill", "GetEffectSkill", "GetTuPoSkill", "GetJiNeng2Skill", "GetJiNeng5Skill",
            "GetAttackSkillLevel", "GetComboSkillLevel", "GetEffectSkillLevel", "GetTuPoSkillLevel",
            "GetJiNeng2SkillLevel", "GetJiNeng5SkillLevel", "SetSkillSpeakSound", "SetAntiBuffFlag",
            "GetAntiBuffFlag", "IsVisable", "GetScale", "GetCamp", "GetFightPower", "GetGender", "GetJob",
            "SetHpMax", "SetHp", "GetAngerMax", "GetAnger", "GetLucy", "GetRealBuffHappenRate",
            "GetRealAngerAddPercent", "GetRealAngerAddAbsolute", "GetAttackCDEndFrame",
            "SetAttackCDEndFrame",
        },
        {}},
    {"InterfaceGameMap",
        {
            "Clear", "OpenBattleLog", "CloseBattleLog", "SetLevelStart", "DeleteGroupHeader",
            "DeleteBaseCharacter", "Update", "ClearMap", "SetDelayShowForce", "ForceToQuite",
            "GetBattleType", "GetCopyType", "GetCopyID", "SetWeatherID", "SetAutoFight", "IsLevelPause",
            "SetEveryoneIdle", "SetLevelPause", "SetNpcBornPause", "ZoomIn", "ZoomOut", "SetJuQingOver",
            "SetFlag_KaPai", "SetFlag_BaoYi_Female", "SetFlag_BaoYi_Male", "AddBattelBuff", "SetMingShiData",
            "IsInLevel", "SetSpecailBossInfo", "SetInLevel", "SetBackToTown", "GetSpeed", "SetSpeed",
            "AddSpeed", "IsNpcBornPause", "SetBaoYiPause", "IsBaoYiPause", "IsRunOneFrame", "SetRunOneFrame",
            "IsSlowMotion", "SetSlowMotion", "GetSlowMotionFrames", "SetSlowMotionFrames", "IsQuiteNpcBorn",
            "SetQuiteNpcBorn", "IsCanBaoYi", "SetCanBaoYi", "IsCanLianXieEffect", "SetCanLianXieEffect",
            "SetEnableBossBorn", "IsEnableBossBorn", "IsFlag_BaoYi_Female", "IsFlag_BaoYi_Male",
            "IsFlag_KaPai", "CreateNpcByLua", "IsAutoFight", "AddRegisterData", "RemoveRegisterData",
            "SaveToFile", "OnSlowMotion", "PlaySomeSound", "WhenLevelEnd", "StartJuQing", "DealShock",
            "DealEventData", "CheckLevelEnd", "CalLevelResultInfo", "MapLayerRedWhite", "ResetAllMapFrames",
            "AddMapSuperFrames", "AddMapLogicFrames", "AddMapLevelFrames", "GetMapSuperFrames",
            "GetMapLogicFrames", "GetMapLevelFrames", "SetLinkSkillPause", "IsLinkSkillPause",
            "IsEveryoneIdle", "SetHeiPingFrame", "GetHeiPingFrame", "GetHeiPingType", "IsHeiPing",
            "IsEscapeHeiPingFrame", "GetLevelLeftTime", "IsLevelStart", "IsLogicLevelEnd", "IsLevelEnd",
            "GetLevelResult", "IsLevelSuccess", "GetLevelEndCode", "GetPlayerLevel", "IsForServerLogic",
            "SetForServerLogic", "GetSlowSpeed", "GetRandomSeedText", "SetRandomSeedText", "SetMapRandSeed",
            "GetMapRand_0_1", "GetMapRand_Minus1_1", "AddLuckyOfSide", "IsMoreLucky", "CanLuckyHappen",
            "AddMapBlock", "IsBlock", "IsAttackBlock", "GetBlockPos", "GetCloseRoadPos", "IsInBattelField",
            "CalCameraPos", "InitCamera", "ResetAutoID", "CreateBuild", "CreatePlayerWave", "AddDeadUpWave",
            "AddNextWave", "AddSpecialNpcDead", "AddStatistics_NumSelfDamage", "GetStatistics_NumSelfDamage",
            "AddStatistics_HeroDamage", "GetWndPos", "SetWndPos", "CLR_CharFightAttribute",
            "CLR_Magic_Ref_s", "CLR_Magic_Show_s",
        },
        {}},
    {"Magic_Show_s",
        {
            "new", "SetVisible", "RemoveFromComboTarget", "GetCycles", "GetDeleteFrame", "SetDeleteFrame",
            "GetFrameEnd", "SetFrameEnd", "IsNeedFinish", "SetNeedFinish", "IsDeleteLater", "SetDeleteLater",
            "IsLogicFinish", "SetLogicFinish",
        },
        {"flags", "follow", "flyToFoot", "noHitDamage", "frameEnd", "frames", "rotation", "speed", "flySpeed", "cycle", "flightFrames", "completedPlays", "alpha", "flipped", "needFinish", "fixedFacing", "deleteLater", "deleteFrame", "sound", "scale", "frameCounter", "curveA", "curveB", "curveC", "logicFinish"}},
    {"ZRFileUtils",
        {
            "new", "is_dir", "is_file", "is_special_dir", "getBinaryFromFile",
        },
        {}},
    {"ZRUtil",
        {
            "GetInstance", "outputError", "GetEffectVolumeByDistance", "new",
        },
        {}},
    {"ServerStringUtil",
        {
            "new", "trim", "toLowerCase", "toUpperCase", "replace_all", "split", "startsWith", "endsWith",
            "standardisePath", "match", "isSpace", "hasInvalidChar", "IsNumeric", "atoi", "toInt", "atof",
            "toReal", "atoll", "GetCommerInt", "UrlEncoding", "GetRandStr", "UTF8_GetStrLen", "UTF8_Substr",
            "UTF8_getStringLength", "MD5", "parseJsonForLua",
        },
        {}},
    {"TimerManager",
        {
            "GetInstance", "getInstance", "addTimerScriptFunc", "removeTimerById", "removeTimerByType",
            "getTimersByType", "update", "Clear", "secondsToString", "getTimeZone", "getTimeStringByTimeZone",
            "getTimeByDateStrWithTimeZone",
        },
        {}},
    {"TimeManager",
        {
            "GetInstance", "getInstance", "syncServerTime", "getCurServerTime", "getServerMinus",
            "registerLuaTimerHandler", "startTimer", "stopTimer", "unregisterLuaTimer", "getSecondByCounterId",
            "ResetData", "update", "secondsToString",
        },
        {}},
    {"TimePassByManager",
        {
            "GetInstance", "getInstance", "syncServerTime", "getCurServerTime", "getServerMinus",
            "registerLuaTimerHandler", "startTimer", "stopTimer", "unregisterLuaTimer", "getSecondByCounterId",
            "ResetData", "update", "secondsToString",
        },
        {}},
    {"ZRServerTimerManager",
        {
            "GetInstance", "getInstance", "resetServerTime", "getServerTime", "addTimerByInterval", "addTimerByTime",
            "update", "setStop", "Clear",
        },
        {}},
    {"MsgBoxMgr", {"GetInstance", "popMsgBox", "setMsgBoxCount", "update"}, {}},
    {"ToastMgr", {"GetInstance", "addToast", "setToastCount", "update"}, {}},
    {"PopupMgr", {"GetInstance", "setPopupNum", "update"}, {}},
    {"UIMgr", {"GetInstance", "getState", "setState", "update"}, {}},
    {"GuideMgr", {"GetInstance"}, {}},
};

} // namespace

// Each name exists in its class table (or, for a field, among the class's accessors) and is a
// bound function: called with the class table as receiver it either runs or answers with the
// binder's own error naming "Class:name" (a dead receiver or a wrong argument list).
TEST_F(BindingFixture, EveryBoundClassShowsItsScriptVisibleNames)
{
    run(R"(
        function checkName(className, name)
            local cls = debug.getregistry()[className]
            if type(cls) ~= "table" then return "no class table" end
            local f = cls[name]
            if type(f) ~= "function" then return "missing" end
            local ok, err = pcall(f, cls)
            if ok then return "" end
            err = tostring(err)
            if err:find(className .. ":" .. name, 1, true) or err:find("invalid 'cobj'", 1, true) then return "" end
            return "not a bound function: " .. err
        end
        function checkField(className, name)
            local cls = debug.getregistry()[className]
            local get = cls and rawget(cls, ".get")
            if type(get) ~= "table" or type(get[name]) ~= "function" then return "missing field" end
            return ""
        end
    )");
    for (const ClassSurface& surface : kSurfaces) {
        for (const char* name : surface.functions) {
            lua_getglobal(L(), "checkName");
            lua_pushstring(L(), surface.className);
            lua_pushstring(L(), name);
            ASSERT_EQ(lua_pcall(L(), 2, 1, 0), 0);
            EXPECT_STREQ(lua_tostring(L(), -1), "") << surface.className << "." << name;
            lua_pop(L(), 1);
        }
        for (const char* name : surface.fields) {
            lua_getglobal(L(), "checkField");
            lua_pushstring(L(), surface.className);
            lua_pushstring(L(), name);
            ASSERT_EQ(lua_pcall(L(), 2, 1, 0), 0);
            EXPECT_STREQ(lua_tostring(L(), -1), "") << surface.className << "." << name;
            lua_pop(L(), 1);
        }
    }
}

// Classes reach scripts under their own names: globals for the framework and library classes,
// the engine's under `platform`.
TEST_F(BindingFixture, ClassTablesAreGlobalsUnderTheirNativeNames)
{
    run(R"(
        assert(ZRUIWindow and ZRLayer and ZRNode and ZRLayout and ZRWidget and ZRLuaHandler and InterfacePreload)
        assert(CConfigData and CConfigDataEx and CConstConfig and ServerStringUtil and ZRFileUtils and ZRUtil)
        assert(InterfaceGameMap and InterfaceBaseCharacter and Magic_Show_s)
        assert(platform.Ref and platform.Node and platform.Layer and platform.Widget and platform.Layout)
        assert(LOG and LOG_Error and ConsoleColor and getTargetQuDao and getTargetState)
    )");
}

// The library singletons answer scripts with the same values as native callers.
TEST_F(BindingFixture, LibrarySingletonsAnswerScriptsAsTheyAnswerNativeCode)
{
    run(R"(
        local c = CConstConfig:GetInstance()
        assert(c:GetIDPart(0x4000002A) == 42)
        assert(c:GetTypePart(0x4000002A) == 0x40000000)
        assert(c:FormatClientID(7) == 0x40000007)
        assert(c:IsClientID(c:FormatClientID(7)) and not c:IsClientID(7))
        assert(c:IsCrossServerID(0x60000001) and not c:IsCrossServerID(0x40000001))
        near = ZRUtil:GetInstance():GetEffectVolumeByDistance(0, 0, 5, 0)
        far = ZRUtil:GetInstance():GetEffectVolumeByDistance(0, 0, 5000, 0)
    )");
    EXPECT_FLOAT_EQ(float(number("near")), ZRUtil::GetInstance()->GetEffectVolumeByDistance(0, 0, 5, 0));
    EXPECT_FLOAT_EQ(float(number("far")), ZRUtil::GetInstance()->GetEffectVolumeByDistance(0, 0, 5000, 0));
    EXPECT_NE(number("near"), number("far"));
}
