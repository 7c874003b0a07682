#include "ProtoLuaCodec.h"

#include "ProtoPayloadReader.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

using google::protobuf::Descriptor;
using google::protobuf::EnumDescriptor;
using google::protobuf::EnumValueDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

// Largest magnitude below which every integer is a double exactly.
const double kExactLimit = 9007199254740992.0; // 2^53

std::string Describe(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TSTRING: {
        size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        std::string text(s, len < 40 ? len : 40);
        return "string \"" + text + (len > 40 ? "...\"" : "\"");
    }
    case LUA_TNUMBER: {
        char buf[64];
        snprintf(buf, sizeof buf, "number %.17g", lua_tonumber(L, index));
        return buf;
    }
    default:
        return lua_typename(L, lua_type(L, index));
    }
}

// A decimal text with an optional minus sign and nothing else.
bool ParseDecimal(const char* s, size_t len, bool wantUnsigned, int64_t* asSigned, uint64_t* asUnsigned)
{
    if (len == 0 || len > 24 || strlen(s) != len)
        return false;
    size_t start = s[0] == '-' ? 1 : 0;
    if (start == len)
        return false;
    for (size_t i = start; i < len; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    char* end = nullptr;
    errno = 0;
    if (wantUnsigned) {
        if (start)
            return false;
        *asUnsigned = strtoull(s, &end, 10);
    } else {
        *asSigned = strtoll(s, &end, 10);
    }
    return errno == 0 && end == s + len;
}

class Encoder {
public:
    Encoder(lua_State* L, std::string* error) : L(L), m_error(error) {}

    bool Message(int index, google::protobuf::Message& message, int depth)
    {
        const Descriptor* type = message.GetDescriptor();
        if (depth > ProtoPayloadReader::kMaxDepth)
            return Fail(type, nullptr, "nested deeper than " + std::to_string(ProtoPayloadReader::kMaxDepth));
        if (!lua_checkstack(L, 6))
            return Fail(type, nullptr, "script stack exhausted");
        index = index < 0 ? lua_gettop(L) + index + 1 : index;
        lua_pushnil(L);
        while (lua_next(L, index)) {
            if (lua_type(L, -2) != LUA_TSTRING) {
                std::string key = Describe(L, -2);
                lua_pop(L, 2);
                return Fail(type, nullptr, "has a key that is not a field name: " + key);
            }
            size_t len = 0;
            const char* name = lua_tolstring(L, -2, &len);
            const FieldDescriptor* field = type->FindFieldByName(std::string(name, len));
            if (!field) {
                std::string key(name, len);
                lua_pop(L, 2);
                return Fail(type, nullptr, "has no field \"" + key + "\"");
            }
            bool ok = field->is_repeated() ? Repeated(message, field, depth) : Singular(-1, message, field, depth);
            lua_pop(L, 1);
            if (!ok) {
                lua_pop(L, 1);
                return false;
            }
        }
        return true;
    }

private:
    bool Fail(const Descriptor* type, const FieldDescriptor* field, const std::string& what)
    {
        if (m_error->empty())
            *m_error = field ? "field \"" + field->name() + "\" of \"" + type->full_name() + "\" " + what
                             : "\"" + type->full_name() + "\" " + what;
        return false;
    }

    bool Wrong(const FieldDescriptor* field, const char* wanted, int index)
    {
        return Fail(field->containing_type(), field, std::string("wants ") + wanted + ", got " + Describe(L, index));
    }

    bool Integer(int index, const FieldDescriptor* field, int64_t min, int64_t max, int64_t* out)
    {
        if (lua_type(L, index) == LUA_TNUMBER) {
            double d = lua_tonumber(L, index);
            if (!std::isfinite(d) || d != std::floor(d))
                return Wrong(field, "an integer", index);
            if (d < -9223372036854775808.0 || d >= 9223372036854775808.0 || static_cast<int64_t>(d) < min ||
                static_cast<int64_t>(d) > max)
                return Fail(field->containing_type(), field, "cannot hold " + Describe(L, index));
            *out = static_cast<int64_t>(d);
            return true;
        }
        if (lua_type(L, index) == LUA_TSTRING) {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            uint64_t unused = 0;
            if (!ParseDecimal(s, len, false, out, &unused))
                return Wrong(field, "an integer", index);
            if (*out < min || *out > max)
                return Fail(field->containing_type(), field, "cannot hold " + Describe(L, index));
            return true;
        }
        return Wrong(field, "an integer", index);
    }

    bool Unsigned(int index, const FieldDescriptor* field, uint64_t max, uint64_t* out)
    {
        if (lua_type(L, index) == LUA_TNUMBER) {
            double d = lua_tonumber(L, index);
            if (!std::isfinite(d) || d != std::floor(d))
                return Wrong(field, "an integer", index);
            if (d < 0 || d >= 18446744073709551616.0 || static_cast<uint64_t>(d) > max)
                return Fail(field->containing_type(), field, "cannot hold " + Describe(L, index));
            *out = static_cast<uint64_t>(d);
            return true;
        }
        if (lua_type(L, index) == LUA_TSTRING) {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            int64_t unused = 0;
            if (!ParseDecimal(s, len, true, &unused, out))
                return Wrong(field, "an unsigned integer", index);
            if (*out > max)
                return Fail(field->containing_type(), field, "cannot hold " + Describe(L, index));
            return true;
        }
        return Wrong(field, "an unsigned integer", index);
    }

    bool Real(int index, const FieldDescriptor* field, double* out)
    {
        if (lua_type(L, index) != LUA_TNUMBER)
            return Wrong(field, "a number", index);
        *out = lua_tonumber(L, index);
        return true;
    }

    bool Text(int index, const FieldDescriptor* field, std::string* out)
    {
        // Numbers are taken as their text, as scripts written for pbc expect.
        if (lua_type(L, index) != LUA_TSTRING && lua_type(L, index) != LUA_TNUMBER)
            return Wrong(field, "a string", index);
        size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        out->assign(s, len);
        return true;
    }

    bool Enum(int index, const FieldDescriptor* field, int* out)
    {
        const EnumDescriptor* type = field->enum_type();
        if (lua_type(L, index) == LUA_TSTRING) {
            size_t len = 0;
            const char* name = lua_tolstring(L, index, &len);
            const EnumValueDescriptor* value = type->FindValueByName(std::string(name, len));
            if (!value)
                return Fail(field->containing_type(), field,
                            "has no value " + Describe(L, index) + " in \"" + type->full_name() + "\"");
            *out = value->number();
            return true;
        }
        int64_t number = 0;
        if (lua_type(L, index) != LUA_TNUMBER)
            return Wrong(field, "an enum name or number", index);
        if (!Integer(index, field, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), &number))
            return false;
        // A closed (proto2) enum cannot carry a number it does not name.
        if (!type->FindValueByNumber(static_cast<int>(number)) && type->file()->syntax() == FileDescriptor::SYNTAX_PROTO2)
            return Fail(field->containing_type(), field,
                        "has no value " + std::to_string(number) + " in \"" + type->full_name() + "\"");
        *out = static_cast<int>(number);
        return true;
    }

    // One value at index into a singular field (add = false) or appended to a repeated one.
    bool Value(int index, google::protobuf::Message& message, const FieldDescriptor* field, int depth, bool add)
    {
        const Reflection* r = message.GetReflection();
        int64_t i = 0;
        uint64_t u = 0;
        double d = 0;
        switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            if (!Integer(index, field, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), &i))
                return false;
            add ? r->AddInt32(&message, field, static_cast<int32_t>(i)) : r->SetInt32(&message, field, static_cast<int32_t>(i));
            return true;
        case FieldDescriptor::CPPTYPE_INT64:
            if (!Integer(index, field, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), &i))
                return false;
            add ? r->AddInt64(&message, field, i) : r->SetInt64(&message, field, i);
            return true;
        case FieldDescriptor::CPPTYPE_UINT32:
            if (!Unsigned(index, field, std::numeric_limits<uint32_t>::max(), &u))
                return false;
            add ? r->AddUInt32(&message, field, static_cast<uint32_t>(u)) : r->SetUInt32(&message, field, static_cast<uint32_t>(u));
            return true;
        case FieldDescriptor::CPPTYPE_UINT64:
            if (!Unsigned(index, field, std::numeric_limits<uint64_t>::max(), &u))
                return false;
            add ? r->AddUInt64(&message, field, u) : r->SetUInt64(&message, field, u);
            return true;
        case FieldDescriptor::CPPTYPE_DOUBLE:
            if (!Real(index, field, &d))
                return false;
            add ? r->AddDouble(&message, field, d) : r->SetDouble(&message, field, d);
            return true;
        case FieldDescriptor::CPPTYPE_FLOAT:
            if (!Real(index, field, &d))
                return false;
            add ? r->AddFloat(&message, field, static_cast<float>(d)) : r->SetFloat(&message, field, static_cast<float>(d));
            return true;
        case FieldDescriptor::CPPTYPE_BOOL:
            if (lua_type(L, index) != LUA_TBOOLEAN)
                return Wrong(field, "a boolean", index);
            add ? r->AddBool(&message, field, lua_toboolean(L, index) != 0)
                : r->SetBool(&message, field, lua_toboolean(L, index) != 0);
            return true;
        case FieldDescriptor::CPPTYPE_ENUM: {
            int number = 0;
            if (!Enum(index, field, &number))
                return false;
            add ? r->AddEnumValue(&message, field, number) : r->SetEnumValue(&message, field, number);
            return true;
        }
        case FieldDescriptor::CPPTYPE_STRING: {
            std::string text;
            if (!Text(index, field, &text))
                return false;
            add ? r->AddString(&message, field, std::move(text)) : r->SetString(&message, field, std::move(text));
            return true;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE: {
            if (lua_type(L, index) != LUA_TTABLE)
                return Wrong(field, "a table", index);
            google::protobuf::Message* child = add ? r->AddMessage(&message, field) : r->MutableMessage(&message, field);
            return Message(index, *child, depth + 1);
        }
        }
        return Fail(field->containing_type(), field, "has a type this module cannot write");
    }

    bool Singular(int index, google::protobuf::Message& message, const FieldDescriptor* field, int depth)
    {
        return Value(index, message, field, depth, false);
    }

    bool Repeated(google::protobuf::Message& message, const FieldDescriptor* field, int depth)
    {
        if (lua_type(L, -1) != LUA_TTABLE)
            return Wrong(field, "a list", -1);
        const int list = lua_gettop(L);
        const size_t n = lua_objlen(L, list);
        // Only keys 1..n are written, so any other key (a hole, a name, a map given as a
        // dictionary) would be dropped unseen: refuse the table instead.
        size_t keys = 0;
        lua_pushnil(L);
        while (lua_next(L, list)) {
            lua_pop(L, 1);
            ++keys;
        }
        if (keys != n)
            return Fail(field->containing_type(), field,
                        "wants a list, got a table of " + std::to_string(keys) + " entries and length " +
                            std::to_string(n));
        for (size_t k = 1; k <= n; ++k) {
            lua_rawgeti(L, list, static_cast<int>(k));
            bool ok = Value(-1, message, field, depth, true);
            lua_pop(L, 1);
            if (!ok)
                return false;
        }
        return true;
    }

    lua_State* L;
    std::string* m_error;
};

void PushInt64(lua_State* L, int64_t v)
{
    if (v >= -static_cast<int64_t>(kExactLimit) && v <= static_cast<int64_t>(kExactLimit))
        lua_pushnumber(L, static_cast<double>(v));
    else
        lua_pushstring(L, std::to_string(v).c_str());
}

void PushUInt64(lua_State* L, uint64_t v)
{
    if (v <= static_cast<uint64_t>(kExactLimit))
        lua_pushnumber(L, static_cast<double>(v));
    else
        lua_pushstring(L, std::to_string(v).c_str());
}

void PushEnum(lua_State* L, const EnumDescriptor* type, int number)
{
    const EnumValueDescriptor* value = type->FindValueByNumber(number);
    if (value)
        lua_pushlstring(L, value->name().data(), value->name().size());
    else
        lua_pushnumber(L, number); // an open enum may carry numbers it does not name
}

void PushDefault(lua_State* L, const FieldDescriptor* f)
{
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: lua_pushnumber(L, f->default_value_int32()); break;
    case FieldDescriptor::CPPTYPE_INT64: PushInt64(L, f->default_value_int64()); break;
    case FieldDescriptor::CPPTYPE_UINT32: lua_pushnumber(L, f->default_value_uint32()); break;
    case FieldDescriptor::CPPTYPE_UINT64: PushUInt64(L, f->default_value_uint64()); break;
    case FieldDescriptor::CPPTYPE_DOUBLE: lua_pushnumber(L, f->default_value_double()); break;
    case FieldDescriptor::CPPTYPE_FLOAT: lua_pushnumber(L, f->default_value_float()); break;
    case FieldDescriptor::CPPTYPE_BOOL: lua_pushboolean(L, f->default_value_bool()); break;
    case FieldDescriptor::CPPTYPE_ENUM: PushEnum(L, f->enum_type(), f->default_value_enum()->number()); break;
    case FieldDescriptor::CPPTYPE_STRING:
        lua_pushlstring(L, f->default_value_string().data(), f->default_value_string().size());
        break;
    case FieldDescriptor::CPPTYPE_MESSAGE: lua_pushnil(L); break;
    }
}

void PushValue(lua_State* L, const Message& m, const FieldDescriptor* f, int index, int cacheIndex)
{
    const Reflection* r = m.GetReflection();
    const bool rep = f->is_repeated();
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        lua_pushnumber(L, rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f));
        break;
    case FieldDescriptor::CPPTYPE_INT64: PushInt64(L, rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f)); break;
    case FieldDescriptor::CPPTYPE_UINT32:
        lua_pushnumber(L, rep ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f));
        break;
    case FieldDescriptor::CPPTYPE_UINT64:
        PushUInt64(L, rep ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f));
        break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
        lua_pushnumber(L, rep ? r->GetRepeatedDouble(m, f, index) : r->GetDouble(m, f));
        break;
    case FieldDescriptor::CPPTYPE_FLOAT:
        lua_pushnumber(L, rep ? r->GetRepeatedFloat(m, f, index) : r->GetFloat(m, f));
        break;
    case FieldDescriptor::CPPTYPE_BOOL:
        lua_pushboolean(L, rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f));
        break;
    case FieldDescriptor::CPPTYPE_ENUM:
        PushEnum(L, f->enum_type(), rep ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f));
        break;
    case FieldDescriptor::CPPTYPE_STRING: {
        std::string scratch;
        const std::string& s = rep ? r->GetRepeatedStringReference(m, f, index, &scratch)
                                   : r->GetStringReference(m, f, &scratch);
        lua_pushlstring(L, s.data(), s.size());
        break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
        ProtoLuaCodec::Decode(L, rep ? r->GetRepeatedMessage(m, f, index) : r->GetMessage(m, f), cacheIndex);
        break;
    }
}

} // namespace

bool ProtoLuaCodec::Encode(lua_State* L, int index, Message& message, std::string* error)
{
    std::string reason;
    Encoder encoder(L, &reason);
    if (lua_type(L, index) != LUA_TTABLE)
        reason = "\"" + message.GetDescriptor()->full_name() + "\" wants a table, got " + Describe(L, index);
    else if (encoder.Message(index, message, 1))
        return true;
    if (error)
        *error = reason;
    return false;
}

void ProtoLuaCodec::PushMetatable(lua_State* L, const Descriptor* type, int cacheIndex)
{
    lua_checkstack(L, 6);
    lua_pushlightuserdata(L, const_cast<Descriptor*>(type));
    lua_rawget(L, cacheIndex);
    if (!lua_isnil(L, -1))
        return;
    lua_pop(L, 1);
    lua_createtable(L, 0, 1);
    lua_createtable(L, 0, type->field_count());
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* f = type->field(i);
        if (f->is_repeated() || f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE)
            continue;
        lua_pushlstring(L, f->name().data(), f->name().size());
        PushDefault(L, f);
        lua_rawset(L, -3);
    }
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, const_cast<Descriptor*>(type));
    lua_pushvalue(L, -2);
    lua_rawset(L, cacheIndex);
}

void ProtoLuaCodec::Decode(lua_State* L, const Message& message, int cacheIndex)
{
    // Depth is bounded by the reader's recursion limit; each level needs a handful of slots.
    lua_checkstack(L, 8);
    const Descriptor* type = message.GetDescriptor();
    const Reflection* r = message.GetReflection();
    lua_createtable(L, 0, type->field_count());
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* f = type->field(i);
        if (f->is_repeated()) {
            const int n = r->FieldSize(message, f);
            lua_pushlstring(L, f->name().data(), f->name().size());
            lua_createtable(L, n, 0);
            for (int k = 0; k < n; ++k) {
                PushValue(L, message, f, k, cacheIndex);
                lua_rawseti(L, -2, k + 1);
            }
            lua_rawset(L, -3);
        } else if (r->HasField(message, f)) {
            lua_pushlstring(L, f->name().data(), f->name().size());
            PushValue(L, message, f, 0, cacheIndex);
            lua_rawset(L, -3);
        }
    }
    PushMetatable(L, type, cacheIndex);
    lua_setmetatable(L, -2);
}
