/*
 * Formats scene problems as text, leaving out the parts of the location that are unknown, and
 * tells real errors from warnings.
 */
#include "engine/scene/scene_error.h"

namespace Kelvane::Engine {

std::string SceneError::text() const {
    std::string out = file;
    if (line > 0) out += ":" + std::to_string(line);
    out += ": ";
    if (!object.empty()) out += "object \"" + object + "\", ";
    if (!field.empty()) out += "field \"" + field + "\", ";
    // Turns the last ", " into ": ", so object "Root" alone gives `a.json:12: object "Root":
    // message`.
    if (!object.empty() || !field.empty()) out.replace(out.size() - 2, 2, ": ");
    if (warning) out += "warning: ";
    out += message;
    return out;
}

bool hasErrors(const SceneErrors& errors) {
    for (const SceneError& e : errors)
        if (!e.warning) return true;
    return false;
}

std::string describe(const SceneErrors& errors) {
    std::string out;
    for (const SceneError& e : errors) out += e.text() + "\n";
    return out;
}

}  // namespace Kelvane::Engine
