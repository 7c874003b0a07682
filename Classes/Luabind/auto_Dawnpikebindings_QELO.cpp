#include "auto_Dawnpikebindings_QELO.h"

#include "BindingValues.h"
#include "ConfigData.h"
#include "ConfigDataEx.h"
#include "ConstConfig.h"
#include "ControlBindings.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceGameMap.h"
#include "InterfacePreload.h"
#include "LuaBinder.h"
#include "Magic_Show_s.h"
#include "PlatformBindings.h"
#include "ServerStringUtil.h"
#include "TimerQueueBindings.h"
#include "ZRFileUtils.h"
#include "ZRLayer.h"
#include "ZRLayout.h"
#include "ZRLuaHandler.h"
#include "ZRNode.h"
#include "ZRUIWindow.h"
#include "ZRUtil.h"
#include "ZRWidget.h"

using luabind::Class;

namespace {

// ---- forms of ServerStringUtil operations that change their argument in place: scripts get the
// changed text back (or the pieces), since a script string cannot be changed in place.
std::string trimmed(const std::string& s)
{
    std::string out = s;
    ServerStringUtil::trim(out);
    return out;
}
std::string lowered(const std::string& s)
{
    std::string out = s;
    ServerStringUtil::toLowerCase(out);
    return out;
}
std::string uppered(const std::string& s)
{
    std::string out = s;
    ServerStringUtil::toUpperCase(out);
    return out;
}
std::string replacedAll(const std::string& s, const std::string& what, const std::string& with)
{
    std::string out = s;
    ServerStringUtil::replace_all(out, what, with);
    return out;
}
std::vector<std::string> splitBy(const std::string& s, const std::string& delims)
{
    return ServerStringUtil::split(s, delims);
}
int toInt(const std::string& s)
{
    return ServerStringUtil::toInt(s);
}
int atoiOf(const char* s)
{
    return ServerStringUtil::atoi(s);
}
float atofOf(const char* s)
{
    return ServerStringUtil::atof(s);
}
long long atollOf(const char* s)
{
    return ServerStringUtil::atoll(s);
}
bool startsWith(const std::string& s, const std::string& prefix)
{
    return ServerStringUtil::startsWith(s, prefix);
}
bool endsWith(const std::string& s, const std::string& suffix)
{
    return ServerStringUtil::endsWith(s, suffix);
}
bool matches(const std::string& s, const std::string& pattern)
{
    return ServerStringUtil::match(s, pattern);
}
std::string commerInt(int value)
{
    return ServerStringUtil::GetCommerInt(value);
}
std::string md5Of(const std::string& data)
{
    return ServerStringUtil::MD5(data.data(), static_cast<int>(data.size()));
}

} // namespace

// ---- one registration per class ------------------------------------------------------------

int lua_register_auto_Dawnpikebindings_QELO_ZRLuaHandler(lua_State* L)
{
    Class<ZRLuaHandler>(L, "ZRLuaHandler")
        .ctor<>();
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_InterfacePreload(lua_State* L)
{
    Class<InterfacePreload, ZRLuaHandler>(L, "InterfacePreload")
        .def<&InterfacePreload::StartPrepare>("StartPrepare")
        .def<&InterfacePreload::UpdatePreload>("UpdatePreload")
        .def<&InterfacePreload::IsOnPreloading>("IsOnPreloading")
        .def<&InterfacePreload::IsFinishPreloading>("IsFinishPreloading")
        .def<&InterfacePreload::SetFinishPreloading>("SetFinishPreloading")
        .def<&InterfacePreload::GetPercent>("GetPercent")
        .def<&InterfacePreload::SetPercent>("SetPercent")
        .def<&InterfacePreload::GetStartPreloadFrame>("GetStartPreloadFrame")
        .def<&InterfacePreload::SetStartPreloadFrame>("SetStartPreloadFrame");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_ZRLayer(lua_State* L)
{
    Class<ZRLayer, platform::Layer>(L, "ZRLayer")
        .def<&ZRLayer::create>("create")
        .ctor<>();
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_ZRUIWindow(lua_State* L)
{
    Class<ZRUIWindow, ZRLayer>(L, "ZRUIWindow")
        .def<&ZRUIWindow::create>("create")
        .def<&ZRUIWindow::sendMsg>("sendMsg")
        .def<&ZRUIWindow::Msg>("Msg")
        .def<&ZRUIWindow::PushMsg>("PushMsg")
        .ctor<>();
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_ZRNode(lua_State* L)
{
    Class<ZRNode, platform::Node>(L, "ZRNode")
        .def<&ZRNode::create>("create")
        .ctor<>();
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_ZRLayout(lua_State* L)
{
    Class<ZRLayout, platform::Layout>(L, "ZRLayout")
        .def<&ZRLayout::create>("create")
        .ctor<>();
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_ZRWidget(lua_State* L)
{
    Class<ZRWidget, platform::Widget>(L, "ZRWidget")
        .def<&ZRWidget::create>("create")
        .ctor<>();
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_CConfigData(lua_State* L)
{
    Class<CConfigData>(L, "CConfigData")
        .ctor<>()
        .def<&CConfigData::GetInstance>("GetInstance")
        .def<&CConfigData::preInit>("preInit")
        .def<&CConfigData::init>("init")
        .def<&CConfigData::ReadConfigData>("ReadConfigData")
        .def<&CConfigData::ReloadAllConfigData>("ReloadAllConfigData")
        .def<&CConfigData::Clear>("Clear")
        .def<&CConfigData::Reset>("Reset")
        .def<&CConfigData::CheckFileName>("CheckFileName")
        .def<&CConfigData::SetGameControlParam>("SetGameControlParam")
        .def<&CConfigData::GetGameControlParam>("GetGameControlParam")
        .def<&CConfigData::GetGameControl_1>("GetGameControl_1")
        .def<&CConfigData::CompositeKey>("CompositeKey")
        .def<&CConfigData::GetCreateArmyNum>("GetCreateArmyNum")
        .def<&CConfigData::GetCastleFactor>("GetCastleFactor")
        .def<&CConfigData::GetCastleLevel>("GetCastleLevel")
        .def<&CConfigData::GetSuppressRatio>("GetSuppressRatio")
        .def<&CConfigData::GetAudioLength>("GetAudioLength")
        .def<&CConfigData::GetHeroBlankLine>("GetHeroBlankLine")
        .def<&CConfigData::hasNoVxServer>("hasNoVxServer")
        .def<&CConfigData::IsEnableLocalServer>("IsEnableLocalServer")
        .def<&CConfigData::IsAppstoreVersion>("IsAppstoreVersion")
        .def<&CConfigData::IsDebugOpen>("IsDebugOpen")
        .def<&CConfigData::GetMercebarueSkillNum>("GetMercebarueSkillNum")
        .def<&CConfigData::PushCustomWords>("PushCustomWords")
        .def<&CConfigData::GetCustomWords>("GetCustomWords")
        .def<&CConfigData::GetShowDebugBox2d>("GetShowDebugBox2d")
        .def<&CConfigData::SetShowDebugBox2d>("SetShowDebugBox2d")
        .def<&CConfigData::getCharName>("getCharName")
        ;
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_CConfigDataEx(lua_State* L)
{
    Class<CConfigDataEx>(L, "CConfigDataEx")
        .ctor<>()
        .def<&CConfigDataEx::getInstance>("getInstance")
        .def<&CConfigDataEx::init>("init")
        .def<&CConfigDataEx::reloadAllConfig>("reloadAllConfig")
        .def<&CConfigDataEx::clear>("clear")
        .def<&CConfigDataEx::loadAllConfig>("loadAllConfig")
        .def<&CConfigDataEx::getColType>("getColType")
        .def<&CConfigDataEx::getTableMaxCol>("getTableMaxCol")
        .def<&CConfigDataEx::getTableMaxRow>("getTableMaxRow")
        ;
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_CConstConfig(lua_State* L)
{
    Class<CConstConfig>(L, "CConstConfig")
        .ctor<>()
        .def<&CConstConfig::GetInstance>("GetInstance")
        .def<&CConstConfig::init>("init")
        .def<&CConstConfig::Reset>("Reset")
        .def<&CConstConfig::GetGAMESCENELAYERSCALE>("GetGAMESCENELAYERSCALE")
        .def<&CConstConfig::GetBASEFRAMEPERSECOND>("GetBASEFRAMEPERSECOND")
        .def<&CConstConfig::GetMAPBLOCKWIDTH>("GetMAPBLOCKWIDTH")
        .def<&CConstConfig::GetMAPBLOCKHEIGHT>("GetMAPBLOCKHEIGHT")
        .def<&CConstConfig::GetIDPart>("GetIDPart")
        .def<&CConstConfig::GetTypePart>("GetTypePart")
        .def<&CConstConfig::FormatSeverCharID>("FormatSeverCharID")
        .def<&CConstConfig::FormatSeverNpcID>("FormatSeverNpcID")
        .def<&CConstConfig::FormatClientID>("FormatClientID")
        .def<&CConstConfig::IsClientID>("IsClientID")
        .def<&CConstConfig::IsCrossServerID>("IsCrossServerID")
        ;
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_InterfaceBaseCharacter(lua_State* L)
{
    Class<InterfaceBaseCharacter>(L, "InterfaceBaseCharacter")
        .def<&InterfaceBaseCharacter::UpdateAnimator>("UpdateAnimator")
        .def<&InterfaceBaseCharacter::UpdatePosition>("UpdatePosition")
        .def<&InterfaceBaseCharacter::OnFootEffect>("OnFootEffect")
        .def<&InterfaceBaseCharacter::PauseAnimator>("PauseAnimator")
        .def<&InterfaceBaseCharacter::ResumeAnimator>("ResumeAnimator")
        .def<&InterfaceBaseCharacter::SetScale>("SetScale")
        .def<&InterfaceBaseCharacter::setDeadAnimation>("setDeadAnimation")
        .def<&InterfaceBaseCharacter::setReliveAnimation>("setReliveAnimation")
        .def<&InterfaceBaseCharacter::DoFadeOut>("DoFadeOut")
        .def<&InterfaceBaseCharacter::AddGroupMember>("AddGroupMember")
        .def<&InterfaceBaseCharacter::SetZorder>("SetZorder")
        .def<&InterfaceBaseCharacter::GetHeroID>("GetHeroID")
        .def<&InterfaceBaseCharacter::SetXY>("SetXY")
        .def<&InterfaceBaseCharacter::GetHeadTop>("GetHeadTop")
        .def<&InterfaceBaseCharacter::GetBodyCenter>("GetBodyCenter")
        .def<&InterfaceBaseCharacter::GetHandPos>("GetHandPos")
        .def<&InterfaceBaseCharacter::GetModelName>("GetModelName")
        .def<&InterfaceBaseCharacter::GetHp>("GetHp")
        .def<&InterfaceBaseCharacter::GetHpMax>("GetHpMax")
        .def<&InterfaceBaseCharacter::GetRaceType>("GetRaceType")
        .def<&InterfaceBaseCharacter::GetMapNext>("GetMapNext")
        .def<&InterfaceBaseCharacter::DealMoveTo>("DealMoveTo")
        .def<&InterfaceBaseCharacter::FindPath>("FindPath")
        .def<&InterfaceBaseCharacter::FindTarget>("FindTarget")
        .def<&InterfaceBaseCharacter::DoAction>("DoAction")
        .def<&InterfaceBaseCharacter::IsRunning>("IsRunning")
        .def<&InterfaceBaseCharacter::IsIdleing>("IsIdleing")
        .def<&InterfaceBaseCharacter::HasFightingEnemy>("HasFightingEnemy")
        .def<&InterfaceBaseCharacter::OfflineFindEnemy>("OfflineFindEnemy")
        .def<&InterfaceBaseCharacter::CanDoAttack>("CanDoAttack")
        .def<&InterfaceBaseCharacter::CanDoMove>("CanDoMove")
        .def<&InterfaceBaseCharacter::InsideBattle>("InsideBattle")
        .def<&InterfaceBaseCharacter::IsInRange>("IsInRange")
        .def<&InterfaceBaseCharacter::IsCDing>("IsCDing")
        .def<&InterfaceBaseCharacter::IsAttacking>("IsAttacking")
        .def<&InterfaceBaseCharacter::HasOnClickSkill>("HasOnClickSkill")
        .def<&InterfaceBaseCharacter::DoSkill>("DoSkill")
        .def<&InterfaceBaseCharacter::IsXuanYun>("IsXuanYun")
        .def<&InterfaceBaseCharacter::OutsideBattle>("OutsideBattle")
        .def<&InterfaceBaseCharacter::LevelSuccess>("LevelSuccess")
        .def<&InterfaceBaseCharacter::DoSuccess>("DoSuccess")
        .def<&InterfaceBaseCharacter::CanUseSuper>("CanUseSuper")
        .def<&InterfaceBaseCharacter::DoSuper>("DoSuper")
        .def<&InterfaceBaseCharacter::IsKongJu>("IsKongJu")
        .def<&InterfaceBaseCharacter::DoKongJu>("DoKongJu")
        .def<&InterfaceBaseCharacter::IsAllIdleOnBeginning>("IsAllIdleOnBeginning")
        .def<&InterfaceBaseCharacter::IsMaskByHeiPing>("IsMaskByHeiPing")
        .def<&InterfaceBaseCharacter::IsComboDead>("IsComboDead")
        .def<&InterfaceBaseCharacter::AllMemberKilled>("AllMemberKilled")
        .def<&InterfaceBaseCharacter::WaitHeaderCommand>("WaitHeaderCommand")
        .def<&InterfaceBaseCharacter::IsHited>("IsHited")
        .def<&InterfaceBaseCharacter::DoHited>("DoHited")
        .def<&InterfaceBaseCharacter::IsHiteding>("IsHiteding")
        .def<&InterfaceBaseCharacter::IsHitedByFloating>("IsHitedByFloating")
        .def<&InterfaceBaseCharacter::DoFloating>("DoFloating")
        .def<&InterfaceBaseCharacter::IsFloating>("IsFloating")
        .def<&InterfaceBaseCharacter::UnAttacking>("UnAttacking")
        .def<&InterfaceBaseCharacter::IsHitedByRepeling>("IsHitedByRepeling")
        .def<&InterfaceBaseCharacter::DoRepeling>("DoRepeling")
        .def<&InterfaceBaseCharacter::IsRepeling>("IsRepeling")
        .def<&InterfaceBaseCharacter::CheckGroupPosition>("CheckGroupPosition")
        .def<&InterfaceBaseCharacter::IsOnRoute>("IsOnRoute")
        .def<&InterfaceBaseCharacter::MoveRoute>("MoveRoute")
        .def<&InterfaceBaseCharacter::IsChaos>("IsChaos")
        .def<&InterfaceBaseCharacter::DoChaos>("DoChaos")
        .def<&InterfaceBaseCharacter::FindMoreHostility>("FindMoreHostility")
        .def<&InterfaceBaseCharacter::IsDisordering>("IsDisordering")
        .def<&InterfaceBaseCharacter::IsChaoFeng>("IsChaoFeng")
        .def<&InterfaceBaseCharacter::OnlyQuorHideEnemy>("OnlyQuorHideEnemy")
        .def<&InterfaceBaseCharacter::IsBingDong>("IsBingDong")
        .def<&InterfaceBaseCharacter::CanUseSuperByAi>("CanUseSuperByAi")
        .def<&InterfaceBaseCharacter::GetFitGameMap>("GetFitGameMap")
        .def<&InterfaceBaseCharacter::SetRealBlockXY>("SetRealBlockXY")
        .def<&InterfaceBaseCharacter::PostResetPosition>("PostResetPosition")
        .def<&InterfaceBaseCharacter::SetVisible>("SetVisible")
        .def<&InterfaceBaseCharacter::PlayEffect>("PlayEffect")
        .def<&InterfaceBaseCharacter::PlayEffectFromTable>("PlayEffectFromTable")
        .def<&InterfaceBaseCharacter::SetBodySpinePosition>("SetBodySpinePosition")
        .def<&InterfaceBaseCharacter::SetBodyFlipX>("SetBodyFlipX")
        .def<&InterfaceBaseCharacter::PlayJiaXueSound>("PlayJiaXueSound")
        .def<&InterfaceBaseCharacter::MoveCharToHeiPing>("MoveCharToHeiPing")
        .def<&InterfaceBaseCharacter::EffectSetAnimation>("EffectSetAnimation")
        .def<&InterfaceBaseCharacter::ChangeState>("ChangeState")
        .def<&InterfaceBaseCharacter::GetState>("GetState")
        .def<&InterfaceBaseCharacter::UpdateActionRunning>("UpdateActionRunning")
        .def<&InterfaceBaseCharacter::UpdateBehavior>("UpdateBehavior")
        .def<&InterfaceBaseCharacter::OnHpEmpty>("OnHpEmpty")
        .def<&InterfaceBaseCharacter::UpdateHeiPing>("UpdateHeiPing")
        .def<&InterfaceBaseCharacter::AddBehaviorTree>("AddBehaviorTree")
        .def<&InterfaceBaseCharacter::AddBehaviorTree_AutoFight>("AddBehaviorTree_AutoFight")
        .def<&InterfaceBaseCharacter::HasBehaviorTree>("HasBehaviorTree")
        .def<&InterfaceBaseCharacter::HasAutoFightTree>("HasAutoFightTree")
        .def<&InterfaceBaseCharacter::SaveToFile>("SaveToFile")
        .def<&InterfaceBaseCharacter::IsActioning>("IsActioning")
        .def<&InterfaceBaseCharacter::PushNextAction>("PushNextAction")
        .def<&InterfaceBaseCharacter::GetNextAction>("GetNextAction")
        .def<&InterfaceBaseCharacter::OnFinishCurAction>("OnFinishCurAction")
        .def<&InterfaceBaseCharacter::RecoverToIdle>("RecoverToIdle")
        .def<&InterfaceBaseCharacter::ActIdle>("ActIdle")
        .def<&InterfaceBaseCharacter::ActMoveTo>("ActMoveTo")
        .def<&InterfaceBaseCharacter::DoHitedActOnNormal>("DoHitedActOnNormal")
        .def<&InterfaceBaseCharacter::DoHitedActOnHeiPing>("DoHitedActOnHeiPing")
        .def<&InterfaceBaseCharacter::DoDisordering>("DoDisordering")
        .def<&InterfaceBaseCharacter::DealFloatingPos>("DealFloatingPos")
        .def<&InterfaceBaseCharacter::OnCharDead>("OnCharDead")
        .def<&InterfaceBaseCharacter::AddComboAttackInfo>("AddComboAttackInfo")
        .def<&InterfaceBaseCharacter::RemoveComboAttackInfo>("RemoveComboAttackInfo")
        .def<&InterfaceBaseCharacter::GetBeComoHitNum>("GetBeComoHitNum")
        .def<&InterfaceBaseCharacter::RemoveFromComboTarget>("RemoveFromComboTarget")
        .def<&InterfaceBaseCharacter::AddComboTarget>("AddComboTarget")
        .def<&InterfaceBaseCharacter::AddBeComoHit>("AddBeComoHit")
        .def<&InterfaceBaseCharacter::AddBeComoHitByMagic>("AddBeComoHitByMagic")
        .def<&InterfaceBaseCharacter::GetBeComoHit>("GetBeComoHit")
        .def<&InterfaceBaseCharacter::HasColor>("HasColor")
        .def<&InterfaceBaseCharacter::SetShowForceAttack>("SetShowForceAttack")
        .def<&InterfaceBaseCharacter::RemoveForceAttackShow>("RemoveForceAttackShow")
        .def<&InterfaceBaseCharacter::SetStayAttacked>("SetStayAttacked")
        .def<&InterfaceBaseCharacter::SetNeedDisapper>("SetNeedDisapper")
        .def<&InterfaceBaseCharacter::SetHide>("SetHide")
        .def<&InterfaceBaseCharacter::GetScreenPos>("GetScreenPos")
        .def<&InterfaceBaseCharacter::CanDoAction>("CanDoAction")
        .def<&InterfaceBaseCharacter::IsOldAttackAction>("IsOldAttackAction")
        .def<&InterfaceBaseCharacter::GetCurSkill>("GetCurSkill")
        .def<&InterfaceBaseCharacter::GetComboSpeed>("GetComboSpeed")
        .def<&InterfaceBaseCharacter::SetHited>("SetHited")
        .def<&InterfaceBaseCharacter::SetHitedByFloat>("SetHitedByFloat")
        .def<&InterfaceBaseCharacter::SetHitedByRepel>("SetHitedByRepel")
        .def<&InterfaceBaseCharacter::KnockTargetFloat>("KnockTargetFloat")
        .def<&InterfaceBaseCharacter::OnHitedHeiPing>("OnHitedHeiPing")
        .def<&InterfaceBaseCharacter::AddActionHitTarget>("AddActionHitTarget")
        .def<&InterfaceBaseCharacter::GetRepelDone>("GetRepelDone")
        .def<&InterfaceBaseCharacter::GetRepelToGo>("GetRepelToGo")
        .def<&InterfaceBaseCharacter::GetRepelStep>("GetRepelStep")
        .def<&InterfaceBaseCharacter::IsRising>("IsRising")
        .def<&InterfaceBaseCharacter::GetRisePerFrame>("GetRisePerFrame")
        .def<&InterfaceBaseCharacter::GetFloatTop>("GetFloatTop")
        .def<&InterfaceBaseCharacter::GetUltimateEndFrame>("GetUltimateEndFrame")
        .def<&InterfaceBaseCharacter::GetMoveSpeed>("GetMoveSpeed")
        .def<&InterfaceBaseCharacter::IsOnRightBlock>("IsOnRightBlock")
        .def<&InterfaceBaseCharacter::IsOnRightGroupPos>("IsOnRightGroupPos")
        .def<&InterfaceBaseCharacter::GetMoveRemainder>("GetMoveRemainder")
        .def<&InterfaceBaseCharacter::SetPosLine>("SetPosLine")
        .def<&InterfaceBaseCharacter::SetOriginalPosLine>("SetOriginalPosLine")
        .def<&InterfaceBaseCharacter::SetNeedResetLine>("SetNeedResetLine")
        .def<&InterfaceBaseCharacter::SetEnableMove>("SetEnableMove")
        .def<&InterfaceBaseCharacter::GetFearPoint>("GetFearPoint")
        .def<&InterfaceBaseCharacter::GetChaosPoint>("GetChaosPoint")
        .def<&InterfaceBaseCharacter::GetLiangCheCycleStart>("GetLiangCheCycleStart")
        .def<&InterfaceBaseCharacter::SetLiangCheCycleStart>("SetLiangCheCycleStart")
        .def<&InterfaceBaseCharacter::IsAllySide>("IsAllySide")
        .def<&InterfaceBaseCharacter::IsEnemySide>("IsEnemySide")
        .def<&InterfaceBaseCharacter::CanBeTarget>("CanBeTarget")
        .def<&InterfaceBaseCharacter::IsCharInRange>("IsCharInRange")
        .def<&InterfaceBaseCharacter::AddHostility>("AddHostility")
        .def<&InterfaceBaseCharacter::GetHostility>("GetHostility")
        .def<&InterfaceBaseCharacter::GetEnemyForceAttackID>("GetEnemyForceAttackID")
        .def<&InterfaceBaseCharacter::FindTargetDetailForSkill>("FindTargetDetailForSkill")
        .def<&InterfaceBaseCharacter::sortfunc_lifehigh>("sortfunc_lifehigh")
        .def<&InterfaceBaseCharacter::sortfunc_lifelow>("sortfunc_lifelow")
        .def<&InterfaceBaseCharacter::sortfunc_fighthigh>("sortfunc_fighthigh")
        .def<&InterfaceBaseCharacter::sortfunc_fightlow>("sortfunc_fightlow")
        .def<&InterfaceBaseCharacter::sortfunc_lowpercent>("sortfunc_lowpercent")
        .def<&InterfaceBaseCharacter::sortfunc_highpercent>("sortfunc_highpercent")
        .def<&InterfaceBaseCharacter::SetChaoFengSrc>("SetChaoFengSrc")
        .def<&InterfaceBaseCharacter::SetChaoFengAttacker>("SetChaoFengAttacker")
        .def<&InterfaceBaseCharacter::SetAttackCover>("SetAttackCover")
        .def<&InterfaceBaseCharacter::SetRangeData>("SetRangeData")
        .def<&InterfaceBaseCharacter::SetAttackSkill>("SetAttackSkill")
        .def<&InterfaceBaseCharacter::SetComboSkill>("SetComboSkill")
        .def<&InterfaceBaseCharacter::SetEffectSkill>("SetEffectSkill")
        .def<&InterfaceBaseCharacter::SetFightPower>("SetFightPower")
        .def<&InterfaceBaseCharacter::SetGender>("SetGender")
        .def<&InterfaceBaseCharacter::SetJob>("SetJob")
        .def<&InterfaceBaseCharacter::SetCamp>("SetCamp")
        .def<&InterfaceBaseCharacter::SetAnger>("SetAnger")
        .def<&InterfaceBaseCharacter::SetBuffHappenRate>("SetBuffHappenRate")
        .def<&InterfaceBaseCharacter::ChangeHp>("ChangeHp")
        .def<&InterfaceBaseCharacter::ChangeAnger>("ChangeAnger")
        .def<&InterfaceBaseCharacter::IsWuDi>("IsWuDi")
        .def<&InterfaceBaseCharacter::IsImmuneDamage>("IsImmuneDamage")
        .def<&InterfaceBaseCharacter::HasReduceShield>("HasReduceShield")
        .def<&InterfaceBaseCharacter::IsLiangChe>("IsLiangChe")
        .def<&InterfaceBaseCharacter::RecoverHeiPing>("RecoverHeiPing")
        .def<&InterfaceBaseCharacter::RecoverHighlight>("RecoverHighlight")
        .def<&InterfaceBaseCharacter::RecoverHighlightByHighLight>("RecoverHighlightByHighLight")
        .def<&InterfaceBaseCharacter::IsImmuneDebuff>("IsImmuneDebuff")
        .def<&InterfaceBaseCharacter::AddBodyColor>("AddBodyColor")
        .def<&InterfaceBaseCharacter::RemoveBodyColor>("RemoveBodyColor")
        .def<&InterfaceBaseCharacter::SetColorMagicShow>("SetColorMagicShow")
        .def<&InterfaceBaseCharacter::RecoverAnger>("RecoverAnger")
        .def<&InterfaceBaseCharacter::SetHeroBtnIndex>("SetHeroBtnIndex")
        .def<&InterfaceBaseCharacter::OnHeiPing>("OnHeiPing")
        .def<&InterfaceBaseCharacter::SetHeiPing>("SetHeiPing")
        .def<&InterfaceBaseCharacter::SetHighlight>("SetHighlight")
        .def<&InterfaceBaseCharacter::SetHighLightByLinkSkill>("SetHighLightByLinkSkill")
        .def<&InterfaceBaseCharacter::OnReliveFinish>("OnReliveFinish")
        .def<&InterfaceBaseCharacter::OnMoundFinishDead>("OnMoundFinishDead")
        .def<&InterfaceBaseCharacter::GetHpLevel>("GetHpLevel")
        .def<&InterfaceBaseCharacter::SetHpLevel>("SetHpLevel")
        .def<&InterfaceBaseCharacter::IsBaoYiDone>("IsBaoYiDone")
        .def<&InterfaceBaseCharacter::AddAnimatorEvent>("AddAnimatorEvent")
        .def<&InterfaceBaseCharacter::GetSearchMode>("GetSearchMode")
        .def<&InterfaceBaseCharacter::GetAlertKind>("GetAlertKind")
        .def<&InterfaceBaseCharacter::GetSearchRadius>("GetSearchRadius")
        .def<&InterfaceBaseCharacter::GetSearchWidth>("GetSearchWidth")
        .def<&InterfaceBaseCharacter::GetSearchHeight>("GetSearchHeight")
        .def<&InterfaceBaseCharacter::SetSearchRange>("SetSearchRange")
        .def<&InterfaceBaseCharacter::GetFacing>("GetFacing")
        .def<&InterfaceBaseCharacter::SetFacing>("SetFacing")
        .def<&InterfaceBaseCharacter::GetShunYiTargetX>("GetShunYiTargetX")
        .def<&InterfaceBaseCharacter::SetLucky>("SetLucky")
        .def<&InterfaceBaseCharacter::SetWillReturnLife>("SetWillReturnLife")
        .def<&InterfaceBaseCharacter::GetID>("GetID")
        .def<&InterfaceBaseCharacter::SetID>("SetID")
        .def<&InterfaceBaseCharacter::SetHeroID>("SetHeroID")
        .def<&InterfaceBaseCharacter::SetModelName>("SetModelName")
        .def<&InterfaceBaseCharacter::GetHeroBtnIndex>("GetHeroBtnIndex")
        .def<&InterfaceBaseCharacter::SetHeroBtnIndexValue>("SetHeroBtnIndexValue")
        .def<&InterfaceBaseCharacter::GetX>("GetX")
        .def<&InterfaceBaseCharacter::GetY>("GetY")
        .def<&InterfaceBaseCharacter::SetX>("SetX")
        .def<&InterfaceBaseCharacter::SetY>("SetY")
        .def<&InterfaceBaseCharacter::GetRealBlockX>("GetRealBlockX")
        .def<&InterfaceBaseCharacter::GetRealBlockY>("GetRealBlockY")
        .def<&InterfaceBaseCharacter::GetTargetID>("GetTargetID")
        .def<&InterfaceBaseCharacter::SetTargetID>("SetTargetID")
        .def<&InterfaceBaseCharacter::GetMoveToX>("GetMoveToX")
        .def<&InterfaceBaseCharacter::GetMoveToY>("GetMoveToY")
        .def<&InterfaceBaseCharacter::SetMoveTo>("SetMoveTo")
        .def<&InterfaceBaseCharacter::IsDead>("IsDead")
        .def<&InterfaceBaseCharacter::IsLogicDead>("IsLogicDead")
        .def<&InterfaceBaseCharacter::GetMoveSpeedValue>("GetMoveSpeedValue")
        .def<&InterfaceBaseCharacter::SetMoveSpeed>("SetMoveSpeed")
        .def<&InterfaceBaseCharacter::GetSide>("GetSide")
        .def<&InterfaceBaseCharacter::SetSide>("SetSide")
        .def<&InterfaceBaseCharacter::GetOriginalSide>("GetOriginalSide")
        .def<&InterfaceBaseCharacter::SetOriginalSide>("SetOriginalSide")
        .def<&InterfaceBaseCharacter::GetPosLine>("GetPosLine")
        .def<&InterfaceBaseCharacter::GetOriginalPosLine>("GetOriginalPosLine")
        .def<&InterfaceBaseCharacter::GetRoadZone>("GetRoadZone")
        .def<&InterfaceBaseCharacter::IsMelee>("IsMelee")
        .def<&InterfaceBaseCharacter::SetMelee>("SetMelee")
        .def<&InterfaceBaseCharacter::IsBeHero>("IsBeHero")
        .def<&InterfaceBaseCharacter::SetBeHero>("SetBeHero")
        .def<&InterfaceBaseCharacter::IsBeatenFlag>("IsBeatenFlag")
        .def<&InterfaceBaseCharacter::SetBeatenFlag>("SetBeatenFlag")
        .def<&InterfaceBaseCharacter::IsComboAttacking>("IsComboAttacking")
        .def<&InterfaceBaseCharacter::GetMaxCombo>("GetMaxCombo")
        .def<&InterfaceBaseCharacter::GetComboCount>("GetComboCount")
        .def<&InterfaceBaseCharacter::IsSkillClicked>("IsSkillClicked")
        .def<&InterfaceBaseCharacter::SetSkillClicked>("SetSkillClicked")
        .def<&InterfaceBaseCharacter::IsNeedUpdateInfo>("IsNeedUpdateInfo")
        .def<&InterfaceBaseCharacter::IsBuild>("IsBuild")
        .def<&InterfaceBaseCharacter::SetBuild>("SetBuild")
        .def<&InterfaceBaseCharacter::IsEnable>("IsEnable")
        .def<&InterfaceBaseCharacter::SetEnable>("SetEnable")
        .def<&InterfaceBaseCharacter::IsNeedDisappear>("IsNeedDisappear")
        .def<&InterfaceBaseCharacter::IsNeedResetLine>("IsNeedResetLine")
        .def<&InterfaceBaseCharacter::GetHeiPingLogicFrame>("GetHeiPingLogicFrame")
        .def<&InterfaceBaseCharacter::SetHeiPingLogicFrame>("SetHeiPingLogicFrame")
        .def<&InterfaceBaseCharacter::IsHeiPing>("IsHeiPing")
        .def<&InterfaceBaseCharacter::SetHeiPingFlag>("SetHeiPingFlag")
        .def<&InterfaceBaseCharacter::IsSpineOnHeiPingLayer>("IsSpineOnHeiPingLayer")
        .def<&InterfaceBaseCharacter::IsHighlight>("IsHighlight")
        .def<&InterfaceBaseCharacter::SetHighlightFlag>("SetHighlightFlag")
        .def<&InterfaceBaseCharacter::IsHighLightByLinkSkill>("IsHighLightByLinkSkill")
        .def<&InterfaceBaseCharacter::SetHighLightByLinkSkillFlag>("SetHighLightByLinkSkillFlag")
        .def<&InterfaceBaseCharacter::SetHasDeathAction>("SetHasDeathAction")
        .def<&InterfaceBaseCharacter::HasDeathAction>("HasDeathAction")
        .def<&InterfaceBaseCharacter::GetAnimSpeedOffset>("GetAnimSpeedOffset")
        .def<&InterfaceBaseCharacter::SetAnimSpeedOffset>("SetAnimSpeedOffset")
        .def<&InterfaceBaseCharacter::GetSlowDownEndFrame>("GetSlowDownEndFrame")
        .def<&InterfaceBaseCharacter::SetSlowDownEndFrame>("SetSlowDownEndFrame")
        .def<&InterfaceBaseCharacter::GetSkipIdleFrames>("GetSkipIdleFrames")
        .def<&InterfaceBaseCharacter::IsAnimateThisFrame>("IsAnimateThisFrame")
        .def<&InterfaceBaseCharacter::GetBelongGroup>("GetBelongGroup")
        .def<&InterfaceBaseCharacter::SetBelongGroup>("SetBelongGroup")
        .def<&InterfaceBaseCharacter::IsWaitHeaderCommand>("IsWaitHeaderCommand")
        .def<&InterfaceBaseCharacter::GetMoundDeleteFrame>("GetMoundDeleteFrame")
        .def<&InterfaceBaseCharacter::GetMoundMasterID>("GetMoundMasterID")
        .def<&InterfaceBaseCharacter::GetBelongWaveIndex>("GetBelongWaveIndex")
        .def<&InterfaceBaseCharacter::SetBelongWaveIndex>("SetBelongWaveIndex")
        .def<&InterfaceBaseCharacter::GetArmyWaveIndex>("GetArmyWaveIndex")
        .def<&InterfaceBaseCharacter::SetArmyWaveIndex>("SetArmyWaveIndex")
        .def<&InterfaceBaseCharacter::GetRaceTypeValue>("GetRaceTypeValue")
        .def<&InterfaceBaseCharacter::SetRaceType>("SetRaceType")
        .def<&InterfaceBaseCharacter::IsGroupHeader>("IsGroupHeader")
        .def<&InterfaceBaseCharacter::SetGroupHeader>("SetGroupHeader")
        .def<&InterfaceBaseCharacter::GetHitedAttacker>("GetHitedAttacker")
        .def<&InterfaceBaseCharacter::SetHitedMarks>("SetHitedMarks")
        .def<&InterfaceBaseCharacter::SetHitedByFloatMark>("SetHitedByFloatMark")
        .def<&InterfaceBaseCharacter::SetHitedByRepelMark>("SetHitedByRepelMark")
        .def<&InterfaceBaseCharacter::GetBattleZorder>("GetBattleZorder")
        .def<&InterfaceBaseCharacter::IsShowHp>("IsShowHp")
        .def<&InterfaceBaseCharacter::SetKilledInfo>("SetKilledInfo")
        .def<&InterfaceBaseCharacter::GetKillerID>("GetKillerID")
        .def<&InterfaceBaseCharacter::GetKillerSkill>("GetKillerSkill")
        .def<&InterfaceBaseCharacter::GetLastDisorderType>("GetLastDisorderType")
        .def<&InterfaceBaseCharacter::IsWillReturnLife>("IsWillReturnLife")
        .def<&InterfaceBaseCharacter::GetReliveHp>("GetReliveHp")
        .def<&InterfaceBaseCharacter::IsEnableMove>("IsEnableMove")
        .def<&InterfaceBaseCharacter::GetCenterOffset>("GetCenterOffset")
        .def<&InterfaceBaseCharacter::GetIdleHidFrames>("GetIdleHidFrames")
        .def<&InterfaceBaseCharacter::SetIdleHidFrames>("SetIdleHidFrames")
        .def<&InterfaceBaseCharacter::IsAttackCover>("IsAttackCover")
        .def<&InterfaceBaseCharacter::GetWuJiangID>("GetWuJiangID")
        .def<&InterfaceBaseCharacter::SetWuJiangID>("SetWuJiangID")
        .def<&InterfaceBaseCharacter::IsStayAttacked>("IsStayAttacked")
        .def<&InterfaceBaseCharacter::GetChaoFengAttacker>("GetChaoFengAttacker")
        .def<&InterfaceBaseCharacter::IsChaoFengSrc>("IsChaoFengSrc")
        .def<&InterfaceBaseCharacter::IsNeedDealAi>("IsNeedDealAi")
        .def<&InterfaceBaseCharacter::SetNeedDealAi>("SetNeedDealAi")
        .def<&InterfaceBaseCharacter::IsHasShowForceAttack>("IsHasShowForceAttack")
        .def<&InterfaceBaseCharacter::IsShowForceAttack>("IsShowForceAttack")
        .def<&InterfaceBaseCharacter::GetForceAttackEndFrame>("GetForceAttackEndFrame")
        .def<&InterfaceBaseCharacter::IsShunYiing>("IsShunYiing")
        .def<&InterfaceBaseCharacter::GetShunYiStartPos>("GetShunYiStartPos")
        .def<&InterfaceBaseCharacter::IsShunYiBacking>("IsShunYiBacking")
        .def<&InterfaceBaseCharacter::GetFloatingPos>("GetFloatingPos")
        .def<&InterfaceBaseCharacter::GetFloatingAttacker>("GetFloatingAttacker")
        .def<&InterfaceBaseCharacter::GetRepelingAttacker>("GetRepelingAttacker")
        .def<&InterfaceBaseCharacter::GetAttackSkill>("GetAttackSkill")
        .def<&InterfaceBaseCharacter::GetComboSkill>("GetComboSkill")
        .def<&InterfaceBaseCharacter::GetEffectSkill>("GetEffectSkill")
        .def<&InterfaceBaseCharacter::GetTuPoSkill>("GetTuPoSkill")
        .def<&InterfaceBaseCharacter::GetJiNeng2Skill>("GetJiNeng2Skill")
        .def<&InterfaceBaseCharacter::GetJiNeng5Skill>("GetJiNeng5Skill")
        .def<&InterfaceBaseCharacter::GetAttackSkillLevel>("GetAttackSkillLevel")
        .def<&InterfaceBaseCharacter::GetComboSkillLevel>("GetComboSkillLevel")
        .def<&InterfaceBaseCharacter::GetEffectSkillLevel>("GetEffectSkillLevel")
        .def<&InterfaceBaseCharacter::GetTuPoSkillLevel>("GetTuPoSkillLevel")
        .def<&InterfaceBaseCharacter::GetJiNeng2SkillLevel>("GetJiNeng2SkillLevel")
        .def<&InterfaceBaseCharacter::GetJiNeng5SkillLevel>("GetJiNeng5SkillLevel")
        .def<&InterfaceBaseCharacter::SetSkillSpeakSound>("SetSkillSpeakSound")
        .def<&InterfaceBaseCharacter::SetAntiBuffFlag>("SetAntiBuffFlag")
        .def<&InterfaceBaseCharacter::GetAntiBuffFlag>("GetAntiBuffFlag")
        .def<&InterfaceBaseCharacter::IsVisable>("IsVisable")
        .def<&InterfaceBaseCharacter::GetScale>("GetScale")
        .def<&InterfaceBaseCharacter::GetCamp>("GetCamp")
        .def<&InterfaceBaseCharacter::GetFightPower>("GetFightPower")
        .def<&InterfaceBaseCharacter::GetGender>("GetGender")
        .def<&InterfaceBaseCharacter::GetJob>("GetJob")
        .def<&InterfaceBaseCharacter::SetHpMax>("SetHpMax")
        .def<&InterfaceBaseCharacter::SetHp>("SetHp")
        .def<&InterfaceBaseCharacter::GetAngerMax>("GetAngerMax")
        .def<&InterfaceBaseCharacter::GetAnger>("GetAnger")
        .def<&InterfaceBaseCharacter::GetLucy>("GetLucy")
        .def<&InterfaceBaseCharacter::GetRealBuffHappenRate>("GetRealBuffHappenRate")
        .def<&InterfaceBaseCharacter::GetRealAngerAddPercent>("GetRealAngerAddPercent")
        .def<&InterfaceBaseCharacter::GetRealAngerAddAbsolute>("GetRealAngerAddAbsolute")
        .def<&InterfaceBaseCharacter::GetAttackCDEndFrame>("GetAttackCDEndFrame")
        .def<&InterfaceBaseCharacter::SetAttackCDEndFrame>("SetAttackCDEndFrame")
        ;
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_InterfaceGameMap(lua_State* L)
{
    Class<InterfaceGameMap>(L, "InterfaceGameMap")
        .def<&InterfaceGameMap::Clear>("Clear")
        .def<&InterfaceGameMap::OpenBattleLog>("OpenBattleLog")
        .def<&InterfaceGameMap::CloseBattleLog>("CloseBattleLog")
        .def<&InterfaceGameMap::SetLevelStart>("SetLevelStart")
        .def<&InterfaceGameMap::DeleteGroupHeader>("DeleteGroupHeader")
        .def<&InterfaceGameMap::DeleteBaseCharacter>("DeleteBaseCharacter")
        .def<&InterfaceGameMap::Update>("Update")
        .def<&InterfaceGameMap::ClearMap>("ClearMap")
        .def<&InterfaceGameMap::SetDelayShowForce>("SetDelayShowForce")
        .def<&InterfaceGameMap::ForceToQuite>("ForceToQuite")
        .def<&InterfaceGameMap::GetBattleType>("GetBattleType")
        .def<&InterfaceGameMap::GetCopyType>("GetCopyType")
        .def<&InterfaceGameMap::GetCopyID>("GetCopyID")
        .def<&InterfaceGameMap::SetWeatherID>("SetWeatherID")
        .def<&InterfaceGameMap::SetAutoFight>("SetAutoFight")
        .def<&InterfaceGameMap::IsLevelPause>("IsLevelPause")
        .def<&InterfaceGameMap::SetEveryoneIdle>("SetEveryoneIdle")
        .def<&InterfaceGameMap::SetLevelPause>("SetLevelPause")
        .def<&InterfaceGameMap::SetNpcBornPause>("SetNpcBornPause")
        .def<&InterfaceGameMap::ZoomIn>("ZoomIn")
        .def<&InterfaceGameMap::ZoomOut>("ZoomOut")
        .def<&InterfaceGameMap::SetJuQingOver>("SetJuQingOver")
        .def<&InterfaceGameMap::SetFlag_KaPai>("SetFlag_KaPai")
        .def<&InterfaceGameMap::SetFlag_BaoYi_Female>("SetFlag_BaoYi_Female")
        .def<&InterfaceGameMap::SetFlag_BaoYi_Male>("SetFlag_BaoYi_Male")
        .def<&InterfaceGameMap::AddBattelBuff>("AddBattelBuff")
        .def<&InterfaceGameMap::SetMingShiData>("SetMingShiData")
        .def<&InterfaceGameMap::IsInLevel>("IsInLevel")
        .def<&InterfaceGameMap::SetSpecailBossInfo>("SetSpecailBossInfo")
        .def<&InterfaceGameMap::SetInLevel>("SetInLevel")
        .def<&InterfaceGameMap::SetBackToTown>("SetBackToTown")
        .def<&InterfaceGameMap::GetSpeed>("GetSpeed")
        .def<&InterfaceGameMap::SetSpeed>("SetSpeed")
        .def<&InterfaceGameMap::AddSpeed>("AddSpeed")
        .def<&InterfaceGameMap::IsNpcBornPause>("IsNpcBornPause")
        .def<&InterfaceGameMap::SetBaoYiPause>("SetBaoYiPause")
        .def<&InterfaceGameMap::IsBaoYiPause>("IsBaoYiPause")
        .def<&InterfaceGameMap::IsRunOneFrame>("IsRunOneFrame")
        .def<&InterfaceGameMap::SetRunOneFrame>("SetRunOneFrame")
        .def<&InterfaceGameMap::IsSlowMotion>("IsSlowMotion")
        .def<&InterfaceGameMap::SetSlowMotion>("SetSlowMotion")
        .def<&InterfaceGameMap::GetSlowMotionFrames>("GetSlowMotionFrames")
        .def<&InterfaceGameMap::SetSlowMotionFrames>("SetSlowMotionFrames")
        .def<&InterfaceGameMap::IsQuiteNpcBorn>("IsQuiteNpcBorn")
        .def<&InterfaceGameMap::SetQuiteNpcBorn>("SetQuiteNpcBorn")
        .def<&InterfaceGameMap::IsCanBaoYi>("IsCanBaoYi")
        .def<&InterfaceGameMap::SetCanBaoYi>("SetCanBaoYi")
        .def<&InterfaceGameMap::IsCanLianXieEffect>("IsCanLianXieEffect")
        .def<&InterfaceGameMap::SetCanLianXieEffect>("SetCanLianXieEffect")
        .def<&InterfaceGameMap::SetEnableBossBorn>("SetEnableBossBorn")
        .def<&InterfaceGameMap::IsEnableBossBorn>("IsEnableBossBorn")
        .def<&InterfaceGameMap::IsFlag_BaoYi_Female>("IsFlag_BaoYi_Female")
        .def<&InterfaceGameMap::IsFlag_BaoYi_Male>("IsFlag_BaoYi_Male")
        .def<&InterfaceGameMap::IsFlag_KaPai>("IsFlag_KaPai")
        .def<&InterfaceGameMap::CreateNpcByLua>("CreateNpcByLua")
        .def<&InterfaceGameMap::IsAutoFight>("IsAutoFight")
        .def<&InterfaceGameMap::AddRegisterData>("AddRegisterData")
        .def<&InterfaceGameMap::RemoveRegisterData>("RemoveRegisterData")
        .def<&InterfaceGameMap::SaveToFile>("SaveToFile")
        .def<&InterfaceGameMap::OnSlowMotion>("OnSlowMotion")
        .def<&InterfaceGameMap::PlaySomeSound>("PlaySomeSound")
        .def<&InterfaceGameMap::WhenLevelEnd>("WhenLevelEnd")
        .def<&InterfaceGameMap::StartJuQing>("StartJuQing")
        .def<&InterfaceGameMap::DealShock>("DealShock")
        .def<&InterfaceGameMap::DealEventData>("DealEventData")
        .def<&InterfaceGameMap::CheckLevelEnd>("CheckLevelEnd")
        .def<&InterfaceGameMap::CalLevelResultInfo>("CalLevelResultInfo")
        .def<&InterfaceGameMap::MapLayerRedWhite>("MapLayerRedWhite")
        .def<&InterfaceGameMap::ResetAllMapFrames>("ResetAllMapFrames")
        .def<&InterfaceGameMap::AddMapSuperFrames>("AddMapSuperFrames")
        .def<&InterfaceGameMap::AddMapLogicFrames>("AddMapLogicFrames")
        .def<&InterfaceGameMap::AddMapLevelFrames>("AddMapLevelFrames")
        .def<&InterfaceGameMap::GetMapSuperFrames>("GetMapSuperFrames")
        .def<&InterfaceGameMap::GetMapLogicFrames>("GetMapLogicFrames")
        .def<&InterfaceGameMap::GetMapLevelFrames>("GetMapLevelFrames")
        .def<&InterfaceGameMap::SetLinkSkillPause>("SetLinkSkillPause")
        .def<&InterfaceGameMap::IsLinkSkillPause>("IsLinkSkillPause")
        .def<&InterfaceGameMap::IsEveryoneIdle>("IsEveryoneIdle")
        .def<&InterfaceGameMap::SetHeiPingFrame>("SetHeiPingFrame")
        .def<&InterfaceGameMap::GetHeiPingFrame>("GetHeiPingFrame")
        .def<&InterfaceGameMap::GetHeiPingType>("GetHeiPingType")
        .def<&InterfaceGameMap::IsHeiPing>("IsHeiPing")
        .def<&InterfaceGameMap::IsEscapeHeiPingFrame>("IsEscapeHeiPingFrame")
        .def<&InterfaceGameMap::GetLevelLeftTime>("GetLevelLeftTime")
        .def<&InterfaceGameMap::IsLevelStart>("IsLevelStart")
        .def<&InterfaceGameMap::IsLogicLevelEnd>("IsLogicLevelEnd")
        .def<&InterfaceGameMap::IsLevelEnd>("IsLevelEnd")
        .def<&InterfaceGameMap::GetLevelResult>("GetLevelResult")
        .def<&InterfaceGameMap::IsLevelSuccess>("IsLevelSuccess")
        .def<&InterfaceGameMap::GetLevelEndCode>("GetLevelEndCode")
        .def<&InterfaceGameMap::GetPlayerLevel>("GetPlayerLevel")
        .def<&InterfaceGameMap::IsForServerLogic>("IsForServerLogic")
        .def<&InterfaceGameMap::SetForServerLogic>("SetForServerLogic")
        .def<&InterfaceGameMap::GetSlowSpeed>("GetSlowSpeed")
        .def<&InterfaceGameMap::GetRandomSeedText>("GetRandomSeedText")
        .def<&InterfaceGameMap::SetRandomSeedText>("SetRandomSeedText")
        .def<&InterfaceGameMap::SetMapRandSeed>("SetMapRandSeed")
        .def<&InterfaceGameMap::GetMapRand_0_1>("GetMapRand_0_1")
        .def<&InterfaceGameMap::GetMapRand_Minus1_1>("GetMapRand_Minus1_1")
        .def<&InterfaceGameMap::AddLuckyOfSide>("AddLuckyOfSide")
        .def<&InterfaceGameMap::IsMoreLucky>("IsMoreLucky")
        .def<&InterfaceGameMap::CanLuckyHappen>("CanLuckyHappen")
        .def<&InterfaceGameMap::AddMapBlock>("AddMapBlock")
        .def<&InterfaceGameMap::IsBlock>("IsBlock")
        .def<&InterfaceGameMap::IsAttackBlock>("IsAttackBlock")
        .def<&InterfaceGameMap::GetBlockPos>("GetBlockPos")
        .def<&InterfaceGameMap::GetCloseRoadPos>("GetCloseRoadPos")
        .def<&InterfaceGameMap::IsInBattelField>("IsInBattelField")
        .def<&InterfaceGameMap::CalCameraPos>("CalCameraPos")
        .def<&InterfaceGameMap::InitCamera>("InitCamera")
        .def<&InterfaceGameMap::ResetAutoID>("ResetAutoID")
        .def<&InterfaceGameMap::CreateBuild>("CreateBuild")
        .def<&InterfaceGameMap::CreatePlayerWave>("CreatePlayerWave")
        .def<&InterfaceGameMap::AddDeadUpWave>("AddDeadUpWave")
        .def<&InterfaceGameMap::AddNextWave>("AddNextWave")
        .def<&InterfaceGameMap::AddSpecialNpcDead>("AddSpecialNpcDead")
        .def<&InterfaceGameMap::AddStatistics_NumSelfDamage>("AddStatistics_NumSelfDamage")
        .def<&InterfaceGameMap::GetStatistics_NumSelfDamage>("GetStatistics_NumSelfDamage")
        .def<&InterfaceGameMap::AddStatistics_HeroDamage>("AddStatistics_HeroDamage")
        .def<&InterfaceGameMap::GetWndPos>("GetWndPos")
        .def<&InterfaceGameMap::SetWndPos>("SetWndPos")
        .def<&InterfaceGameMap::CLR_CharFightAttribute>("CLR_CharFightAttribute")
        .def<&InterfaceGameMap::CLR_Magic_Ref_s>("CLR_Magic_Ref_s")
        .def<&InterfaceGameMap::CLR_Magic_Show_s>("CLR_Magic_Show_s")
        ;
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_Magic_Show_s(lua_State* L)
{
    Class<Magic_Show_s>(L, "Magic_Show_s")
        .ctor<>()
        .def<&Magic_Show_s::SetVisible>("SetVisible")
        .def<&Magic_Show_s::RemoveFromComboTarget>("RemoveFromComboTarget")
        .def<&Magic_Show_s::GetCycles>("GetCycles")
        .def<&Magic_Show_s::GetDeleteFrame>("GetDeleteFrame")
        .def<&Magic_Show_s::SetDeleteFrame>("SetDeleteFrame")
        .def<&Magic_Show_s::GetFrameEnd>("GetFrameEnd")
        .def<&Magic_Show_s::SetFrameEnd>("SetFrameEnd")
        .def<&Magic_Show_s::IsNeedFinish>("IsNeedFinish")
        .def<&Magic_Show_s::SetNeedFinish>("SetNeedFinish")
        .def<&Magic_Show_s::IsDeleteLater>("IsDeleteLater")
        .def<&Magic_Show_s::SetDeleteLater>("SetDeleteLater")
        .def<&Magic_Show_s::IsLogicFinish>("IsLogicFinish")
        .def<&Magic_Show_s::SetLogicFinish>("SetLogicFinish")
        .var<&Magic_Show_s::flags>("flags")
        .var<&Magic_Show_s::follow>("follow")
        .var<&Magic_Show_s::flyToFoot>("flyToFoot")
        .var<&Magic_Show_s::noHitDamage>("noHitDamage")
        .var<&Magic_Show_s::frameEnd>("frameEnd")
        .var<&Magic_Show_s::frames>("frames")
        .var<&Magic_Show_s::rotation>("rotation")
        .var<&Magic_Show_s::speed>("speed")
        .var<&Magic_Show_s::flySpeed>("flySpeed")
        .var<&Magic_Show_s::cycle>("cycle")
        .var<&Magic_Show_s::flightFrames>("flightFrames")
        .var<&Magic_Show_s::completedPlays>("completedPlays")
        .var<&Magic_Show_s::alpha>("alpha")
        .var<&Magic_Show_s::flipped>("flipped")
        .var<&Magic_Show_s::needFinish>("needFinish")
        .var<&Magic_Show_s::fixedFacing>("fixedFacing")
        .var<&Magic_Show_s::deleteLater>("deleteLater")
        .var<&Magic_Show_s::deleteFrame>("deleteFrame")
        .var<&Magic_Show_s::sound>("sound")
        .var<&Magic_Show_s::scale>("scale")
        .var<&Magic_Show_s::frameCounter>("frameCounter")
        .var<&Magic_Show_s::curveA>("curveA")
        .var<&Magic_Show_s::curveB>("curveB")
        .var<&Magic_Show_s::curveC>("curveC")
        .var<&Magic_Show_s::logicFinish>("logicFinish");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_ZRFileUtils(lua_State* L)
{
    Class<ZRFileUtils>(L, "ZRFileUtils")
        .ctor<>()
        .def<&ZRFileUtils::is_dir>("is_dir")
        .def<&ZRFileUtils::is_file>("is_file")
        .def<&ZRFileUtils::is_special_dir>("is_special_dir");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_ZRUtil(lua_State* L)
{
    Class<ZRUtil>(L, "ZRUtil")
        .def<&ZRUtil::GetInstance>("GetInstance")
        .def<&ZRUtil::outputError>("outputError")
        .def<&ZRUtil::GetEffectVolumeByDistance>("GetEffectVolumeByDistance")
        .ctor<>();
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_ServerStringUtil(lua_State* L)
{
    Class<ServerStringUtil>(L, "ServerStringUtil")
        .ctor<>()
        .def<&trimmed>("trim")
        .def<&lowered>("toLowerCase")
        .def<&uppered>("toUpperCase")
        .def<&replacedAll>("replace_all")
        .def<&splitBy>("split")
        .def<&startsWith>("startsWith")
        .def<&endsWith>("endsWith")
        .def<&ServerStringUtil::standardisePath>("standardisePath")
        .def<&matches>("match")
        .def<&ServerStringUtil::isSpace>("isSpace")
        .def<&ServerStringUtil::hasInvalidChar>("hasInvalidChar")
        .def<&ServerStringUtil::IsNumeric>("IsNumeric")
        .def<&atoiOf>("atoi")
        .def<&toInt>("toInt")
        .def<&atofOf>("atof")
        .def<&ServerStringUtil::toReal>("toReal")
        .def<&atollOf>("atoll")
        .def<&commerInt>("GetCommerInt")
        .def<&ServerStringUtil::UrlEncoding>("UrlEncoding")
        .def<&ServerStringUtil::GetRandStr>("GetRandStr")
        .def<&ServerStringUtil::UTF8_GetStrLen>("UTF8_GetStrLen")
        .def<&ServerStringUtil::UTF8_Substr>("UTF8_Substr")
        .def<&ServerStringUtil::UTF8_getStringLength>("UTF8_getStringLength")
        .def<&md5Of>("MD5");
    return 1;
}

// ---- the generated group ---------------------------------------------------------------------

int register_all_auto_Dawnpikebindings_QELO(lua_State* L)
{
    tolua_open(L);
    luabind::installSafeCast(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);

    // Every script type first, so that base links never depend on the order below.
    declare_platform_types(L);
    luabind::declareType<ZRLuaHandler>(L, "ZRLuaHandler");
    luabind::declareType<InterfacePreload>(L, "InterfacePreload");
    luabind::declareType<ZRLayer>(L, "ZRLayer");
    luabind::declareType<ZRUIWindow>(L, "ZRUIWindow");
    luabind::declareType<ZRNode>(L, "ZRNode");
    luabind::declareType<ZRLayout>(L, "ZRLayout");
    luabind::declareType<ZRWidget>(L, "ZRWidget");
    luabind::declareType<CConfigData>(L, "CConfigData");
    luabind::declareType<CConfigDataEx>(L, "CConfigDataEx");
    luabind::declareType<CConstConfig>(L, "CConstConfig");
    luabind::declareType<InterfaceBaseCharacter>(L, "InterfaceBaseCharacter");
    luabind::declareType<InterfaceGameMap>(L, "InterfaceGameMap");
    luabind::declareType<Magic_Show_s>(L, "Magic_Show_s");
    luabind::declareType<ZRFileUtils>(L, "ZRFileUtils");
    luabind::declareType<ZRUtil>(L, "ZRUtil");
    luabind::declareType<ServerStringUtil>(L, "ServerStringUtil");
    declare_control_types(L);
    declare_timer_queue_types(L);

    register_platform_bindings(L);
    // The fixed order; classes that do not exist yet are registered by the work that builds them.
    lua_register_auto_Dawnpikebindings_QELO_ZRLuaHandler(L);
    lua_register_auto_Dawnpikebindings_QELO_InterfacePreload(L);
    lua_register_auto_Dawnpikebindings_QELO_ZRLayer(L);
    lua_register_auto_Dawnpikebindings_QELO_ZRUIWindow(L);
    lua_register_auto_Dawnpikebindings_QELO_CConfigData(L);
    lua_register_auto_Dawnpikebindings_QELO_CConfigDataEx(L);
    lua_register_auto_Dawnpikebindings_QELO_CConstConfig(L);
    lua_register_auto_Dawnpikebindings_QELO_InterfaceBaseCharacter(L);
    lua_register_auto_Dawnpikebindings_QELO_InterfaceGameMap(L);
    lua_register_auto_Dawnpikebindings_QELO_Magic_Show_s(L);
    lua_register_auto_Dawnpikebindings_QELO_ZRFileUtils(L);
    lua_register_auto_Dawnpikebindings_QELO_ZRLayout(L);
    lua_register_auto_Dawnpikebindings_QELO_ZRNode(L);
    lua_register_auto_Dawnpikebindings_QELO_ZRUtil(L);
    lua_register_auto_Dawnpikebindings_QELO_ZRWidget(L);
    lua_register_auto_Dawnpikebindings_QELO_MapData(L);
    lua_register_auto_Dawnpikebindings_QELO_MapDataManager(L);
    lua_register_auto_Dawnpikebindings_QELO_CPhysicsLayer(L);
    lua_register_auto_Dawnpikebindings_QELO_CGuideData(L);
    lua_register_auto_Dawnpikebindings_QELO_CDirtyWords(L);
    lua_register_auto_Dawnpikebindings_QELO_TimerManager(L);
    lua_register_auto_Dawnpikebindings_QELO_TimeManager(L);
    lua_register_auto_Dawnpikebindings_QELO_TimePassByManager(L);
    lua_register_auto_Dawnpikebindings_QELO_ZRServerTimerManager(L);
    lua_register_auto_Dawnpikebindings_QELO_MsgBoxMgr(L);
    lua_register_auto_Dawnpikebindings_QELO_ToastMgr(L);
    lua_register_auto_Dawnpikebindings_QELO_PopupMgr(L);
    lua_register_auto_Dawnpikebindings_QELO_UIMgr(L);
    lua_register_auto_Dawnpikebindings_QELO_GuideMgr(L);
    lua_register_auto_Dawnpikebindings_QELO_ServerStringUtil(L);

    tolua_endmodule(L);
    luabind::linkSecondaryBases(L);
    return 1;
}
