#include "ZRLuaHandler.h"

#include "ScriptHandlerRegistry.h"
#include "ScriptObjects.h"

ZRLuaHandler::~ZRLuaHandler()
{
    platform::ScriptObjects::onNativeDeath(this);
    platform::ScriptHandlerRegistry::getInstance().removeObjectAllHandlers(this);
}
