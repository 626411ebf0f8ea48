/*
 * Checks that preferences keep float values across restarts, and what happens when the file is
 * damaged, cannot be written or has no place to go. Most tests write through one Preferences
 * object and read back through a fresh one on the same path, which shows what is on disk and not
 * just in memory. With auto-save on, setFloat() writes at once; a failed save keeps the value in
 * memory for the next. The end of the file tests how the folder is chosen from environment
 * variables.
 */
#include "engine/prefs/preferences.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "engine/prefs/atomic_file.h"
#include "engine/prefs/config_dir.h"
#include "tests/engine/prefs/temp_dir.h"

using namespace Kelvane::Engine;
using Kelvane::Engine::Testing::TempDir;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return dir / "kelvane/preferences.json"; }
    // The empty braces become a default-constructed directory_iterator, which is the end iterator.
    // Subfolders count as one entry and are not searched.
    std::size_t filesIn(const std::filesystem::path& folder) const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    TempDir dir;
    Log log;
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
    {
        Preferences prefs(file(), &log);
        EXPECT_FALSE(prefs.hasKey("MusicVolume"));
        EXPECT_EQ(prefs.getFloat("MusicVolume", 1), 1.0f);
        prefs.setFloat("MusicVolume", 0);
        prefs.setFloat("SoundVolume", 1);
        prefs.setFloat("Odd", 0.1f);
    }
    Preferences again(file(), &log);
    EXPECT_TRUE(again.hasKey("MusicVolume"));
    // The default differs from the stored value here and below, so a lost key cannot pass for a
    // saved one.
    EXPECT_EQ(again.getFloat("MusicVolume", 1), 0.0f);
    EXPECT_EQ(again.getFloat("SoundVolume", 0), 1.0f);
    EXPECT_EQ(again.getFloat("Odd", 0), 0.1f);  // exactly the float stored
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(PreferencesTest, WithoutAutoSaveOnlySaveWrites) {
    Preferences prefs(file(), &log);
    prefs.setAutoSave(false);
    prefs.setFloat("SoundVolume", 0);
    EXPECT_FALSE(Preferences(file()).hasKey("SoundVolume"));
    EXPECT_TRUE(prefs.save());
    EXPECT_TRUE(Preferences(file()).hasKey("SoundVolume"));
    prefs.deleteKey("SoundVolume");
    prefs.save();
    EXPECT_FALSE(Preferences(file()).hasKey("SoundVolume"));
}

TEST_F(PreferencesTest, CorruptFileGivesDefaultsAndOneWarningAndIsKeptAside) {
    const std::string garbage = "{\"MusicVolume\": 0, \"SoundVol";
    Testing::writeText(file(), garbage);
    Preferences prefs(file(), &log);
    // The cut-off file is rejected as a whole: MusicVolume was complete in it with 0, but the
    // default 1 comes back.
    EXPECT_EQ(prefs.getFloat("MusicVolume", 1), 1.0f);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("not a valid preferences file"));

    prefs.setFloat("MusicVolume", 0);
    // The damaged text is still there under another name after the first save replaces the file,
    // and that save adds no second warning.
    EXPECT_EQ(Testing::readText(file().string() + ".corrupt"), garbage);
    EXPECT_EQ(Preferences(file()).getFloat("MusicVolume", 1), 0.0f);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

TEST_F(PreferencesTest, WrongShapesAreCorruptToo) {
    for (const char* text : {"", "[1, 2]", "3", "{\"a\": 1} trailing"}) {
        Testing::writeText(file(), text);
        Log fresh;
        Preferences prefs(file(), &fresh);
        EXPECT_FALSE(prefs.hasKey("a")) << text;
        EXPECT_EQ(fresh.count(LogLevel::Warning), 1u) << text;
    }
}

TEST_F(PreferencesTest, EntriesThatAreNotNumbersAreSkippedWithOneWarning) {
    // 1e39 fits a double but not a float, whose limit is about 3.4e38; 1e999 is too large even for
    // a double. One bad entry does not cost the others: MusicVolume is still read.
    Testing::writeText(file(), R"({"MusicVolume": 0, "SoundVolume": "off", "Other": null,
                                   "Big": 1e39, "Huge": 1e999, "Small": -1e39})");
    Preferences prefs(file(), &log);
    EXPECT_EQ(prefs.getFloat("MusicVolume", 1), 0.0f);
    for (const char* key : {"SoundVolume", "Other", "Big", "Huge", "Small"}) {
        EXPECT_FALSE(prefs.hasKey(key)) << key;
        EXPECT_EQ(prefs.getFloat(key, 0.5f), 0.5f) << key << " keeps the default";
    }
    ASSERT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("\"SoundVolume\""));
    EXPECT_TRUE(log.contains("\"Big\" (number 1e+39 is out of the 32-bit float range)")) << log.entries()[0].text;

    // The next save writes only numbers that read back as themselves.
    prefs.setFloat("MusicVolume", 0.25f);
    EXPECT_EQ(Testing::readText(file()).find("null"), std::string::npos) << Testing::readText(file());
    Log again;
    EXPECT_EQ(Preferences(file(), &again).getFloat("MusicVolume", 1), 0.25f);
    EXPECT_EQ(again.entries().size(), 0u);
}

TEST_F(PreferencesTest, ASaveRemovesTheTemporaryFilesOfSavesKilledPartWay) {
    // A process that has ended: its number names no running process.
    pid_t gone = ::fork();
    // _exit ends the child at once, without running the test program's exit handlers or flushing
    // output buffers copied from the parent.
    if (gone == 0) ::_exit(0);
    // A failed fork gives -1 and stops the test here. The child must then be waited for, since an
    // ended process keeps its number until its parent collects it.
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    // The process number stands between ".tmp." and the last part of the name. It decides whether
    // a leftover is removed, as the three files hold the same text.
    const std::string stale = file().string() + ".tmp." + std::to_string(gone) + ".0";
    const std::string running = file().string() + ".tmp.1.0";  // pid 1 always runs
    const std::string other = file().string() + ".other";
    for (const std::string& f : {stale, running, other}) Testing::writeText(f, "{\"Music");
    Preferences prefs(file(), &log);
    prefs.setFloat("MusicVolume", 1);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(running)) << "a save in progress elsewhere is left alone";
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(Preferences(file()).getFloat("MusicVolume", 0), 1.0f);
}

TEST_F(PreferencesTest, NonFiniteValuesAreRefused) {
    Preferences prefs(file(), &log);
    prefs.setFloat("SoundVolume", 1);
    // A refused value leaves the earlier one in place, in memory and on disk, and each refusal
    // logs its own warning.
    prefs.setFloat("SoundVolume", std::nanf(""));
    prefs.setFloat("SoundVolume", INFINITY);
    EXPECT_EQ(prefs.getFloat("SoundVolume", 0), 1.0f);
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
    EXPECT_EQ(Preferences(file()).getFloat("SoundVolume", 0), 1.0f);
}

TEST_F(PreferencesTest, KeysThatAreNotUtf8DoNotStopTheSave) {
    Preferences prefs(file(), &log);
    // These bytes never occur in UTF-8. The key must not keep the valid one set after it from
    // being saved.
    prefs.setFloat("\xff\xfe", 1);
    prefs.setFloat("SoundVolume", 0);
    EXPECT_EQ(log.entries().size(), 0u);
    EXPECT_EQ(Preferences(file()).getFloat("SoundVolume", 1), 0.0f);
}

class FailedWrite : public PreferencesTest, public ::testing::WithParamInterface<AtomicWriteStep> {};

TEST_P(FailedWrite, LeavesTheOldFileIntactAndNoTemporaryFile) {
    Preferences prefs(file(), &log);
    prefs.setFloat("MusicVolume", 1);
    const std::string before = Testing::readText(file());
    // Without this, two empty reads would compare equal below and prove nothing.
    ASSERT_FALSE(before.empty());

    AtomicWriteStep failing = GetParam();
    prefs.setFileWriter([failing](const std::filesystem::path& f, std::string_view contents, std::string& error) {
        // The callback is asked at each step, and returning false makes that step fail. The chosen
        // step is captured by value because the writer stays in prefs after this call.
        return writeFileAtomically(f, contents, error, [failing](AtomicWriteStep s) { return s != failing; });
    });
    prefs.setFloat("MusicVolume", 0);

    EXPECT_EQ(Testing::readText(file()), before);
    // Only the preferences file may remain. In the Rename case the temporary file has already been
    // written, so it has to be cleaned up too.
    EXPECT_EQ(filesIn(file().parent_path()), 1u);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("cannot save"));
    EXPECT_EQ(Preferences(file()).getFloat("MusicVolume", -1), 1.0f);
    // The value is still held and goes out with the next good save.
    prefs.setFileWriter([](const std::filesystem::path& f, std::string_view c, std::string& e) {
        return writeFileAtomically(f, c, e);
    });
    EXPECT_TRUE(prefs.save());
    EXPECT_EQ(Preferences(file()).getFloat("MusicVolume", -1), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FailedWrite,
                         ::testing::Values(AtomicWriteStep::CreateTemp, AtomicWriteStep::Write, AtomicWriteStep::Sync,
                                           AtomicWriteStep::Rename));

TEST_F(PreferencesTest, FolderThatCannotBeMadeIsAFailedSave) {
    // A regular file blocks the folder whatever rights the user has, so the test also works for
    // root.
    Testing::writeText(dir / "blocker", "a file where a folder should be");
    Preferences prefs(dir / "blocker/preferences.json", &log);
    prefs.setFloat("SoundVolume", 0);
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(log.contains("cannot create the folder"));
    EXPECT_EQ(prefs.getFloat("SoundVolume", 1), 0.0f);
}

TEST_F(PreferencesTest, AnEmptyPathKeepsValuesInMemoryOnly) {
    Preferences prefs(std::filesystem::path(), &log);
    prefs.setFloat("SoundVolume", 0);
    EXPECT_EQ(prefs.getFloat("SoundVolume", 1), 0.0f);
    // With no path there is nothing to write, and that counts as success, not as a failed save.
    EXPECT_TRUE(prefs.save());
    EXPECT_EQ(log.entries().size(), 0u);
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable, while "" sets it to empty; the ConfigDir test needs both.
    // Only the pointer to the name is kept, so the name must outlive this object, as a literal
    // does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, since the text getenv returns may change once the variable is set
        // again.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again, not left empty.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ConfigDir, FollowsXdgConfigHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // XDG_CONFIG_HOME counts only as an absolute path: a relative or empty one falls back to
    // .config under HOME. With neither variable set the result is an empty path.
    for (const Case& c : {Case{"/xdg", "/home/u", "/xdg/kelvane"}, Case{nullptr, "/home/u", "/home/u/.config/kelvane"},
                          Case{"relative/dir", "/home/u", "/home/u/.config/kelvane"},
                          Case{"", "/home/u", "/home/u/.config/kelvane"}, Case{nullptr, nullptr, ""}}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(userConfigDir(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
        EXPECT_EQ(Preferences::defaultFile(), std::filesystem::path("/xdg/kelvane/preferences.json"));
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    // The empty path passes on to Preferences, which then keeps values in memory only.
    EXPECT_TRUE(Preferences::defaultFile().empty());
}

}  // namespace
