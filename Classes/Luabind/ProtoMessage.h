#pragma once
// A protobuf message built and read by message and field names, for native senders and readers
// (the network object's log-in, time, world-boss and replay messages). A handle shares the
// message it belongs to: nested messages are handles into the same message, valid as long as
// any handle of it lives. Writing to a repeated field appends; writing to a singular field
// replaces, so a field written twice keeps the last value. An unknown field name or a value the
// field cannot hold is logged with the message and field names and answered with false (or an
// invalid handle, or the reader's empty value). Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace google {
namespace protobuf {
class FieldDescriptor;
class Message;
} // namespace protobuf
} // namespace google

class ProtoEnv;

class ProtoMessage {
public:
    ProtoMessage() = default;

    // An empty message of the type named by its full name ("LoginMessage.UserRequestLoginCmd");
    // invalid (and logged) when env is null or has no such type.
    static ProtoMessage Create(std::shared_ptr<ProtoEnv> env, const std::string& fullName);

    bool IsValid() const { return m_message != nullptr; }
    std::string TypeName() const;

    // Integer, enum (by number), boolean (0 or 1) and real fields.
    bool SetInteger(const char* field, int64_t value);
    bool SetUnsigned(const char* field, uint64_t value);
    bool SetReal(const char* field, double value);
    // Text and bytes fields; also enums by value name and integers by decimal text.
    bool SetText(const char* field, const std::string& value);
    bool SetBytes(const char* field, const void* data, size_t size);
    // The nested message of a singular field, or a new entry appended to a repeated one.
    ProtoMessage MutableMessage(const char* field);

    // Entries of a repeated field; 1 or 0 (set or not) for a singular one.
    int Size(const char* field) const;
    bool Has(const char* field) const;
    // Entry index of a repeated field (0 for a singular one); the field's default when unset or
    // out of range. Integer readers also read enums (numbers) and booleans.
    int64_t GetInteger(const char* field, int index = 0) const;
    uint64_t GetUnsigned(const char* field, int index = 0) const;
    double GetReal(const char* field, int index = 0) const;
    // Text and bytes; enum value names; integers as decimal text.
    std::string GetText(const char* field, int index = 0) const;
    // A read-only handle (its setters refuse); the type's empty message when unset.
    ProtoMessage GetMessage(const char* field, int index = 0) const;

    bool Serialize(std::string* out) const;
    // Replaces the content with a payload from outside, refusing bad input as the script
    // module's decode does. Handles to nested messages taken before are invalid afterwards.
    bool Parse(const void* data, size_t size);

private:
    struct Root;
    ProtoMessage(std::shared_ptr<Root> root, google::protobuf::Message* message, bool readOnly)
        : m_root(std::move(root)), m_message(message), m_readOnly(readOnly)
    {
    }
    const google::protobuf::FieldDescriptor* Field(const char* name, const char* operation) const;
    const google::protobuf::FieldDescriptor* Writable(const char* name, const char* operation) const;
    bool Refuse(const google::protobuf::FieldDescriptor* field, const char* operation, const std::string& why) const;

    std::shared_ptr<Root> m_root;
    google::protobuf::Message* m_message = nullptr;
    bool m_readOnly = false;
};
