#pragma once
// One problem found in a scene, template or scene-list file: where it is
// (file, line when known, object path, field) and what is wrong.
#include <string>
#include <vector>

namespace Kelvane::Engine {

struct SceneError {
    std::string file;      // as given to the loader, e.g. "content/levels/level1.json"
    int line = 0;          // 1-based; 0 when unknown
    std::string object;    // object path "Root/Child"; empty when about the file itself
    std::string field;     // "KLVWeapon.damageAreas[1].multiplier"; empty when not about a field
    std::string message;   // what is wrong
    bool warning = false;  // a doubtful value that loads all the same

    // "content/a.json:12: object "Root/Gun", field "KLVWeapon.ammo": expected an integer, got "ten""
    std::string text() const;
};

using SceneErrors = std::vector<SceneError>;

// Whether any of them is an error rather than a warning.
bool hasErrors(const SceneErrors& errors);

// Every error on its own line.
std::string describe(const SceneErrors& errors);

}  // namespace Kelvane::Engine
