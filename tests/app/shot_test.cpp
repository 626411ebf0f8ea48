// `kelvane shot` draws a frame offscreen into a PNG without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/ui/picture.h"
#include "tests/app/program.h"

namespace Kelvane::App {
namespace {

using Kelvane::Test::runKelvane;

TEST(KelvaneShot, WritesTheFrameAtTheGivenTimeAsAPicture) {
    const std::string file = Kelvane::Test::scratchFile("range.png");
    // The program loads the system's GL driver, whose own allocations outlive
    // the process under the leak checker of the sanitizer build; the engine's
    // window code is leak-checked in process by the window tests.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    auto r = runKelvane({"shot", "ShootingRange", "--seconds", "0.5", "--screen", "160x90", "--out", file});
    ::unsetenv("ASAN_OPTIONS");
    if (r.status != 0 && r.err.find("no GL context") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    auto picture = Engine::Picture::loadFile(file, error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, 160);
    EXPECT_EQ(picture->height, 90);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < picture->height; y += 3)
        for (int x = 0; x < picture->width; x += 3) {
            const Engine::Color c = picture->pixel(x, y);
            colours.insert(static_cast<std::uint32_t>(c.r * 255) << 16 | static_cast<std::uint32_t>(c.g * 255) << 8 |
                           static_cast<std::uint32_t>(c.b * 255));
            EXPECT_FLOAT_EQ(c.a, 1) << "a screenshot is opaque";
        }
    EXPECT_GT(colours.size(), 20u) << "a lit scene with its sky and interface, not a cleared frame";
}

TEST(KelvaneShot, RefusesMissingOrWrongArguments) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"shot", "ShootingRange"}, 2, "shot needs --out FILE.png"},
        {{"shot", "--out", "x.png"}, 2, "shot needs a scene"},
        {{"shot", "ShootingRange", "--out", "x.png", "--report", "-"}, 2, "shot does not take --report"},
        {{"shot", "NoSuchScene", "--out", Kelvane::Test::scratchFile("none.png")}, 1, "NoSuchScene"},
    };
    for (const Case& c : cases) {
        auto r = runKelvane(c.args);
        EXPECT_EQ(r.status, c.status) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace Kelvane::App
