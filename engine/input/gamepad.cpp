/*
 * Turns pad buttons and axes into their text names and back. Each kind has one table ordered by
 * enumerator value: a value indexes it, and a text is searched for and its position cast to the
 * enumerator.
 */
#include "engine/input/gamepad.h"

#include <array>

namespace Kelvane::Engine {

namespace {
// Entry i must name the enumerator of value i, or both directions go wrong together.
constexpr std::array<std::string_view, kPadButtonCount> kButtons = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
};
constexpr std::array<std::string_view, kPadAxisCount> kAxes = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger",
};

template <class E, std::size_t N>
std::optional<E> lookUp(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}
}  // namespace

std::string_view padButtonName(PadButton button) {
    auto i = static_cast<std::size_t>(button);
    // Count and larger values have no entry and give an empty name.
    return i < kButtons.size() ? kButtons[i] : std::string_view{};
}
std::optional<PadButton> padButtonFromName(std::string_view name) { return lookUp<PadButton>(kButtons, name); }

std::string_view padAxisName(PadAxis axis) {
    auto i = static_cast<std::size_t>(axis);
    return i < kAxes.size() ? kAxes[i] : std::string_view{};
}
std::optional<PadAxis> padAxisFromName(std::string_view name) { return lookUp<PadAxis>(kAxes, name); }

}  // namespace Kelvane::Engine
