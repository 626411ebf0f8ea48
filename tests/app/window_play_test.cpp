// How `kelvane play` chooses between a window and the headless fallback.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/app/program.h"

namespace Kelvane::Test {
namespace {

// The reason printed between the parentheses is left open: the fallback test matches the text
// before it and after it, not the reason itself.
constexpr const char* kFallbackStart = "kelvane: no window can be opened here (";
constexpr const char* kFallbackEnd = "); playing \"StartMenu\" headless with autoplay\n";
constexpr const char* kHeadlessLine = "kelvane: --headless was given; playing \"StartMenu\" headless with autoplay\n";

TEST(KelvanePlayWindow, HeadlessFlagFallsBackEvenWithADisplayNamed) {
    ScopedEnv display("DISPLAY", ":kelvane-test");
    ProgramResult r = runKelvane({"play", "--headless"});
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind with position 0 can match at the very start alone, so this is a starts-with check.
    // Output printed ahead of the line makes it npos and fails the test.
    EXPECT_EQ(r.out.rfind(kHeadlessLine, 0), 0u) << r.out;
}

TEST(KelvanePlayWindow, WindowFlagFailsWhenNoWindowCanBeOpened) {
    // No display named at all, and one named that no server answers (SDL
    // would quietly pick its invisible offscreen driver there).
    const std::optional<std::string> displays[] = {std::nullopt, ":kelvane-test-no-server"};
    // Cleared as well as DISPLAY, since a Wayland session on the machine running the test could
    // otherwise supply a window and make --window succeed.
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    for (const auto& d : displays) {
        ScopedEnv display("DISPLAY", d);
        ProgramResult r = runKelvane({"play", "--window"});
        EXPECT_EQ(r.status, 1) << d.value_or("(unset)");
        EXPECT_NE(r.err.find("kelvane: cannot open a window: "), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("headless"), std::string::npos) << "no fallback with --window";
    }
}

TEST(KelvanePlayWindow, DisplayWithoutServerFallsBackWithTheUsualLine) {
    ScopedEnv display("DISPLAY", ":kelvane-test-no-server");
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    ProgramResult r = runKelvane({"play"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(kFallbackStart, 0), 0u) << r.out;
    // Cuts out the first line with its newline. If there is no newline, npos + 1 wraps to 0, the
    // line comes out empty and the ends_with check fails.
    std::string first = r.out.substr(0, r.out.find('\n') + 1);
    EXPECT_TRUE(first.ends_with(kFallbackEnd)) << first;
}

TEST(KelvanePlayWindow, WindowAndHeadlessTogetherAreRefused) {
    ProgramResult r = runKelvane({"play", "--window", "--headless"});
    // Status 2 marks refused arguments, apart from the status 1 that --window gives when no window
    // opens.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--window and --headless cannot be used together"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace Kelvane::Test
