/*
 * Maps the property names used in clips to enum values and back, and splits each property into a
 * group and a component index. The name lookups and the joined list all read one table, so a name
 * is spelled in a single place. Group and index together say which slot of a jointly written value
 * a curve fills: color.b is group Color, index 2. A new property needs a row in the table, a case
 * in the group switch, and a case in the component switch unless its index is 0.
 */
#include "engine/animation/animated_property.h"

#include <string>

namespace Kelvane::Engine {

namespace {
struct PropertyName {
    AnimatedProperty property;
    const char* name;
};
using P = AnimatedProperty;
// Scanned from the top and the first match wins, so each name and each property must have one row
// only.
constexpr PropertyName kNames[] = {
    {P::LocalPositionX, "localPosition.x"},
    {P::LocalPositionY, "localPosition.y"},
    {P::LocalPositionZ, "localPosition.z"},
    {P::LocalEulerX, "localEulerAngles.x"},
    {P::LocalEulerY, "localEulerAngles.y"},
    {P::LocalEulerZ, "localEulerAngles.z"},
    {P::LocalScaleX, "localScale.x"},
    {P::LocalScaleY, "localScale.y"},
    {P::LocalScaleZ, "localScale.z"},
    {P::ColorR, "color.r"},
    {P::ColorG, "color.g"},
    {P::ColorB, "color.b"},
    {P::ColorA, "color.a"},
    {P::FillAmount, "fillAmount"},
    {P::AnchoredPositionX, "anchoredPosition.x"},
    {P::AnchoredPositionY, "anchoredPosition.y"},
    {P::SizeDeltaX, "sizeDelta.x"},
    {P::SizeDeltaY, "sizeDelta.y"},
    {P::Active, "active"},
};
}  // namespace

// The comparison is exact and case-sensitive; an unknown name gives an empty optional, which the
// caller must check.
std::optional<AnimatedProperty> animatedPropertyNamed(std::string_view name) {
    for (const auto& n : kNames)
        if (name == n.name) return n.property;
    return std::nullopt;
}

const char* animatedPropertyName(AnimatedProperty p) {
    for (const auto& n : kNames)
        if (n.property == p) return n.name;
    return "?";
}

const char* animatedPropertyNames() {
    // Joined on the first call and then kept, so later calls cost nothing and the returned pointer
    // stays valid.
    static const std::string all = [] {
        std::string s;
        for (const auto& n : kNames) {
            if (!s.empty()) s += ", ";
            s += n.name;
        }
        return s;
    }();
    return all.c_str();
}

PropertyGroup groupOf(AnimatedProperty p) {
    switch (p) {
        case P::LocalPositionX:
        case P::LocalPositionY:
        case P::LocalPositionZ:
            return PropertyGroup::LocalPosition;
        case P::LocalEulerX:
        case P::LocalEulerY:
        case P::LocalEulerZ:
            return PropertyGroup::LocalEuler;
        case P::LocalScaleX:
        case P::LocalScaleY:
        case P::LocalScaleZ:
            return PropertyGroup::LocalScale;
        case P::ColorR:
        case P::ColorG:
        case P::ColorB:
        case P::ColorA:
            return PropertyGroup::Color;
        case P::FillAmount:
            return PropertyGroup::FillAmount;
        case P::AnchoredPositionX:
        case P::AnchoredPositionY:
            return PropertyGroup::AnchoredPosition;
        case P::SizeDeltaX:
        case P::SizeDeltaY:
            return PropertyGroup::SizeDelta;
        case P::Active:
            return PropertyGroup::Active;
    }
    // Reached only by a value outside the enum, since the switch lists every enumerator.
    return PropertyGroup::Active;
}

int componentOf(AnimatedProperty p) {
    switch (p) {
        case P::LocalPositionY:
        case P::LocalEulerY:
        case P::LocalScaleY:
        case P::ColorG:
        case P::AnchoredPositionY:
        case P::SizeDeltaY:
            return 1;
        case P::LocalPositionZ:
        case P::LocalEulerZ:
        case P::LocalScaleZ:
        case P::ColorB:
            return 2;
        case P::ColorA:
            return 3;
        default:
            // The x parts, color.r and the single-valued fillAmount and active share index 0.
            return 0;
    }
}

bool isStepped(AnimatedProperty p) { return p == P::Active; }

}  // namespace Kelvane::Engine
