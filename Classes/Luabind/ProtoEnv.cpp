#include "ProtoEnv.h"

#include "Log.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/stubs/logging.h>

#include <climits>
#include <set>
#include <vector>

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::FileDescriptorProto;
using google::protobuf::FileDescriptorSet;

namespace {

// Keeps the first error of a build; libprotobuf reports one line per problem.
class FirstError : public DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element, const google::protobuf::Message*,
                  ErrorLocation, const std::string& message) override
    {
        if (text.empty())
            text = "\"" + filename + "\": " + (element.empty() ? "" : element + ": ") + message;
    }
    std::string text;
};

std::string Qualified(const std::string& package, const std::string& name)
{
    return package.empty() ? name : package + "." + name;
}

void CollectExtensions(const Descriptor* type, std::vector<const FieldDescriptor*>& out)
{
    for (int i = 0; i < type->extension_count(); ++i)
        out.push_back(type->extension(i));
    for (int i = 0; i < type->nested_type_count(); ++i)
        CollectExtensions(type->nested_type(i), out);
}

} // namespace

ProtoEnv::ProtoEnv() : m_factory(&m_pool)
{
    // libprotobuf's own warnings (invalid UTF-8 in a proto2 text field, say) go to our log.
    static const bool routed = [] {
        google::protobuf::SetLogHandler([](google::protobuf::LogLevel, const char*, int, const std::string& message) {
            platform::log("protobuf: libprotobuf: %s", message.c_str());
        });
        return true;
    }();
    (void)routed;
}

bool ProtoEnv::CheckTopLevelNames(const FileDescriptor* file,
                                  std::map<std::string, std::pair<NameKind, std::string>>& added,
                                  std::string* error) const
{
    std::vector<std::pair<std::string, NameKind>> names;
    const std::string& package = file->package();
    for (size_t dot = 0; !package.empty();) {
        dot = package.find('.', dot);
        names.emplace_back(package.substr(0, dot), NameKind::Package);
        if (dot == std::string::npos)
            break;
        ++dot;
    }
    for (int i = 0; i < file->message_type_count(); ++i)
        names.emplace_back(file->message_type(i)->full_name(), NameKind::Other);
    for (int i = 0; i < file->enum_type_count(); ++i) {
        const EnumDescriptor* e = file->enum_type(i);
        names.emplace_back(e->full_name(), NameKind::Other);
        // Values of a top-level enum are siblings of the enum, not children.
        for (int v = 0; v < e->value_count(); ++v)
            names.emplace_back(Qualified(package, e->value(v)->name()), NameKind::Other);
    }
    for (int i = 0; i < file->extension_count(); ++i)
        names.emplace_back(file->extension(i)->full_name(), NameKind::Other);
    for (int i = 0; i < file->service_count(); ++i)
        names.emplace_back(file->service(i)->full_name(), NameKind::Other);

    for (const auto& n : names) {
        const std::pair<NameKind, std::string>* seen = nullptr;
        auto it = m_names.find(n.first);
        if (it != m_names.end())
            seen = &it->second;
        auto jt = added.find(n.first);
        if (!seen && jt != added.end())
            seen = &jt->second;
        if (seen) {
            if (seen->first == NameKind::Package && n.second == NameKind::Package)
                continue;
            *error = "\"" + file->name() + "\": \"" + n.first + "\" is already defined in file \"" + seen->second + "\"";
            return false;
        }
        added.emplace(n.first, std::make_pair(n.second, file->name()));
    }

    // Extension numbers of a message registered earlier are shared by every file that extends it.
    std::vector<const FieldDescriptor*> extensions;
    for (int i = 0; i < file->extension_count(); ++i)
        extensions.push_back(file->extension(i));
    for (int i = 0; i < file->message_type_count(); ++i)
        CollectExtensions(file->message_type(i), extensions);
    for (const FieldDescriptor* ext : extensions) {
        const Descriptor* target = ext->containing_type();
        if (m_pool.FindMessageTypeByName(target->full_name()) != target)
            continue;
        if (const FieldDescriptor* other = m_pool.FindExtensionByNumber(target, ext->number())) {
            *error = "\"" + file->name() + "\": extension number " + std::to_string(ext->number()) + " of \"" +
                     target->full_name() + "\" is already used by \"" + other->full_name() + "\"";
            return false;
        }
    }
    return true;
}

bool ProtoEnv::RegisterFileSet(const void* data, size_t size, const char* what, std::string* error)
{
    std::string reason;
    FileDescriptorSet set;
    std::vector<const FileDescriptorProto*> pending;
    if (size > kMaxFileSetBytes) {
        reason = "descriptor set of " + std::to_string(size) + " bytes exceeds the limit of " +
                 std::to_string(kMaxFileSetBytes);
    } else if (size == 0 || !set.ParseFromArray(data, static_cast<int>(size))) {
        reason = size == 0 ? "empty descriptor set" : "malformed descriptor set";
    } else if (set.file_size() == 0) {
        reason = "descriptor set holds no file";
    } else {
        std::set<std::string> inSet;
        for (const FileDescriptorProto& file : set.file()) {
            if (file.name().empty())
                reason = "a file without a name";
            else if (!inSet.insert(file.name()).second)
                reason = "file \"" + file.name() + "\" appears twice";
            else if (m_pool.FindFileByName(file.name()))
                reason = "file \"" + file.name() + "\" is already registered";
            if (!reason.empty())
                break;
            pending.push_back(&file);
        }
    }

    // Build into a scratch pool layered on ours first: a DescriptorPool cannot forget a file, so
    // nothing reaches m_pool until the whole set is known to build.
    std::vector<const FileDescriptorProto*> order;
    std::map<std::string, std::pair<NameKind, std::string>> added;
    if (reason.empty()) {
        DescriptorPool scratch(&m_pool);
        while (reason.empty() && !pending.empty()) {
            bool progress = false;
            for (auto it = pending.begin(); it != pending.end() && reason.empty();) {
                const FileDescriptorProto& file = **it;
                bool ready = true;
                for (const std::string& dep : file.dependency())
                    ready = ready && scratch.FindFileByName(dep) != nullptr;
                if (!ready) {
                    ++it;
                    continue;
                }
                FirstError errors;
                const FileDescriptor* built = scratch.BuildFileCollectingErrors(file, &errors);
                if (!built)
                    reason = errors.text.empty() ? "\"" + file.name() + "\" does not build" : errors.text;
                else if (CheckTopLevelNames(built, added, &reason)) {
                    order.push_back(&file);
                    progress = true;
                }
                it = pending.erase(it);
            }
            if (reason.empty() && !progress) {
                const FileDescriptorProto& file = *pending.front();
                for (const std::string& dep : file.dependency())
                    if (!scratch.FindFileByName(dep)) {
                        reason = "\"" + file.name() + "\" imports \"" + dep + "\", which is not registered";
                        break;
                    }
            }
        }
    }

    if (reason.empty()) {
        for (const FileDescriptorProto* file : order) {
            FirstError errors;
            if (!m_pool.BuildFileCollectingErrors(*file, &errors)) {
                // The scratch build above makes this unreachable; say so loudly if it is not.
                platform::log("protobuf: descriptor set %s: \"%s\" built in the scratch pool but not in the "
                              "environment: %s",
                              what, file->name().c_str(), errors.text.c_str());
                reason = errors.text;
                break;
            }
            ++m_fileCount;
        }
        m_names.insert(added.begin(), added.end());
    }

    if (!reason.empty()) {
        platform::log("protobuf: refused descriptor set %s: %s", what, reason.c_str());
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

const Descriptor* ProtoEnv::FindMessage(const std::string& fullName) const
{
    return m_pool.FindMessageTypeByName(fullName);
}

const EnumDescriptor* ProtoEnv::FindEnum(const std::string& fullName) const
{
    return m_pool.FindEnumTypeByName(fullName);
}

std::unique_ptr<google::protobuf::Message> ProtoEnv::NewMessage(const Descriptor* type)
{
    const google::protobuf::Message* prototype = m_factory.GetPrototype(type);
    return std::unique_ptr<google::protobuf::Message>(prototype ? prototype->New() : nullptr);
}
