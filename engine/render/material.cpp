/*
 * Reads and writes a material's colours by name: "_Color" maps to its own field, any other name to
 * a linear search of the list. The three accessors test the base name first, so a list entry that
 * happened to be called "_Color" could not be reached by name.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace Kelvane::Engine {

void MaterialColor::describe(RecordBuilder<MaterialColor>& r) {
    r.field<&MaterialColor::name>("name").field<&MaterialColor::value>("value");
}

void Material::describe(RecordBuilder<Material>& r) {
    r.field<&Material::color>("color")
        .field<&Material::colors>("colors")
        .field<&Material::texture>("texture")
        .field<&Material::textureScale>("textureScale")
        .field<&Material::emissionIntensity>("emissionIntensity")
        .field<&Material::smoothness>("smoothness");
}

bool Material::hasColor(std::string_view name) const {
    return name == kBaseColor ||
           std::any_of(colors.begin(), colors.end(), [&](const MaterialColor& c) { return c.name == name; });
}

Color Material::getColor(std::string_view name) const {
    if (name == kBaseColor) return color;
    for (const MaterialColor& c : colors)
        if (c.name == name) return c.value;
    return {0, 0, 0, 0};
}

void Material::setColor(std::string_view name, Color value) {
    if (name == kBaseColor) {
        color = value;
        return;
    }
    for (MaterialColor& c : colors)
        if (c.name == name) {
            c.value = value;
            return;
        }
    // Reached only when no entry matched, so setColor does not add a duplicate name. Growing the
    // list may move its entries, which invalidates references taken to them earlier.
    colors.push_back({std::string(name), value});
}

}  // namespace Kelvane::Engine
