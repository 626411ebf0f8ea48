#pragma once
// A material: a base colour ("_Color") and further named colour properties
// ("_EmissionColor", ...). A plain value: every Renderer holds its own, so
// changing one renderer's material never changes another's, clones included.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/describe.h"

namespace Kelvane::Engine {

struct MaterialColor {
    std::string name;
    Color value{0, 0, 0, 0};

    static void describe(RecordBuilder<MaterialColor>& r);
};

struct Material {
    static constexpr std::string_view kBaseColor = "_Color";

    Color color{1, 1, 1, 1};            // "_Color"
    std::vector<MaterialColor> colors;  // the other named colours

    bool hasColor(std::string_view name) const;
    // The named colour; (0, 0, 0, 0) when the material has no such property.
    Color getColor(std::string_view name) const;
    // Sets the named colour, adding the property when it is missing.
    void setColor(std::string_view name, Color value);

    static void describe(RecordBuilder<Material>& r);
};

}  // namespace Kelvane::Engine
