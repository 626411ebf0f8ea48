#pragma once
// What the game asks of a preferences store: floats by key that survive a
// restart. The desktop store is a file (preferences.h); another platform can
// keep them elsewhere behind the same calls. Runtimes register the store as
// world.service<PreferenceStore>().
#include <string_view>

namespace Kelvane::Engine {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual float getFloat(std::string_view key, float defaultValue) const = 0;
    // Kept at once where the store saves automatically.
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    // False (and a warning) when the values cannot be kept.
    virtual bool save() = 0;
};

}  // namespace Kelvane::Engine
