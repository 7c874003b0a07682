#include "ProtoMessage.h"

#include "Log.h"
#include "ProtoEnv.h"
#include "ProtoPayloadReader.h"

#include <google/protobuf/message.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

using google::protobuf::Descriptor;
using google::protobuf::EnumValueDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

struct ProtoMessage::Root {
    std::shared_ptr<ProtoEnv> env; // keeps the descriptors of message alive
    std::unique_ptr<Message> message;
};

namespace {

bool IsInteger(FieldDescriptor::CppType t)
{
    return t == FieldDescriptor::CPPTYPE_INT32 || t == FieldDescriptor::CPPTYPE_INT64 ||
           t == FieldDescriptor::CPPTYPE_UINT32 || t == FieldDescriptor::CPPTYPE_UINT64;
}

bool ParseSigned(const std::string& s, int64_t* out)
{
    if (s.empty() || s.size() > 21 || s.find_first_not_of("-0123456789") != std::string::npos ||
        s.find('-', 1) != std::string::npos || s == "-")
        return false;
    char* end = nullptr;
    errno = 0;
    *out = strtoll(s.c_str(), &end, 10);
    return errno == 0 && end == s.c_str() + s.size();
}

bool ParseUnsigned(const std::string& s, uint64_t* out)
{
    if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    *out = strtoull(s.c_str(), &end, 10);
    return errno == 0 && end == s.c_str() + s.size();
}

} // namespace

ProtoMessage ProtoMessage::Create(std::shared_ptr<ProtoEnv> env, const std::string& fullName)
{
    if (!env) {
        platform::log("protobuf: cannot build \"%s\": no schema environment", fullName.c_str());
        return ProtoMessage();
    }
    const Descriptor* type = env->FindMessage(fullName);
    if (!type) {
        platform::log("protobuf: cannot build unknown message \"%s\"", fullName.c_str());
        return ProtoMessage();
    }
    auto root = std::make_shared<Root>();
    root->message = env->NewMessage(type);
    root->env = std::move(env);
    Message* message = root->message.get();
    return ProtoMessage(std::move(root), message, false);
}

std::string ProtoMessage::TypeName() const
{
    return m_message ? m_message->GetDescriptor()->full_name() : std::string();
}

const FieldDescriptor* ProtoMessage::Field(const char* name, const char* operation) const
{
    if (!m_message) {
        platform::log("protobuf: %s \"%s\" on an invalid message", operation, name ? name : "");
        return nullptr;
    }
    const FieldDescriptor* field = name ? m_message->GetDescriptor()->FindFieldByName(name) : nullptr;
    if (!field)
        platform::log("protobuf: %s: \"%s\" has no field \"%s\"", operation,
                      m_message->GetDescriptor()->full_name().c_str(), name ? name : "");
    return field;
}

const FieldDescriptor* ProtoMessage::Writable(const char* name, const char* operation) const
{
    if (m_message && m_readOnly) {
        platform::log("protobuf: %s \"%s\": \"%s\" is a read-only view", operation, name ? name : "",
                      m_message->GetDescriptor()->full_name().c_str());
        return nullptr;
    }
    return Field(name, operation);
}

bool ProtoMessage::Refuse(const FieldDescriptor* field, const char* operation, const std::string& why) const
{
    platform::log("protobuf: %s: field \"%s\" of \"%s\" %s", operation, field->name().c_str(),
                  field->containing_type()->full_name().c_str(), why.c_str());
    return false;
}

bool ProtoMessage::SetInteger(const char* name, int64_t value)
{
    const FieldDescriptor* f = Writable(name, "SetInteger");
    if (!f)
        return false;
    const Reflection* r = m_message->GetReflection();
    const bool add = f->is_repeated();
    const auto number = [value] { return std::to_string(value); };
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            return Refuse(f, "SetInteger", "cannot hold " + number());
        add ? r->AddInt32(m_message, f, int32_t(value)) : r->SetInt32(m_message, f, int32_t(value));
        return true;
    case FieldDescriptor::CPPTYPE_INT64:
        add ? r->AddInt64(m_message, f, value) : r->SetInt64(m_message, f, value);
        return true;
    case FieldDescriptor::CPPTYPE_UINT32:
    case FieldDescriptor::CPPTYPE_UINT64:
        if (value < 0)
            return Refuse(f, "SetInteger", "cannot hold " + number());
        return SetUnsigned(name, uint64_t(value));
    case FieldDescriptor::CPPTYPE_DOUBLE:
    case FieldDescriptor::CPPTYPE_FLOAT:
        return SetReal(name, double(value));
    case FieldDescriptor::CPPTYPE_BOOL:
        if (value != 0 && value != 1)
            return Refuse(f, "SetInteger", "is a boolean and cannot hold " + number());
        add ? r->AddBool(m_message, f, value == 1) : r->SetBool(m_message, f, value == 1);
        return true;
    case FieldDescriptor::CPPTYPE_ENUM:
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max() ||
            (!f->enum_type()->FindValueByNumber(int(value)) && f->file()->syntax() == FileDescriptor::SYNTAX_PROTO2))
            return Refuse(f, "SetInteger", "has no enum value " + number());
        add ? r->AddEnumValue(m_message, f, int(value)) : r->SetEnumValue(m_message, f, int(value));
        return true;
    default:
        return Refuse(f, "SetInteger", "does not hold an integer");
    }
}

bool ProtoMessage::SetUnsigned(const char* name, uint64_t value)
{
    const FieldDescriptor* f = Writable(name, "SetUnsigned");
    if (!f)
        return false;
    const Reflection* r = m_message->GetReflection();
    const bool add = f->is_repeated();
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_UINT32) {
        if (value > std::numeric_limits<uint32_t>::max())
            return Refuse(f, "SetUnsigned", "cannot hold " + std::to_string(value));
        add ? r->AddUInt32(m_message, f, uint32_t(value)) : r->SetUInt32(m_message, f, uint32_t(value));
        return true;
    }
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_UINT64) {
        add ? r->AddUInt64(m_message, f, value) : r->SetUInt64(m_message, f, value);
        return true;
    }
    if (value > uint64_t(std::numeric_limits<int64_t>::max()))
        return Refuse(f, "SetUnsigned", "cannot hold " + std::to_string(value));
    return SetInteger(name, int64_t(value));
}

bool ProtoMessage::SetReal(const char* name, double value)
{
    const FieldDescriptor* f = Writable(name, "SetReal");
    if (!f)
        return false;
    const Reflection* r = m_message->GetReflection();
    const bool add = f->is_repeated();
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE) {
        add ? r->AddDouble(m_message, f, value) : r->SetDouble(m_message, f, value);
        return true;
    }
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT) {
        add ? r->AddFloat(m_message, f, float(value)) : r->SetFloat(m_message, f, float(value));
        return true;
    }
    return Refuse(f, "SetReal", "does not hold a real number");
}

bool ProtoMessage::SetText(const char* name, const std::string& value)
{
    const FieldDescriptor* f = Writable(name, "SetText");
    if (!f)
        return false;
    const Reflection* r = m_message->GetReflection();
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
        f->is_repeated() ? r->AddString(m_message, f, value) : r->SetString(m_message, f, value);
        return true;
    }
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_ENUM) {
        const EnumValueDescriptor* v = f->enum_type()->FindValueByName(value);
        if (!v)
            return Refuse(f, "SetText", "has no enum value \"" + value + "\"");
        return SetInteger(name, v->number());
    }
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_UINT32 || f->cpp_type() == FieldDescriptor::CPPTYPE_UINT64) {
        uint64_t u = 0;
        if (!ParseUnsigned(value, &u))
            return Refuse(f, "SetText", "wants an unsigned integer, got \"" + value + "\"");
        return SetUnsigned(name, u);
    }
    if (IsInteger(f->cpp_type())) {
        int64_t i = 0;
        if (!ParseSigned(value, &i))
            return Refuse(f, "SetText", "wants an integer, got \"" + value + "\"");
        return SetInteger(name, i);
    }
    return Refuse(f, "SetText", "does not hold text");
}

bool ProtoMessage::SetBytes(const char* name, const void* data, size_t size)
{
    const FieldDescriptor* f = Writable(name, "SetBytes");
    if (!f)
        return false;
    if (f->cpp_type() != FieldDescriptor::CPPTYPE_STRING)
        return Refuse(f, "SetBytes", "does not hold bytes");
    std::string bytes(static_cast<const char*>(data), data ? size : 0);
    const Reflection* r = m_message->GetReflection();
    f->is_repeated() ? r->AddString(m_message, f, std::move(bytes)) : r->SetString(m_message, f, std::move(bytes));
    return true;
}

ProtoMessage ProtoMessage::MutableMessage(const char* name)
{
    const FieldDescriptor* f = Writable(name, "MutableMessage");
    if (!f)
        return ProtoMessage();
    if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) {
        Refuse(f, "MutableMessage", "is not a message");
        return ProtoMessage();
    }
    const Reflection* r = m_message->GetReflection();
    Message* child = f->is_repeated() ? r->AddMessage(m_message, f) : r->MutableMessage(m_message, f);
    return ProtoMessage(m_root, child, false);
}

int ProtoMessage::Size(const char* name) const
{
    const FieldDescriptor* f = Field(name, "Size");
    if (!f)
        return 0;
    const Reflection* r = m_message->GetReflection();
    return f->is_repeated() ? r->FieldSize(*m_message, f) : (r->HasField(*m_message, f) ? 1 : 0);
}

bool ProtoMessage::Has(const char* name) const
{
    return Size(name) > 0;
}

// Reads the entry (or the singular value, or the default) through one switch for all readers.
namespace {

struct Value {
    bool isInteger = false, isUnsigned = false, isReal = false, isText = false;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    std::string text;
};

bool ReadValue(const Message& m, const FieldDescriptor* f, int index, Value& v)
{
    const Reflection* r = m.GetReflection();
    const bool rep = f->is_repeated();
    if (rep && (index < 0 || index >= r->FieldSize(m, f))) {
        return false; // the caller answers the empty value
    }
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        v.isInteger = true;
        v.i = rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f);
        break;
    case FieldDescriptor::CPPTYPE_INT64:
        v.isInteger = true;
        v.i = rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f);
        break;
    case FieldDescriptor::CPPTYPE_UINT32:
        v.isUnsigned = true;
        v.u = rep ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f);
        break;
    case FieldDescriptor::CPPTYPE_UINT64:
        v.isUnsigned = true;
        v.u = rep ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f);
        break;
    case FieldDescriptor::CPPTYPE_BOOL:
        v.isInteger = true;
        v.i = (rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f)) ? 1 : 0;
        break;
    case FieldDescriptor::CPPTYPE_ENUM: {
        v.isInteger = true;
        v.i = rep ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f);
        const EnumValueDescriptor* e = f->enum_type()->FindValueByNumber(int(v.i));
        v.text = e ? e->name() : std::to_string(v.i);
        break;
    }
    case FieldDescriptor::CPPTYPE_DOUBLE:
        v.isReal = true;
        v.d = rep ? r->GetRepeatedDouble(m, f, index) : r->GetDouble(m, f);
        break;
    case FieldDescriptor::CPPTYPE_FLOAT:
        v.isReal = true;
        v.d = rep ? r->GetRepeatedFloat(m, f, index) : r->GetFloat(m, f);
        break;
    case FieldDescriptor::CPPTYPE_STRING:
        v.isText = true;
        v.text = rep ? r->GetRepeatedString(m, f, index) : r->GetString(m, f);
        break;
    case FieldDescriptor::CPPTYPE_MESSAGE:
        break;
    }
    return true;
}

} // namespace

int64_t ProtoMessage::GetInteger(const char* name, int index) const
{
    const FieldDescriptor* f = Field(name, "GetInteger");
    Value v;
    if (!f || !ReadValue(*m_message, f, index, v))
        return 0;
    if (v.isInteger)
        return v.i;
    if (v.isUnsigned && v.u <= uint64_t(std::numeric_limits<int64_t>::max()))
        return int64_t(v.u);
    Refuse(f, "GetInteger", v.isUnsigned ? "holds a value above the signed range" : "does not hold an integer");
    return 0;
}

uint64_t ProtoMessage::GetUnsigned(const char* name, int index) const
{
    const FieldDescriptor* f = Field(name, "GetUnsigned");
    Value v;
    if (!f || !ReadValue(*m_message, f, index, v))
        return 0;
    if (v.isUnsigned)
        return v.u;
    if (v.isInteger && v.i >= 0)
        return uint64_t(v.i);
    Refuse(f, "GetUnsigned", v.isInteger ? "holds a negative value" : "does not hold an integer");
    return 0;
}

double ProtoMessage::GetReal(const char* name, int index) const
{
    const FieldDescriptor* f = Field(name, "GetReal");
    Value v;
    if (!f || !ReadValue(*m_message, f, index, v))
        return 0;
    if (v.isReal)
        return v.d;
    if (v.isInteger)
        return double(v.i);
    if (v.isUnsigned)
        return double(v.u);
    Refuse(f, "GetReal", "does not hold a number");
    return 0;
}

std::string ProtoMessage::GetText(const char* name, int index) const
{
    const FieldDescriptor* f = Field(name, "GetText");
    Value v;
    if (!f || !ReadValue(*m_message, f, index, v))
        return std::string();
    if (v.isText || f->cpp_type() == FieldDescriptor::CPPTYPE_ENUM)
        return v.text;
    if (v.isInteger)
        return std::to_string(v.i);
    if (v.isUnsigned)
        return std::to_string(v.u);
    Refuse(f, "GetText", "does not hold text");
    return std::string();
}

ProtoMessage ProtoMessage::GetMessage(const char* name, int index) const
{
    const FieldDescriptor* f = Field(name, "GetMessage");
    if (!f)
        return ProtoMessage();
    if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) {
        Refuse(f, "GetMessage", "is not a message");
        return ProtoMessage();
    }
    const Reflection* r = m_message->GetReflection();
    const Message* child = nullptr;
    if (!f->is_repeated())
        child = &r->GetMessage(*m_message, f);
    else if (index >= 0 && index < r->FieldSize(*m_message, f))
        child = &r->GetRepeatedMessage(*m_message, f, index);
    if (!child)
        return ProtoMessage();
    // The handle never writes: an unset singular field yields the type's shared empty message.
    return ProtoMessage(m_root, const_cast<Message*>(child), true);
}

bool ProtoMessage::Serialize(std::string* out) const
{
    if (!m_message || !out) {
        platform::log("protobuf: Serialize on an invalid message");
        return false;
    }
    if (!m_message->IsInitialized()) {
        platform::log("protobuf: cannot serialise \"%s\": it lacks required fields: %s",
                      m_message->GetDescriptor()->full_name().c_str(), m_message->InitializationErrorString().c_str());
        return false;
    }
    return m_message->SerializePartialToString(out);
}

bool ProtoMessage::Parse(const void* data, size_t size)
{
    if (!m_message || m_readOnly) {
        platform::log("protobuf: Parse on an invalid or read-only message");
        return false;
    }
    return ProtoPayloadReader::Parse(data, size, *m_message, nullptr);
}
