#pragma once
// One argument or result of a call across the stand-in JNI boundary. Strings travel as their
// UTF-8 bytes; monostate is void (or a null reference).

#include <cstdint>
#include <string>
#include <variant>

namespace platform {

using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;

} // namespace platform
