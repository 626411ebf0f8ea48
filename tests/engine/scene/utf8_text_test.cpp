// UTF-8 validity as `kelvane check` judges authored text (RFC 3629).
#include <gtest/gtest.h>

#include "engine/scene/utf8_text.h"

namespace Kelvane::Engine {
namespace {

// invalidAt counts bytes from zero, not characters. shown is the text with its malformed bytes
// spelled as hex escapes, and equals text when that is valid.
struct Utf8Case {
    const char* what;
    std::string text;
    std::size_t invalidAt;  // npos: valid
    std::string shown;
};

constexpr auto kValid = std::string_view::npos;

TEST(Utf8Text, FindsTheFirstMalformedSequenceAndShowsItsBytes) {
    // A sequence cut short is placed at its lead byte: after "ab" that is 2, and both of its bytes
    // are shown escaped. The literal with the stray byte 80 is split before its "b", which would
    // otherwise be read as another hex digit.
    const Utf8Case cases[] = {
        {"plain ASCII", "Ground", kValid, "Ground"},
        {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xaf", kValid,
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xaf"},
        {"the last code point", "\xf4\x8f\xbf\xbf", kValid, "\xf4\x8f\xbf\xbf"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         1, "a\\x80b"},
        {"a byte never used",
         "Gr\xff"
         "ound",
         2, "Gr\\xFFound"},
        {"a lead byte without its continuation", "Gr\xc3o", 2, "Gr\\xC3o"},
        {"a sequence cut short at the end", "ab\xe2\x82", 2, "ab\\xE2\\x82"},
        {"an overlong two-byte form", "\xc0\x80", 0, "\\xC0\\x80"},
        {"an overlong three-byte form", "\xe0\x80\xaf", 0, "\\xE0\\x80\\xAF"},
        {"a surrogate", "x\xed\xa0\x80", 1, "x\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 0, "\\xF4\\x90\\x80\\x80"},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(invalidUtf8At(c.text), c.invalidAt) << c.what;
        EXPECT_EQ(showInvalidUtf8(c.text), c.shown) << c.what;
    }
}

}  // namespace
}  // namespace Kelvane::Engine
