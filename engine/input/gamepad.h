#pragma once
// Game-pad buttons and axes, in the standard controller layout (named as SDL's
// game-controller layer names them, so a window backend maps them one to one).
// Stick axes run from -1 to 1 with +x right and +y up; triggers from 0 to 1.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Kelvane::Engine {

inline constexpr int kMaxPads = 4;

enum class PadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);

enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);

// "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
// "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright".
std::string_view padButtonName(PadButton button);
std::optional<PadButton> padButtonFromName(std::string_view name);
// "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger".
std::string_view padAxisName(PadAxis axis);
std::optional<PadAxis> padAxisFromName(std::string_view name);

}  // namespace Kelvane::Engine
