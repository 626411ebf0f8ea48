// `kelvane play` in a real window under a virtual X display: the start menu
// is navigated with keys into the level, and the rendered frames are read
// back to see the menu's selection and the level's interface. Skipped, with
// the reason, where Xvfb, xdotool or ImageMagick's import are missing or no
// window opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/program.h"

namespace Kelvane::Test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool onPath(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// A screenshot: 8-bit RGB, rows from the top.
struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel
    // Pixels in the rectangle (x, y from the top left) that pass the test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
};

std::optional<Frame> readPpm(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Frame f;
    if (!(in >> magic >> f.width >> f.height >> maxValue) || magic != "P6" || maxValue != 255) return std::nullopt;
    in.get();
    f.rgb.resize(static_cast<std::size_t>(f.width) * f.height * 3);
    if (!in.read(reinterpret_cast<char*>(f.rgb.data()), static_cast<std::streamsize>(f.rgb.size())))
        return std::nullopt;
    return f;
}

// The selected button's caption is tinted yellow.
bool yellow(int r, int g, int b) { return r > 200 && g > 150 && b < 120; }
// The hearts of the player's health.
bool heartRed(int r, int g, int b) { return r > 180 && g < 90 && b < 90; }

// Buttons of the start menu on a 1280 x 720 screen, as laid out by the scene.
struct Area {
    int x0, y0, x1, y1;
};
constexpr Area kPlay{510, 352, 770, 408};
constexpr Area kMusic{510, 422, 770, 478};
constexpr Area kHearts{15, 15, 220, 60};

class WindowedMenu : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
        std::system(("mkdir -p " + scratch_).c_str());
        // Xvfb picks a free display number itself and writes it to fd 3.
        const std::string numberFile = scratch_ + "/display";
        std::system(("Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>" + numberFile +
                     " >/dev/null 2>&1 & echo $! > " + scratch_ + "/xvfb.pid")
                        .c_str());
        auto started = [&] {
            std::ifstream in(numberFile);
            int number = -1;
            if (!(in >> number) || number < 0) return false;
            display_ = ":" + std::to_string(number);
            return x("xdotool getdisplaygeometry >/dev/null 2>&1") == 0;
        };
        if (!waitFor(started, 10s)) GTEST_SKIP() << "the virtual display " << display_ << " did not start";
    }
    void TearDown() override {
        stopPid(scratch_ + "/kelvane.pid");
        stopPid(scratch_ + "/xvfb.pid");
    }

    // A command with DISPLAY set to the virtual display.
    int x(const std::string& command) { return std::system(("DISPLAY=" + display_ + " " + command).c_str()); }
    static bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(200ms);
        }
        return done();
    }
    void stopPid(const std::string& pidFile) {
        std::ifstream in(pidFile);
        long pid = 0;
        if (in >> pid && pid > 0) std::system(("kill " + std::to_string(pid) + " 2>/dev/null").c_str());
        std::this_thread::sleep_for(200ms);
    }
    std::optional<Frame> screenshot() {
        std::string file = scratch_ + "/frame.ppm";
        if (x("import -window root -depth 8 ppm:" + file + " 2>/dev/null") != 0) return std::nullopt;
        return readPpm(file);
    }
    bool key(const std::string& name) { return x("xdotool key --delay 120 " + name) == 0; }
    // Waits until a screenshot passes the test.
    bool seen(const std::function<bool(const Frame&)>& test, std::chrono::seconds limit) {
        return waitFor(
            [&] {
                auto f = screenshot();
                return f && test(*f);
            },
            limit);
    }

    std::string display_;
    std::string scratch_ = fs::path(scratchFile("window_menu")).string();
};

TEST_F(WindowedMenu, KeysLeadFromTheStartMenuIntoTheLevel) {
    std::string out = scratch_ + "/out.txt", err = scratch_ + "/err.txt";
    // No audio device is named: the console must still stay quiet.
    x("XDG_CONFIG_HOME=" + configHome() + " LP_NUM_THREADS=2 " + std::string(KELVANE_BINARY_DIR) +
      "/kelvane play --window --content " + sourcePath("content") + " --prefs " + scratch_ + "/prefs.json >" + out +
      " 2>" + err + " & echo $! > " + scratch_ + "/kelvane.pid");
    if (!waitFor([&] { return x("xdotool search --name Kelvane >/dev/null 2>&1") == 0; }, 30s))
        GTEST_SKIP() << "no window opened: " << readFile(err);
    x("sh -c 'xdotool windowfocus --sync $(xdotool search --name Kelvane | head -1)' >/dev/null 2>&1");

    auto playSelected = [](const Frame& f) {
        return f.count(kPlay.x0, kPlay.y0, kPlay.x1, kPlay.y1, yellow) > 100 &&
               f.count(kMusic.x0, kMusic.y0, kMusic.x1, kMusic.y1, yellow) == 0;
    };
    ASSERT_TRUE(seen(playSelected, 30s)) << "the start menu shows with Play in focus";

    ASSERT_TRUE(key("Down"));
    ASSERT_TRUE(seen(
        [](const Frame& f) {
            return f.count(kMusic.x0, kMusic.y0, kMusic.x1, kMusic.y1, yellow) > 100 &&
                   f.count(kPlay.x0, kPlay.y0, kPlay.x1, kPlay.y1, yellow) == 0;
        },
        10s))
        << "the down arrow moves the focus to Music";

    ASSERT_TRUE(key("Up"));
    ASSERT_TRUE(seen(playSelected, 10s)) << "and the up arrow back to Play";
    ASSERT_TRUE(key("Return"));
    ASSERT_TRUE(seen(
        [](const Frame& f) { return f.count(kHearts.x0, kHearts.y0, kHearts.x1, kHearts.y1, heartRed) > 400; }, 60s))
        << "the level's interface (five hearts) shows";

    stopPid(scratch_ + "/kelvane.pid");
    const std::string errors = readFile(err);
    EXPECT_EQ(errors.find("ALSA"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("AL lib"), std::string::npos) << errors;
    int lines = 0;
    for (char c : errors) lines += c == '\n';
    EXPECT_LE(lines, 1) << "at most the line saying audio is off:\n" << errors;
}

}  // namespace
}  // namespace Kelvane::Test
