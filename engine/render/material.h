#pragma once
// A material: a base colour ("_Color") multiplied by an optional base colour
// texture, an emission colour ("_EmissionColor") scaled by its intensity, a
// smoothness that sharpens and strengthens highlights, and further named
// colour properties. A plain value: every Renderer holds its own, so changing
// one renderer's material never changes another's, clones included.
//
// Colours are authored as seen (sRGB); the renderer lights in linear space.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/describe.h"
#include "engine/render/texture.h"

namespace Kelvane::Engine {

struct MaterialColor {
    std::string name;
    Color value{0, 0, 0, 0};

    static void describe(RecordBuilder<MaterialColor>& r);
};

struct Material {
    static constexpr std::string_view kBaseColor = "_Color";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";

    Color color{1, 1, 1, 1};            // "_Color"
    std::vector<MaterialColor> colors;  // the other named colours
    AssetRef<Texture> texture;          // base colour texture; none is plain white
    Vec2 textureScale{1, 1};            // repeats of the texture across the mesh
    float emissionIntensity = 1;        // scales "_EmissionColor"
    float smoothness = 0.2f;            // 0 matte .. 1 polished

    bool hasColor(std::string_view name) const;
    // The named colour; (0, 0, 0, 0) when the material has no such property.
    Color getColor(std::string_view name) const;
    // Sets the named colour, adding the property when it is missing.
    void setColor(std::string_view name, Color value);

    static void describe(RecordBuilder<Material>& r);
};

}  // namespace Kelvane::Engine
