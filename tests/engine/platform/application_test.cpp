/*
 * Checks which addresses the application hands to the system's opener, what it logs when it
 * refuses or fails, and its quit and phone queries. A launcher that only records its arguments
 * stands in for real processes, so most tests start no program. SpawnLauncher is tested apart,
 * with real ones.
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>

#include "engine/platform/web_address.h"

using namespace Kelvane::Engine;

namespace {

class RecordingLauncher : public ProcessLauncher {
public:
    // The application owns the launcher, so the calls go to a list outside it that the test can
    // still read.
    explicit RecordingLauncher(std::vector<std::vector<std::string>>& calls) : calls_(calls) {}
    bool launch(const std::vector<std::string>& argv, std::string&) override {
        calls_.push_back(argv);
        return true;
    }

private:
    std::vector<std::vector<std::string>>& calls_;
};

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() : app(world, std::make_unique<RecordingLauncher>(calls)) {}
    World world;
    // Declared before app, as world is: members are built in this order and destroyed in reverse,
    // so both outlive the application that uses them.
    std::vector<std::vector<std::string>> calls;
    Application app;
};

TEST_F(ApplicationTest, OpensWebAddressesAsOneArgumentOfXdgOpen) {
    const std::string address = "https://example.com/page?q=a;b&c=$(id)'x'|tee#top";
    EXPECT_TRUE(app.openURL(address));
    // The scheme matches in either case, and the address is passed on as written.
    EXPECT_TRUE(app.openURL("HTTP://Example.com"));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", address}));
    EXPECT_EQ(calls[1], (std::vector<std::string>{"xdg-open", "HTTP://Example.com"}));
    EXPECT_EQ(world.log().entries().size(), 0u);
}

TEST_F(ApplicationTest, RefusesEveryOtherAddressWithAWarning) {
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript://example.com",
        "mailto:a@b.c",
        "ftp://example.com",
        "example.com",
        "",
        "https://",
        "https:///path",
        "https:example.com",
        "https://exa mple.com",
        "https://example.com/\nInjected: line",
        "https://example.com/\x7f",
    };
    for (const char* address : refused) {
        Log& log = world.log();
        // Cleared for each address, so the count below shows one warning per refusal.
        log.clear();
        EXPECT_FALSE(app.openURL(address)) << address;
        EXPECT_EQ(log.count(LogLevel::Warning), 1u) << address;
        EXPECT_EQ(log.entries().back().text.find('\n'), std::string::npos) << "control characters reach the log";
    }
    EXPECT_TRUE(calls.empty());
    // The prefix makes this address 8 characters longer than the limit.
    EXPECT_FALSE(app.openURL(std::string("https://") + std::string(kMaxWebAddressLength, 'a')));
    EXPECT_TRUE(calls.empty());
}

TEST_F(ApplicationTest, QuitIsAFlagAndPhoneComesFromTheScreen) {
    EXPECT_FALSE(app.quitRequested());
    app.quit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_FALSE(app.isPhone());
    world.screen().phone = true;
    EXPECT_TRUE(app.isPhone());
}

TEST(WebAddress, PrintableFormEscapesControlAndNonAsciiBytes) {
    // Escaping goes byte by byte, so the two-byte é becomes two escapes.
    EXPECT_EQ(printableAddress("a\nb\x1b[31m\xc3\xa9"), "a\\x0Ab\\x1B[31m\\xC3\\xA9");
    EXPECT_EQ(printableAddress(std::string(500, 'x')).size(), 203u);
}

TEST(SpawnLauncher, StartsProgramsWithoutAShellAndReportsMissingOnes) {
    SpawnLauncher launcher;
    std::string error;
    // The program true ignores its arguments and succeeds.
    EXPECT_TRUE(launcher.launch({"true", "; echo shell"}, error)) << error;
    // A missing program must fail in launch() itself, with its name in the error.
    EXPECT_FALSE(launcher.launch({"kelvane-no-such-program"}, error));
    EXPECT_NE(error.find("kelvane-no-such-program"), std::string::npos) << error;
    EXPECT_FALSE(launcher.launch({}, error));
}

TEST(ApplicationFailures, LauncherFailureIsAWarningNotASuccess) {
    struct Failing : ProcessLauncher {
        bool launch(const std::vector<std::string>&, std::string& error) override {
            error = "no browser";
            return false;
        }
    };
    World world;
    Application app(world, std::make_unique<Failing>());
    EXPECT_FALSE(app.openURL("https://example.com"));
    EXPECT_TRUE(world.log().contains("no browser"));
}

}  // namespace
