/*
 * Checks and displays UTF-8 by stepping through the text one sequence at a time. Both public
 * functions share sequenceAt, which reads its first byte without a bounds check, so their loops
 * call it only while the offset is inside the text.
 */
#include "engine/scene/utf8_text.h"

#include <cstdio>

namespace Kelvane::Engine {

namespace {

// Length of the valid sequence at `at`, 0 when it is malformed (RFC 3629).
std::size_t sequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only begin overlong forms of ASCII, and 80 to BF are continuation bytes, so
    // as lead bytes all of these fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // Must come before the later bytes are read: a text ending in E2 82 is one byte short of its
    // sequence.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::size_t invalidUtf8At(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceAt(text, at);
        if (length == 0) return at;
        at += length;
    }
    return std::string_view::npos;
}

std::string showInvalidUtf8(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceAt(text, at);
        if (length > 0) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        // Backslash, 'x', two hex digits and the terminating zero.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at]));
        out += escaped;
        // Moves on by a single byte, so valid text right after a broken sequence survives: E2 82
        // 41 becomes \xE2, \x82 and then a plain A.
        ++at;
    }
    return out;
}

}  // namespace Kelvane::Engine
