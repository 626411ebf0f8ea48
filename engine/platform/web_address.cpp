/*
 * Judges an address by its bytes, scheme and first host character, returning the first objection
 * found; the host's spelling and existence are not checked. A separate escaper makes any address,
 * refused ones included, fit for a log line.
 */
#include "engine/platform/web_address.h"

#include <cctype>
#include <cstdio>

namespace Kelvane::Engine {

namespace {
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // Only the text is lowered, so the prefix must be given in lower case.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

std::string checkWebAddress(std::string_view address) {
    if (address.empty()) return "the address is empty";
    if (address.size() > kMaxWebAddressLength)
        return "the address is longer than " + std::to_string(kMaxWebAddressLength) + " bytes";
    for (char ch : address) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return "the address contains a control character";
        if (c == ' ') return "the address contains a space";
    }
    std::size_t rest = 0;
    if (startsWithNoCase(address, "https://"))
        rest = 8;
    else if (startsWithNoCase(address, "http://"))
        rest = 7;
    else
        return "only http:// and https:// addresses are opened";
    if (rest == address.size() || address[rest] == '/' || address[rest] == '?' || address[rest] == '#')
        return "the address names no host";
    return {};
}

std::string printableAddress(std::string_view address) {
    constexpr std::size_t kShown = 200;
    std::string out;
    for (std::size_t i = 0; i < address.size() && i < kShown; ++i) {
        auto c = static_cast<unsigned char>(address[i]);
        // The backslash is escaped too, so a literal \x0A in the address is not mistaken for an
        // escaped newline.
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (address.size() > kShown) out += "...";
    return out;
}

}  // namespace Kelvane::Engine
