/*
 * Turns the query part of a page address into settings, carrying on past whatever it cannot use.
 * The raw text is cut at '&' and '=' first and each piece decoded afterwards, so an escaped
 * separator such as %26 stays inside its value. An unusable value adds a line to the problems list
 * and leaves the setting as it was.
 */
#include "app/page_options.h"

#include <charconv>
#include <optional>

#include "app/headless_run.h"

namespace Kelvane::App {

namespace {

// The -1 lets the decoder test a character and convert it with the same function.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<bool> parseSwitch(const std::string& value) {
    if (value == "1" || value == "true" || value == "on" || value == "yes") return true;
    if (value == "0" || value == "false" || value == "off" || value == "no") return false;
    return std::nullopt;
}

}  // namespace

std::string decodeQueryValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, the slash.
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

PageOptions parsePageQuery(std::string_view query, bool touchScreen) {
    PageOptions o;
    o.phone = touchScreen;
    if (query.starts_with('?')) query.remove_prefix(1);
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        // The last pair must empty the query explicitly: npos + 1 wraps to 0, so substr would
        // return the same text and the loop would never end.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        // Without '=' the whole pair is the key and its value is empty, so a bare "phone" is
        // reported, not switched on.
        std::string key = decodeQueryValue(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : decodeQueryValue(pair.substr(eq + 1));
        auto bad = [&](const char* why) { o.problems.push_back(key + "=" + value + ": " + why); };
        if (key == "scene") {
            // The address comes from anyone: it may name a scene, never a file.
            if (value.empty() || isScenePath(value))
                bad("not a scene name");
            else
                o.scene = value;
        } else if (key == "phone" || key == "autoplay") {
            std::optional<bool> on = parseSwitch(value);
            if (!on)
                bad("not 1 or 0");
            else
                (key == "phone" ? o.phone : o.autoplay) = *on;
        } else if (key == "seed") {
            std::uint64_t seed = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            // from_chars stops at the first non-digit, so "12x" yields 12 with `end` short of the
            // text's end; a number too large for 64 bits sets ec.
            if (value.empty() || ec != std::errc() || end != value.data() + value.size())
                bad("not a whole number");
            else
                o.seed = seed;
        }
    }
    return o;
}

}  // namespace Kelvane::App
