#pragma once
// Which web addresses may be handed to the system browser: http:// or
// https:// (any letter case) followed by a host, with no spaces, no control
// characters and at most kMaxWebAddressLength bytes. Everything else
// ("file:", "javascript:", "mailto:", bare words) is refused.
#include <cstddef>
#include <string>
#include <string_view>

namespace Kelvane::Engine {

inline constexpr std::size_t kMaxWebAddressLength = 4096;

// Empty when the address may be opened, else why not.
std::string checkWebAddress(std::string_view address);

// The address with control characters and non-ASCII bytes shown as \xNN and
// cut to a readable length, for log lines.
std::string printableAddress(std::string_view address);

}  // namespace Kelvane::Engine
