#pragma once
// The input map: every named input ("Fire1", "Horizontal", ...) and what
// drives it. A name has
//   buttons          keys, mouse buttons and pad buttons that hold it down
//                    and push its axis to +1
//   negativeButtons  push its axis to -1 (they do not hold the name down)
//   axes             analog sources: a pad axis, mouse motion or the wheel;
//                    a pad axis with pressAbove > 0 also holds the name down
//                    while its value is at least that
//   sensitivity, gravity (units per second), snap: how the smoothed axis
//                    follows the buttons (see input.h)
// The file format is documented in docs/input.md; content/input.json holds
// the same map as builtIn().
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/gamepad.h"
#include "engine/input/key.h"

namespace Kelvane::Engine {

inline constexpr int kMouseButtonCount = 5;
inline constexpr int kAnyPad = -1;

struct ButtonBinding {
    enum class Device : unsigned char { Key, Mouse, Pad };
    Device device = Device::Key;
    Key key = Key::A;
    int mouseButton = 0;
    int pad = 0;  // 0 .. kMaxPads-1, or kAnyPad
    PadButton padButton = PadButton::A;

    static ButtonBinding ofKey(Key k) { return {.device = Device::Key, .key = k}; }
    static ButtonBinding ofMouse(int button) { return {.device = Device::Mouse, .mouseButton = button}; }
    static ButtonBinding ofPad(int pad, PadButton button) {
        return {.device = Device::Pad, .pad = pad, .padButton = button};
    }
    friend bool operator==(const ButtonBinding&, const ButtonBinding&) = default;
};

struct AxisBinding {
    enum class Source : unsigned char { PadAxis, MouseX, MouseY, MouseWheel };
    Source source = Source::PadAxis;
    int pad = 0;  // PadAxis only: 0 .. kMaxPads-1, or kAnyPad (the largest deflection)
    PadAxis axis = PadAxis::LeftX;
    float scale = 1;     // mouse: per pixel or per notch; pad: a factor
    float deadZone = 0;  // pad: |value| below this reads 0; the rest is rescaled to reach 1
    bool invert = false;
    float pressAbove = 0;  // pad: > 0 makes the axis hold the name down at or above this value

    static AxisBinding ofPad(int pad, PadAxis axis, float deadZone = 0) {
        return {.source = Source::PadAxis, .pad = pad, .axis = axis, .deadZone = deadZone};
    }
    static AxisBinding ofMouse(Source s, float scale) { return {.source = s, .scale = scale}; }
    friend bool operator==(const AxisBinding&, const AxisBinding&) = default;
};

struct InputDef {
    std::string name;
    std::vector<ButtonBinding> buttons;
    std::vector<ButtonBinding> negativeButtons;
    std::vector<AxisBinding> axes;
    float sensitivity = 3;
    float gravity = 3;
    bool snap = true;
    friend bool operator==(const InputDef&, const InputDef&) = default;
};

class InputMap {
public:
    // The map the game expects when no file says otherwise: "Cancel",
    // "Submit", "Fire1", "Fire2", "Fire3", "UseItem", "NextItem",
    // "Mouse ScrollWheel", "Mouse X", "Mouse Y", "Horizontal", "Vertical",
    // "HorizontalPlayer2", "VerticalPlayer2", and buttons for a second player
    // on pad 1 ("Fire1Player2", "Fire2Player2", "Fire3Player2",
    // "UseItemPlayer2", "NextItemPlayer2").
    static InputMap builtIn();

    const std::vector<InputDef>& inputs() const { return inputs_; }
    const InputDef* find(std::string_view name) const;
    // Replaces the input of the same name, or adds it at the end.
    void set(InputDef def);

    friend bool operator==(const InputMap&, const InputMap&) = default;

private:
    std::vector<InputDef> inputs_;
};

// Reading a map file. Every problem is one line naming the file, the entry
// and the field. A file that is not valid JSON, or not shaped like a map,
// yields the built-in map; otherwise each good entry replaces the built-in
// entry of its name, a bad binding is left out of its entry, and names the
// file does not mention keep their built-in bindings.
struct InputMapResult {
    InputMap map;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

InputMapResult parseInputMap(std::string_view json, std::string_view fileName);
InputMapResult loadInputMap(const std::filesystem::path& file);

}  // namespace Kelvane::Engine
