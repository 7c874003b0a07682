#include "DawnpikeBindings.h"

#include "LuaXml.h"
#include "ProtoLuaModule.h"
#include "ScriptBindings.h"
#include "auto_Dawnpikebindings_QELO.h"
#include "manual_Dawnpikebindings.h"

void DawnpikeBindings::Install()
{
    ScriptBindings::setRegistrar(ScriptBindings::kGenerated, [](lua_State* L) { register_all_auto_Dawnpikebindings_QELO(L); });
    ScriptBindings::setRegistrar(ScriptBindings::kHandWritten, [](lua_State* L) { register_all_manual_Dawnpikebindings(L); });
    ScriptBindings::setRegistrar(ScriptBindings::kProtobuf, &ProtoLuaModule::Register);
    ScriptBindings::setReleaser(&LuaXml::ReleaseEntities);
}
