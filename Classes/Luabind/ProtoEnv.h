#pragma once
// A protobuf schema environment: the files registered from serialized FileDescriptorSets (what
// `protoc --descriptor_set_out` writes and the scripts load), with the dynamic messages built
// from them. Scripts and native senders name messages and fields through it. Main thread only.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>

class ProtoEnv {
public:
    // A descriptor set larger than this is refused before it is parsed.
    static const size_t kMaxFileSetBytes = size_t(64) << 20;

    ProtoEnv();
    ProtoEnv(const ProtoEnv&) = delete;
    ProtoEnv& operator=(const ProtoEnv&) = delete;

    // Adds every file of the set, or none: a malformed set, a file already registered (or named
    // twice), an import that is neither registered nor in the set, a name another file already
    // defines, or any other schema error refuses the whole set, logs the reason and leaves the
    // environment as it was. what names the set in the error text.
    bool RegisterFileSet(const void* data, size_t size, const char* what, std::string* error);

    // Null when the environment has no such type; nothing is logged.
    const google::protobuf::Descriptor* FindMessage(const std::string& fullName) const;
    const google::protobuf::EnumDescriptor* FindEnum(const std::string& fullName) const;
    // A new empty message of a type of this environment.
    std::unique_ptr<google::protobuf::Message> NewMessage(const google::protobuf::Descriptor* type);

    size_t FileCount() const { return m_fileCount; }

private:
    // What a file puts into the shared namespace besides what is nested in its own messages,
    // kept because a scratch pool layered on m_pool does not see clashes with the layer below.
    enum class NameKind { Package, Other };
    bool CheckTopLevelNames(const google::protobuf::FileDescriptor* file,
                            std::map<std::string, std::pair<NameKind, std::string>>& added,
                            std::string* error) const;

    google::protobuf::DescriptorPool m_pool;
    google::protobuf::DynamicMessageFactory m_factory;
    std::map<std::string, std::pair<NameKind, std::string>> m_names; // name -> kind, file
    size_t m_fileCount = 0;
};
