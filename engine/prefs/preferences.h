#pragma once
// The preferences store: floats by key that survive a restart, kept in a
// small JSON file (by default userConfigDir()/preferences.json). Register it
// with world.setService<Preferences>(&prefs).
//
// The file is read when the store is made. A missing file is an empty store;
// a corrupt or unreadable one yields an empty store and one warning, and is
// moved aside to "<name>.corrupt" before the first save replaces it. Saving
// replaces the file atomically, so a failed or interrupted save leaves the
// previous file as it was. setFloat saves at once unless auto-save is off.
// A store made with an empty path lives in memory only and saves nothing.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace Kelvane::Engine {

class Preferences : public PreferenceStore {
public:
    using FileWriter = std::function<bool(const std::filesystem::path&, std::string_view contents, std::string& error)>;

    // Warnings go to `log` when given.
    explicit Preferences(std::filesystem::path file = defaultFile(), Log* log = nullptr);
    // userConfigDir()/preferences.json; empty (a store in memory only) when
    // there is no config folder to use.
    static std::filesystem::path defaultFile();

    float getFloat(std::string_view key, float defaultValue) const override;
    // A value that is not a finite number is refused with a warning.
    void setFloat(std::string_view key, float value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    // Writes the file; false (and a warning) when it cannot.
    bool save() override;

    const std::filesystem::path& file() const { return file_; }
    void setAutoSave(bool on) { autoSave_ = on; }
    void setLog(Log* log) { log_ = log; }
    // Replaces the atomic writer (tests simulate failures with it).
    void setFileWriter(FileWriter writer) { writer_ = std::move(writer); }

private:
    void read();
    void warn(std::string text) const;

    std::filesystem::path file_;
    Log* log_;
    std::map<std::string, float, std::less<>> values_;
    FileWriter writer_;
    bool autoSave_ = true;
    bool corrupt_ = false;  // the file on disk could not be read
};

}  // namespace Kelvane::Engine
