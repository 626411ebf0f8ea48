#pragma once
// Turns a JSON parser's byte offset into "line L, column C" for messages.
#include <cstddef>
#include <string>
#include <string_view>

namespace Kelvane::Engine {

// "not valid JSON at line L, column C (<parser's reason>)".
std::string describeJsonError(std::string_view text, std::size_t byte, std::string_view reason);

}  // namespace Kelvane::Engine
