#include "ProtoPayloadReader.h"

#include "Log.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/unknown_field_set.h>

#include <vector>

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

namespace {

const char* WireTypeName(UnknownField::Type type)
{
    switch (type) {
    case UnknownField::TYPE_VARINT: return "varint";
    case UnknownField::TYPE_FIXED32: return "fixed32";
    case UnknownField::TYPE_FIXED64: return "fixed64";
    case UnknownField::TYPE_LENGTH_DELIMITED: return "length-delimited";
    case UnknownField::TYPE_GROUP: return "group";
    }
    return "unknown";
}

// A payload must match the registered schema exactly: a field number the schema does not know,
// an enum value it does not name, or a known field that arrived with the wrong wire type (which
// libprotobuf keeps among the unknown fields) refuses the whole payload.
bool CheckUnknownFields(const Message& message, std::string* error)
{
    const Descriptor* type = message.GetDescriptor();
    const Reflection* reflection = message.GetReflection();
    const UnknownFieldSet& unknown = reflection->GetUnknownFields(message);
    for (int i = 0; i < unknown.field_count(); ++i) {
        const UnknownField& field = unknown.field(i);
        const FieldDescriptor* known = type->FindFieldByNumber(field.number());
        if (!known) {
            *error = "\"" + type->full_name() + "\" has no field " + std::to_string(field.number());
            return false;
        }
        if (known->type() == FieldDescriptor::TYPE_ENUM && field.type() == UnknownField::TYPE_VARINT) {
            *error = "enum field \"" + known->name() + "\" of \"" + type->full_name() + "\" has no value " +
                     std::to_string(static_cast<int64_t>(field.varint()));
            return false;
        }
        *error = "field \"" + known->name() + "\" of \"" + type->full_name() + "\" arrived as " +
                 WireTypeName(field.type());
        return false;
    }
    std::vector<const FieldDescriptor*> fields;
    reflection->ListFields(message, &fields);
    for (const FieldDescriptor* f : fields) {
        if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE)
            continue;
        if (f->is_repeated()) {
            for (int k = 0, n = reflection->FieldSize(message, f); k < n; ++k)
                if (!CheckUnknownFields(reflection->GetRepeatedMessage(message, f, k), error))
                    return false;
        } else if (!CheckUnknownFields(reflection->GetMessage(message, f), error)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ProtoPayloadReader::Parse(const void* data, size_t size, Message& message, std::string* error)
{
    std::string reason;
    message.Clear();
    if (size > kMaxPayloadBytes) {
        reason = "payload of " + std::to_string(size) + " bytes exceeds the limit of " + std::to_string(kMaxPayloadBytes);
    } else if (size > 0 && !data) {
        reason = "payload without bytes";
    } else {
        google::protobuf::io::CodedInputStream in(static_cast<const uint8_t*>(data), static_cast<int>(size));
        in.SetRecursionLimit(kMaxDepth);
        if (!message.ParsePartialFromCodedStream(&in) || !in.ConsumedEntireMessage())
            reason = "truncated or malformed payload of " + std::to_string(size) + " bytes (or nested deeper than " +
                     std::to_string(kMaxDepth) + ")";
        else if (!message.IsInitialized())
            reason = "payload lacks required fields: " + message.InitializationErrorString();
        else
            CheckUnknownFields(message, &reason);
    }
    if (reason.empty())
        return true;
    message.Clear();
    platform::log("protobuf: cannot read \"%s\": %s", message.GetDescriptor()->full_name().c_str(), reason.c_str());
    if (error)
        *error = reason;
    return false;
}
