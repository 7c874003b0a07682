#include "ProtoLuaModule.h"

#include "FileUtils.h"
#include "Log.h"
#include "ProtoEnv.h"
#include "ProtoLuaCodec.h"
#include "ProtoPayloadReader.h"

#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

// The embedded text of protobuf.lua: kProtobufLua, kProtobufLuaSize.
#include "ProtobufLuaSource.inc"

namespace {

const char* const kEnvMeta = "dawnpike.protobuf.env";
const char* const kLastError = "dawnpike.protobuf.lasterror";

struct EnvBox {
    std::shared_ptr<ProtoEnv> env;
};

std::mutex& LiveMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const void*, std::weak_ptr<ProtoEnv>>& LiveEnvs()
{
    static std::map<const void*, std::weak_ptr<ProtoEnv>> live;
    return live;
}

EnvBox* CheckEnv(lua_State* L)
{
    return static_cast<EnvBox*>(luaL_checkudata(L, 1, kEnvMeta));
}

void SetLastError(lua_State* L, const std::string& text)
{
    lua_pushlstring(L, text.data(), text.size());
    lua_setfield(L, LUA_REGISTRYINDEX, kLastError);
}

// Logs, remembers and pushes false and the reason: the answer of every failed call.
int Failure(lua_State* L, const std::string& text, bool log = true)
{
    if (log)
        platform::log("protobuf: %s", text.c_str());
    SetLastError(L, text);
    lua_pushboolean(L, 0);
    lua_pushlstring(L, text.data(), text.size());
    return 2;
}

int EnvGc(lua_State* L)
{
    EnvBox* box = static_cast<EnvBox*>(luaL_checkudata(L, 1, kEnvMeta));
    {
        std::lock_guard<std::mutex> lock(LiveMutex());
        LiveEnvs().erase(box);
    }
    box->~EnvBox();
    return 0;
}

int NewEnv(lua_State* L)
{
    void* memory = lua_newuserdata(L, sizeof(EnvBox));
    EnvBox* box = new (memory) EnvBox{std::make_shared<ProtoEnv>()};
    luaL_getmetatable(L, kEnvMeta);
    lua_setmetatable(L, -2);
    // The environment table of the userdata caches one metatable per decoded type.
    lua_newtable(L);
    lua_setfenv(L, -2);
    std::lock_guard<std::mutex> lock(LiveMutex());
    LiveEnvs()[box] = box->env;
    return 1;
}

int RegisterBytes(lua_State* L, EnvBox* box, const void* data, size_t size, const std::string& what)
{
    std::string error;
    if (!box->env->RegisterFileSet(data, size, what.c_str(), &error))
        return Failure(L, "cannot register " + what + ": " + error, false); // ProtoEnv logged it
    lua_pushboolean(L, 1);
    return 1;
}

int Register(lua_State* L)
{
    EnvBox* box = CheckEnv(L);
    if (lua_type(L, 2) != LUA_TSTRING)
        return Failure(L, std::string("register wants the bytes of a descriptor set, got ") + luaL_typename(L, 2));
    size_t size = 0;
    const char* data = lua_tolstring(L, 2, &size);
    std::string what = lua_type(L, 3) == LUA_TSTRING ? std::string("\"") + lua_tostring(L, 3) + "\"" : "from a script";
    return RegisterBytes(L, box, data, size, what);
}

int RegisterFile(lua_State* L)
{
    EnvBox* box = CheckEnv(L);
    if (lua_type(L, 2) != LUA_TSTRING)
        return Failure(L, std::string("register_file wants a file name, got ") + luaL_typename(L, 2));
    const std::string name = lua_tostring(L, 2);
    std::vector<unsigned char> bytes = platform::FileUtils::GetInstance().getDataFromFile(name);
    if (bytes.empty())
        return Failure(L, "cannot read descriptor set \"" + name + "\"");
    return RegisterBytes(L, box, bytes.data(), bytes.size(), "\"" + name + "\"");
}

// The registered type named by argument 2, or null with *error saying why; kind ("message",
// "enum", after its article) names it in the error.
template <class Type>
const Type* TypeArg(lua_State* L, EnvBox* box, const char* article, const char* kind,
                    const Type* (ProtoEnv::*find)(const std::string&) const, std::string* error)
{
    if (lua_type(L, 2) != LUA_TSTRING) {
        *error = std::string(article) + " " + kind + " name must be a string, got " + luaL_typename(L, 2);
        return nullptr;
    }
    const std::string name = lua_tostring(L, 2);
    const Type* type = (box->env.get()->*find)(name);
    if (!type)
        *error = std::string("unknown ") + kind + " \"" + name + "\"";
    return type;
}

const google::protobuf::Descriptor* MessageArg(lua_State* L, EnvBox* box, std::string* error)
{
    return TypeArg(L, box, "a", "message", &ProtoEnv::FindMessage, error);
}

int Encode(lua_State* L)
{
    EnvBox* box = CheckEnv(L);
    std::string error;
    const google::protobuf::Descriptor* type = MessageArg(L, box, &error);
    if (!type)
        return Failure(L, "cannot encode: " + error);
    std::string bytes;
    {
        std::unique_ptr<google::protobuf::Message> message = box->env->NewMessage(type);
        if (!ProtoLuaCodec::Encode(L, 3, *message, &error))
            return Failure(L, "cannot encode \"" + type->full_name() + "\": " + error);
        // libprotobuf aborts on serialising a message without its required fields.
        if (!message->IsInitialized())
            return Failure(L, "cannot encode \"" + type->full_name() + "\": it lacks required fields: " +
                                  message->InitializationErrorString());
        if (!message->SerializePartialToString(&bytes))
            return Failure(L, "cannot encode \"" + type->full_name() + "\": the message is larger than 2 GiB");
    }
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int Decode(lua_State* L)
{
    EnvBox* box = CheckEnv(L);
    std::string error;
    const google::protobuf::Descriptor* type = MessageArg(L, box, &error);
    if (!type)
        return Failure(L, "cannot decode: " + error);
    const void* data = nullptr;
    size_t size = 0;
    if (lua_type(L, 3) == LUA_TSTRING) {
        data = lua_tolstring(L, 3, &size);
    } else if (lua_type(L, 3) == LUA_TLIGHTUSERDATA && lua_type(L, 4) == LUA_TNUMBER && lua_tonumber(L, 4) >= 0) {
        // A pointer and a length from native code (the encode callback), trusted as given.
        data = lua_touserdata(L, 3);
        size = static_cast<size_t>(lua_tonumber(L, 4));
    } else {
        return Failure(L, "cannot decode \"" + type->full_name() + "\": wants a string (or a pointer and a length), got " +
                              luaL_typename(L, 3));
    }
    std::unique_ptr<google::protobuf::Message> message = box->env->NewMessage(type);
    if (!ProtoPayloadReader::Parse(data, size, *message, &error))
        return Failure(L, "cannot decode \"" + type->full_name() + "\": " + error, false); // the reader logged it
    lua_getfenv(L, 1);
    const int cache = lua_gettop(L);
    ProtoLuaCodec::Decode(L, *message, cache);
    return 1;
}

const google::protobuf::EnumDescriptor* EnumArg(lua_State* L, EnvBox* box, std::string* error)
{
    return TypeArg(L, box, "an", "enum", &ProtoEnv::FindEnum, error);
}

int EnumId(lua_State* L)
{
    EnvBox* box = CheckEnv(L);
    std::string error;
    const google::protobuf::EnumDescriptor* type = EnumArg(L, box, &error);
    if (!type)
        return Failure(L, "enum_id: " + error);
    const char* name = lua_type(L, 3) == LUA_TSTRING ? lua_tostring(L, 3) : nullptr;
    const google::protobuf::EnumValueDescriptor* value = name ? type->FindValueByName(name) : nullptr;
    if (!value)
        return Failure(L, "enum_id: \"" + type->full_name() + "\" has no value " +
                              (name ? "\"" + std::string(name) + "\"" : std::string(luaL_typename(L, 3))));
    lua_pushnumber(L, value->number());
    return 1;
}

int EnumName(lua_State* L)
{
    EnvBox* box = CheckEnv(L);
    std::string error;
    const google::protobuf::EnumDescriptor* type = EnumArg(L, box, &error);
    if (!type)
        return Failure(L, "enum_name: " + error);
    const google::protobuf::EnumValueDescriptor* value = nullptr;
    if (lua_type(L, 3) == LUA_TNUMBER) {
        double d = lua_tonumber(L, 3);
        if (d >= -2147483648.0 && d <= 2147483647.0 && d == static_cast<int>(d))
            value = type->FindValueByNumber(static_cast<int>(d));
    }
    if (!value)
        return Failure(L, "enum_name: \"" + type->full_name() + "\" has no value " +
                              (lua_type(L, 3) == LUA_TNUMBER ? std::string(lua_tostring(L, 3)) : luaL_typename(L, 3)));
    lua_pushlstring(L, value->name().data(), value->name().size());
    return 1;
}

int Default(lua_State* L)
{
    EnvBox* box = CheckEnv(L);
    std::string error;
    const google::protobuf::Descriptor* type = MessageArg(L, box, &error);
    if (!type)
        return Failure(L, "default: " + error);
    if (lua_type(L, 3) != LUA_TTABLE && !lua_isnoneornil(L, 3))
        return Failure(L, std::string("default: wants a table, got ") + luaL_typename(L, 3));
    if (lua_isnoneornil(L, 3)) {
        lua_settop(L, 2);
        lua_newtable(L);
    }
    lua_settop(L, 3);
    lua_getfenv(L, 1);
    ProtoLuaCodec::PushMetatable(L, type, 4);
    lua_setmetatable(L, 3);
    lua_settop(L, 3);
    return 1;
}

int Check(lua_State* L)
{
    EnvBox* box = CheckEnv(L);
    const google::protobuf::Descriptor* type =
        lua_type(L, 2) == LUA_TSTRING ? box->env->FindMessage(lua_tostring(L, 2)) : nullptr;
    bool ok = type != nullptr;
    if (ok && lua_type(L, 3) == LUA_TSTRING)
        ok = type->FindFieldByName(lua_tostring(L, 3)) != nullptr;
    else if (ok && !lua_isnoneornil(L, 3))
        ok = false;
    lua_pushboolean(L, ok);
    return 1;
}

int LastError(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kLastError);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushliteral(L, "");
    }
    return 1;
}

int Pointer(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TSTRING);
    lua_pushlightuserdata(L, const_cast<char*>(lua_tostring(L, 1)));
    return 1;
}

int LoadWrapper(lua_State* L)
{
    if (luaL_loadbuffer(L, kProtobufLua, kProtobufLuaSize, "=protobuf") != 0)
        return lua_error(L);
    lua_pushstring(L, "protobuf");
    lua_call(L, 1, 1);
    return 1;
}

const luaL_Reg kFunctions[] = {
    {"new_env", NewEnv},
    {"register", Register},
    {"register_file", RegisterFile},
    {"encode", Encode},
    {"decode", Decode},
    {"enum_id", EnumId},
    {"enum_name", EnumName},
    {"default", Default},
    {"check", Check},
    {"lasterror", LastError},
    {"pointer", Pointer},
    {nullptr, nullptr},
};

} // namespace

int ProtoLuaModule::OpenNative(lua_State* L)
{
    if (luaL_newmetatable(L, kEnvMeta)) {
        lua_pushcfunction(L, EnvGc);
        lua_setfield(L, -2, "__gc");
        lua_pushliteral(L, "protobuf environment");
        lua_setfield(L, -2, "__metatable");
    }
    lua_pop(L, 1);
    lua_newtable(L);
    luaL_register(L, nullptr, kFunctions);
    return 1;
}

void ProtoLuaModule::Register(lua_State* L)
{
    lua_getglobal(L, "package");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        platform::log("protobuf: the interpreter has no package library; the module is not registered");
        return;
    }
    lua_getfield(L, -1, "preload");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        platform::log("protobuf: the interpreter has no package.preload; the module is not registered");
        return;
    }
    lua_pushcfunction(L, luaopen_protobuf_c);
    lua_setfield(L, -2, "protobuf.c");
    lua_pushcfunction(L, LoadWrapper);
    lua_setfield(L, -2, "protobuf");
    lua_pop(L, 2);
}

std::shared_ptr<ProtoEnv> ProtoLuaModule::FindEnvironment(const void* userdata)
{
    std::lock_guard<std::mutex> lock(LiveMutex());
    auto it = LiveEnvs().find(userdata);
    return it == LiveEnvs().end() ? nullptr : it->second.lock();
}

size_t ProtoLuaModule::LiveEnvironmentCount()
{
    std::lock_guard<std::mutex> lock(LiveMutex());
    return LiveEnvs().size();
}

extern "C" int luaopen_protobuf_c(lua_State* L)
{
    return ProtoLuaModule::OpenNative(L);
}
