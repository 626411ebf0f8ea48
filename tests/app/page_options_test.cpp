/*
 * Checks how a page's query string becomes options. parsePageQuery never fails as a whole: a bad
 * value leaves the default or the detected setting in place and adds an entry to problems, while
 * decodeQueryValue undoes the URL escapes.
 */
#include "app/page_options.h"

#include <gtest/gtest.h>

namespace Kelvane::App {
namespace {

// The query and touchScreen go in; the other fields are the expected result, with problems as a
// count.
struct QueryCase {
    const char* query;
    bool touchScreen;
    const char* scene;
    bool phone;
    bool autoplay;
    std::uint64_t seed;
    std::size_t problems;
};

TEST(PageOptions, QueryDecidesSceneAndPhoneRules) {
    // Empty parts and unknown keys such as x are passed over without a problem, while each bad
    // value counts, so two bad seeds give 2.
    const QueryCase cases[] = {
        {"", false, "", false, false, 1, 0},
        {"", true, "", true, false, 1, 0},           // a touch screen is a phone
        {"?phone=1", false, "", true, false, 1, 0},  // forced on a desktop
        {"?phone=0", true, "", false, false, 1, 0},  // forced off on a touch screen
        {"?scene=ShootingRange&autoplay=1&seed=7", false, "ShootingRange", false, true, 7, 0},
        {"?scene=Route%20Demo", false, "Route Demo", false, false, 1, 0},
        {"?scene=Route+Demo&&x=1", false, "Route Demo", false, false, 1, 0},
        {"?scene=..%2Fsecret.json", false, "", false, false, 1, 1},  // never a file
        {"?scene=levels/demo", false, "", false, false, 1, 1},
        {"?scene=", false, "", false, false, 1, 1},
        {"?phone=maybe", true, "", true, false, 1, 1},  // bad value: detection holds
        {"?seed=-3&seed=12x", false, "", false, false, 1, 2},
        {"?seed=18446744073709551615", false, "", false, false, 18446744073709551615ull, 0},
        {"?seed=18446744073709551616", false, "", false, false, 1, 1},  // out of range
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.query);
        PageOptions o = parsePageQuery(c.query, c.touchScreen);
        EXPECT_EQ(o.scene, c.scene);
        EXPECT_EQ(o.phone, c.phone);
        EXPECT_EQ(o.autoplay, c.autoplay);
        EXPECT_EQ(o.seed, c.seed);
        EXPECT_EQ(o.problems.size(), c.problems);
    }
}

TEST(PageOptions, ProblemsNameTheKeyAndValue) {
    PageOptions o = parsePageQuery("?phone=maybe", false);
    ASSERT_EQ(o.problems.size(), 1u);
    EXPECT_EQ(o.problems[0], "phone=maybe: not 1 or 0");
}

TEST(PageOptions, DecodingKeepsBrokenEscapes) {
    // Hex digits work in either case: %41 is A and %4a is J.
    EXPECT_EQ(decodeQueryValue("a%41%4a+b"), "aAJ b");
    EXPECT_EQ(decodeQueryValue("100%"), "100%");
    EXPECT_EQ(decodeQueryValue("%zz%4"), "%zz%4");
    // Escapes decode byte by byte, so a UTF-8 character comes out as its two bytes.
    EXPECT_EQ(decodeQueryValue("%C3%A9"), "\xC3\xA9");
}

}  // namespace
}  // namespace Kelvane::App
