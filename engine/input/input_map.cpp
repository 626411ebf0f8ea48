#include "engine/input/input_map.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/input/json_position.h"

namespace Kelvane::Engine {

using Json = nlohmann::json;

// ---- the built-in map -----------------------------------------------------------

namespace {

constexpr float kStickDeadZone = 0.19f;
constexpr float kTriggerPress = 0.5f;
constexpr float kMouseScale = 0.1f;

ButtonBinding key(Key k) { return ButtonBinding::ofKey(k); }
ButtonBinding mouse(int b) { return ButtonBinding::ofMouse(b); }
ButtonBinding pad(int p, PadButton b) { return ButtonBinding::ofPad(p, b); }

AxisBinding trigger(int p, PadAxis a) {
    AxisBinding t = AxisBinding::ofPad(p, a);
    t.pressAbove = kTriggerPress;
    return t;
}

InputDef button(std::string name, std::vector<ButtonBinding> buttons, std::vector<AxisBinding> axes = {}) {
    InputDef d;
    d.name = std::move(name);
    d.buttons = std::move(buttons);
    d.axes = std::move(axes);
    return d;
}

InputDef mouseAxis(std::string name, AxisBinding::Source source) {
    InputDef d;
    d.name = std::move(name);
    d.axes = {AxisBinding::ofMouse(source, kMouseScale)};
    return d;
}

// Keys and the d-pad push the axis; the left stick moves it.
InputDef stickAxis(std::string name, int p, Key plus, Key minus, PadButton padPlus, PadButton padMinus, PadAxis stick) {
    InputDef d;
    d.name = std::move(name);
    d.buttons = {key(plus), pad(p, padPlus)};
    d.negativeButtons = {key(minus), pad(p, padMinus)};
    d.axes = {AxisBinding::ofPad(p, stick, kStickDeadZone)};
    return d;
}

}  // namespace

InputMap InputMap::builtIn() {
    using B = PadButton;
    using A = PadAxis;
    InputMap m;
    m.set(button("Cancel", {key(Key::Escape), pad(kAnyPad, B::Start)}));
    m.set(button("Submit", {key(Key::Return), key(Key::KeypadEnter), pad(kAnyPad, B::A)}));
    m.set(button("Fire1", {key(Key::LeftCtrl), mouse(0), pad(0, B::A)}, {trigger(0, A::RightTrigger)}));
    m.set(button("Fire2", {key(Key::LeftAlt), mouse(1), pad(0, B::B)}));
    m.set(button("Fire3", {key(Key::LeftShift), mouse(2), pad(0, B::X)}, {trigger(0, A::LeftTrigger)}));
    m.set(button("UseItem", {key(Key::E), pad(0, B::Y)}));
    m.set(button("NextItem", {key(Key::Q), pad(0, B::RightShoulder)}));
    m.set(mouseAxis("Mouse ScrollWheel", AxisBinding::Source::MouseWheel));
    m.set(mouseAxis("Mouse X", AxisBinding::Source::MouseX));
    m.set(mouseAxis("Mouse Y", AxisBinding::Source::MouseY));
    m.set(stickAxis("Horizontal", 0, Key::D, Key::A, B::DpadRight, B::DpadLeft, A::LeftX));
    m.set(stickAxis("Vertical", 0, Key::W, Key::S, B::DpadUp, B::DpadDown, A::LeftY));
    m.set(stickAxis("HorizontalPlayer2", 1, Key::Right, Key::Left, B::DpadRight, B::DpadLeft, A::LeftX));
    m.set(stickAxis("VerticalPlayer2", 1, Key::Up, Key::Down, B::DpadUp, B::DpadDown, A::LeftY));
    m.set(button("Fire1Player2", {key(Key::RightCtrl), pad(1, B::A)}, {trigger(1, A::RightTrigger)}));
    m.set(button("Fire2Player2", {key(Key::RightShift), pad(1, B::B)}));
    m.set(button("Fire3Player2", {pad(1, B::X)}, {trigger(1, A::LeftTrigger)}));
    m.set(button("UseItemPlayer2", {pad(1, B::Y)}));
    m.set(button("NextItemPlayer2", {pad(1, B::RightShoulder)}));
    return m;
}

const InputDef* InputMap::find(std::string_view name) const {
    for (const InputDef& d : inputs_)
        if (d.name == name) return &d;
    return nullptr;
}

void InputMap::set(InputDef def) {
    for (InputDef& d : inputs_)
        if (d.name == def.name) {
            d = std::move(def);
            return;
        }
    inputs_.push_back(std::move(def));
}

// ---- reading a map file -------------------------------------------------------

namespace {

class MapReader {
public:
    MapReader(std::string_view file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

    void readEntries(const Json& inputs, InputMap& map) {
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            where_ = "inputs[" + std::to_string(i) + "]";
            InputDef def;
            if (!readEntry(inputs[i], def)) continue;
            if (std::find(seen.begin(), seen.end(), def.name) != seen.end()) {
                fail("", "the name \"" + def.name + "\" is already defined above");
                continue;
            }
            seen.push_back(def.name);
            map.set(std::move(def));
        }
    }

    void fail(const std::string& field, const std::string& message) {
        std::string line = std::string(file_) + ": " + where_;
        if (!field.empty()) line += ": " + field;
        errors_.push_back(line + ": " + message);
    }

private:
    bool readEntry(const Json& e, InputDef& def) {
        if (!e.is_object()) {
            fail("", "an input must be an object");
            return false;
        }
        auto name = e.find("name");
        if (name == e.end() || !name->is_string() || name->get<std::string>().empty()) {
            fail("name", "missing or not a non-empty text");
            return false;
        }
        def.name = name->get<std::string>();
        where_ += " (\"" + def.name + "\")";
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            if (k == "name") continue;
            if (k == "buttons") readButtons(*it, k, def.buttons);
            else if (k == "negativeButtons") readButtons(*it, k, def.negativeButtons);
            else if (k == "axes") readAxes(*it, def.axes);
            else if (k == "sensitivity") readRate(*it, k, def.sensitivity);
            else if (k == "gravity") readRate(*it, k, def.gravity);
            else if (k == "snap") {
                if (it->is_boolean()) def.snap = it->get<bool>();
                else fail(k, "must be true or false");
            } else {
                fail(k, "unknown field");
            }
        }
        return true;
    }

    void readRate(const Json& v, const std::string& field, float& out) {
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0) {
            fail(field, "must be a positive number (units per second)");
            return;
        }
        out = v.get<float>();
    }

    bool readPad(const Json& b, const std::string& field, int& pad) {
        auto it = b.find("pad");
        if (it == b.end()) {
            pad = 0;
            return true;
        }
        if (it->is_string() && it->get<std::string>() == "any") {
            pad = kAnyPad;
            return true;
        }
        if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() < kMaxPads) {
            pad = static_cast<int>(it->get<long long>());
            return true;
        }
        fail(field + ".pad", "must be a pad number from 0 to " + std::to_string(kMaxPads - 1) + " or \"any\"");
        return false;
    }

    bool onlyFields(const Json& b, const std::string& field, std::initializer_list<std::string_view> allowed) {
        for (auto it = b.begin(); it != b.end(); ++it)
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
                fail(field + "." + it.key(), "unknown field");
                return false;
            }
        return true;
    }

    void readButtons(const Json& list, const std::string& field, std::vector<ButtonBinding>& out) {
        if (!list.is_array()) {
            fail(field, "must be a list of bindings");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string f = field + "[" + std::to_string(i) + "]";
            ButtonBinding b;
            if (readButton(list[i], f, b)) out.push_back(b);
        }
    }

    bool readButton(const Json& b, const std::string& f, ButtonBinding& out) {
        if (!b.is_object()) {
            fail(f, "a binding must be an object such as {\"key\": \"space\"}");
            return false;
        }
        if (b.contains("key")) {
            if (!onlyFields(b, f, {"key"})) return false;
            auto k = b["key"].is_string() ? keyFromName(b["key"].get<std::string>()) : std::nullopt;
            if (!k) {
                fail(f + ".key", "unknown key " + b["key"].dump() + " (names are listed in docs/input.md)");
                return false;
            }
            out = ButtonBinding::ofKey(*k);
            return true;
        }
        if (b.contains("mouseButton")) {
            if (!onlyFields(b, f, {"mouseButton"})) return false;
            const Json& m = b["mouseButton"];
            if (!m.is_number_integer() || m.get<long long>() < 0 || m.get<long long>() >= kMouseButtonCount) {
                fail(f + ".mouseButton", "must be a mouse button number from 0 to " + std::to_string(kMouseButtonCount - 1));
                return false;
            }
            out = ButtonBinding::ofMouse(static_cast<int>(m.get<long long>()));
            return true;
        }
        if (b.contains("padButton")) {
            if (!onlyFields(b, f, {"padButton", "pad"})) return false;
            auto pb = b["padButton"].is_string() ? padButtonFromName(b["padButton"].get<std::string>()) : std::nullopt;
            if (!pb) {
                fail(f + ".padButton", "unknown pad button " + b["padButton"].dump());
                return false;
            }
            int pad = 0;
            if (!readPad(b, f, pad)) return false;
            out = ButtonBinding::ofPad(pad, *pb);
            return true;
        }
        fail(f, "needs \"key\", \"mouseButton\" or \"padButton\"");
        return false;
    }

    void readAxes(const Json& list, std::vector<AxisBinding>& out) {
        if (!list.is_array()) {
            fail("axes", "must be a list of axis bindings");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string f = "axes[" + std::to_string(i) + "]";
            AxisBinding a;
            if (readAxis(list[i], f, a)) out.push_back(a);
        }
    }

    bool readNumber(const Json& b, const std::string& f, const char* name, float& out, float lo, float hi) {
        auto it = b.find(name);
        if (it == b.end()) return true;
        if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi)) {
            std::ostringstream s;
            s << "must be a number from " << lo << " to " << hi;
            fail(f + "." + name, s.str());
            return false;
        }
        out = it->get<float>();
        return true;
    }

    bool readAxis(const Json& b, const std::string& f, AxisBinding& out) {
        if (!b.is_object()) {
            fail(f, "an axis binding must be an object such as {\"mouse\": \"x\"}");
            return false;
        }
        if (b.contains("mouse")) {
            if (!onlyFields(b, f, {"mouse", "scale", "invert"})) return false;
            const Json& m = b["mouse"];
            std::string which = m.is_string() ? m.get<std::string>() : "";
            if (which == "x") out.source = AxisBinding::Source::MouseX;
            else if (which == "y") out.source = AxisBinding::Source::MouseY;
            else if (which == "wheel") out.source = AxisBinding::Source::MouseWheel;
            else {
                fail(f + ".mouse", "must be \"x\", \"y\" or \"wheel\", not " + m.dump());
                return false;
            }
        } else if (b.contains("padAxis")) {
            if (!onlyFields(b, f, {"padAxis", "pad", "scale", "invert", "deadZone", "pressAbove"})) return false;
            auto a = b["padAxis"].is_string() ? padAxisFromName(b["padAxis"].get<std::string>()) : std::nullopt;
            if (!a) {
                fail(f + ".padAxis", "unknown pad axis " + b["padAxis"].dump());
                return false;
            }
            out.source = AxisBinding::Source::PadAxis;
            out.axis = *a;
            if (!readPad(b, f, out.pad)) return false;
            if (!readNumber(b, f, "deadZone", out.deadZone, 0, 0.99f)) return false;
            if (!readNumber(b, f, "pressAbove", out.pressAbove, 0, 1)) return false;
        } else {
            fail(f, "needs \"mouse\" or \"padAxis\"");
            return false;
        }
        if (!readNumber(b, f, "scale", out.scale, -1000, 1000)) return false;
        if (auto it = b.find("invert"); it != b.end()) {
            if (!it->is_boolean()) {
                fail(f + ".invert", "must be true or false");
                return false;
            }
            out.invert = it->get<bool>();
        }
        return true;
    }

    std::string_view file_;
    std::vector<std::string>& errors_;
    std::string where_;
};

}  // namespace

InputMapResult parseInputMap(std::string_view json, std::string_view fileName) {
    InputMapResult result{InputMap::builtIn(), {}};
    Json root;
    try {
        root = Json::parse(json.begin(), json.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        result.errors.push_back(std::string(fileName) + ": " + describeJsonError(json, e.byte, e.what()) +
                                "; using the built-in input map");
        return result;
    }
    auto inputs = root.is_object() ? root.find("inputs") : root.end();
    if (!root.is_object() || inputs == root.end() || !inputs->is_array()) {
        result.errors.push_back(std::string(fileName) +
                                ": an input map is an object with a list \"inputs\"; using the built-in input map");
        return result;
    }
    MapReader reader(fileName, result.errors);
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "inputs") result.errors.push_back(std::string(fileName) + ": " + it.key() + ": unknown field");
    reader.readEntries(*inputs, result.map);
    return result;
}

InputMapResult loadInputMap(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {InputMap::builtIn(), {file.string() + ": cannot be opened; using the built-in input map"}};
    std::ostringstream text;
    text << in.rdbuf();
    return parseInputMap(text.str(), file.string());
}

}  // namespace Kelvane::Engine
