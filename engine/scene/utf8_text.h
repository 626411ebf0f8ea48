#pragma once
// UTF-8 validity of authored text: what `kelvane check` warns about, since
// reports and dumps write each invalid byte as U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace Kelvane::Engine {

// The byte where the first malformed sequence starts (a stray or truncated
// byte, an overlong form, a surrogate, a code point past U+10FFFF), or npos
// when the whole text is valid UTF-8.
std::size_t invalidUtf8At(std::string_view text);

// The text for a message: each byte of a malformed sequence as \xNN.
std::string showInvalidUtf8(std::string_view text);

}  // namespace Kelvane::Engine
