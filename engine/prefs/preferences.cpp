/*
 * Loads the float map once, in the constructor, and answers reads from memory afterwards. A change
 * goes into the map first and, with auto-save on, the whole map is then written out through
 * writer_. A load that fails sets corrupt_, which the next save consults so that the old file is
 * moved aside before a new one takes its place.
 */
#include "engine/prefs/preferences.h"

#include <cmath>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/prefs/atomic_file.h"
#include "engine/prefs/config_dir.h"
#include "engine/scene/authored_file.h"
#include "engine/scene/json_document.h"
#include "engine/scene/scene_value_io.h"

namespace Kelvane::Engine {

using Json = nlohmann::json;

std::filesystem::path Preferences::defaultFile() {
    std::filesystem::path dir = userConfigDir();
    // The empty folder is tested first because joining the name to it would give a relative path,
    // and so a file in the working directory.
    return dir.empty() ? std::filesystem::path() : dir / "preferences.json";
}

Preferences::Preferences(std::filesystem::path file, Log* log)
    : file_(std::move(file)),
      log_(log),
      writer_([](const std::filesystem::path& f, std::string_view contents, std::string& error) {
          // The lambda is needed because writeFileAtomically has a fourth, defaulted parameter,
          // and defaults are lost when a function is stored in a std::function of three arguments.
          return writeFileAtomically(f, contents, error);
      }) {
    read();
}

void Preferences::warn(std::string text) const {
    if (log_) log_->warning("Preferences: " + text);
}

void Preferences::read() {
    if (file_.empty()) return;  // a store kept in memory only
    std::error_code ec;
    // When the existence check itself fails, ec is set and the read below goes ahead, so an
    // unreachable file is not taken for a first run.
    if (!std::filesystem::exists(file_, ec) && !ec) return;  // first run: an empty store
    std::string text, why;
    if (!readAuthoredFile(file_, text, why)) {
        corrupt_ = true;
        warn(file_.string() + " cannot be read (it " + why + "); using defaults");
        return;
    }
    JsonDocument doc(file_.string());
    SceneError error;
    if (!doc.parse(std::move(text), error) || !doc.root().isObject()) {
        corrupt_ = true;
        warn((doc.root().isObject() || !error.message.empty() ? error.text() : file_.string() + ": not an object") +
             "; not a valid preferences file, using defaults (it is kept as " + file_.filename().string() +
             ".corrupt when the preferences are next saved)");
        return;
    }
    // An entry that is not a finite 32-bit float (a string, 1e39, a number
    // too large to hold) keeps the default: one warning names them all.
    std::string skipped;
    for (JsonMember m : doc.root().members()) {
        float value = 0;
        std::string reason;
        if (SceneJson::readFloat(m.value(), value, reason))
            values_.insert_or_assign(std::string(m.key()), value);
        else
            skipped += (skipped.empty() ? "\"" : ", \"") + std::string(m.key()) + "\" (" + reason + ")";
    }
    if (!skipped.empty()) warn(file_.string() + ": ignored entries that are not finite numbers: " + skipped);
}

float Preferences::getFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Preferences::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        warn("refused to store " + std::to_string(value) + " under \"" + std::string(key) + "\": not a finite number");
        return;
    }
    auto it = values_.find(key);
    // An unchanged value returns before the save, so setting the same number every frame does not
    // rewrite the file.
    if (it != values_.end() && it->second == value) return;
    values_.insert_or_assign(std::string(key), value);
    // The result is not passed on: after a failed save the value stays in the map, and the next
    // successful save writes it with the rest.
    if (autoSave_) save();
}

bool Preferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (autoSave_) save();
}

bool Preferences::save() {
    if (file_.empty()) return true;
    if (corrupt_) {
        // Keep what could not be read rather than overwrite it.
        std::filesystem::path aside = file_;
        aside += ".corrupt";
        std::error_code ec;
        std::filesystem::rename(file_, aside, ec);
        // A failed rename matters only while the file is still there; if it has vanished
        // meanwhile, nothing is left to preserve and saving goes on.
        if (ec && std::filesystem::exists(file_)) {
            warn("cannot move the unreadable " + file_.string() + " aside (" + ec.message() + "); not saving");
            return false;
        }
        // Cleared only after the move, so a refused move is tried again by the next save, and
        // later saves do not push a good file aside.
        corrupt_ = false;
    }
    Json root = Json::object();
    for (const auto& [key, value] : values_) root[key] = value;
    std::string error;
    // A key that is not UTF-8 is written with replacement characters rather than lost to an exception.
    if (!writer_(file_, root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", error)) {
        warn("cannot save: " + error + "; the previous file is unchanged");
        return false;
    }
    return true;
}

}  // namespace Kelvane::Engine
