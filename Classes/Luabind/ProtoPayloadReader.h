#pragma once
// Reads protobuf payloads from outside (the game server) into dynamic messages. A payload that
// is too large, truncated, malformed, nested past the recursion limit, missing a required
// field, carrying a field number or enum value the schema does not know, or a known field with
// the wrong wire type is refused with an error text and a log line; the message is then left
// cleared, never half filled.

#include <google/protobuf/message.h>

#include <cstddef>
#include <string>

class ProtoPayloadReader {
public:
    static const size_t kMaxPayloadBytes = size_t(16) << 20;
    // libprotobuf's own default; the script codec stops at the same depth when it encodes.
    static const int kMaxDepth = 100;

    static bool Parse(const void* data, size_t size, google::protobuf::Message& message, std::string* error);
};
