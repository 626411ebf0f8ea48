#pragma once
// The properties a clip can animate on an object, and their names in clip
// files. Values are floats; the active flag is on above 0.5 and steps from key
// to key instead of blending.
#include <optional>
#include <string_view>

namespace Kelvane::Engine {

enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    ColorR,
    ColorG,
    ColorB,
    ColorA,      // of the object's Image or Text
    FillAmount,  // of the object's Image
    AnchoredPositionX,
    AnchoredPositionY,  // of the object's RectTransform
    SizeDeltaX,
    SizeDeltaY,
    Active,
};

// "localPosition.x", "localEulerAngles.y", "localScale.z", "color.a",
// "fillAmount", "anchoredPosition.x", "sizeDelta.y", "active".
std::optional<AnimatedProperty> animatedPropertyNamed(std::string_view name);
const char* animatedPropertyName(AnimatedProperty p);
// Every accepted name, comma separated, for error messages.
const char* animatedPropertyNames();

// Properties written together: an object's euler angles are set as one
// rotation, its colour as one colour.
enum class PropertyGroup {
    LocalPosition,
    LocalEuler,
    LocalScale,
    Color,
    FillAmount,
    AnchoredPosition,
    SizeDelta,
    Active
};
PropertyGroup groupOf(AnimatedProperty p);
int componentOf(AnimatedProperty p);  // 0..3 within the group
bool isStepped(AnimatedProperty p);

}  // namespace Kelvane::Engine
