/*
 * Builds the table of named inputs, either the built-in one or that table overlaid with a JSON map
 * file. loadInputMap fetches the text and hands it to parseInputMap, which starts from
 * InputMap::builtIn() and lets a MapReader add or replace entries through InputMap::set. Problems
 * are collected as lines in the result's errors rather than stopping the program. Since set never
 * removes a name, the returned map holds at least the built-in names however bad the file is.
 */
#include "engine/input/input_map.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/scene/authored_file.h"
#include "engine/scene/json_document.h"

namespace Kelvane::Engine {

// ---- the built-in map -----------------------------------------------------------

namespace {

// Reaches the map through stickAxis only. A padAxis binding in a map file starts with deadZone 0
// and has to write its own.
constexpr float kStickDeadZone = 0.19f;
constexpr float kTriggerPress = 0.5f;
// Shared by mouse motion and the wheel: 20 pixels count as 2, one notch as 0.1. A mouse binding in
// a map file starts with scale 1 instead, so it must write "scale": 0.1 to feel like the built-in
// one.
constexpr float kMouseScale = 0.1f;

ButtonBinding key(Key k) { return ButtonBinding::ofKey(k); }
ButtonBinding mouse(int b) { return ButtonBinding::ofMouse(b); }
ButtonBinding pad(int p, PadButton b) { return ButtonBinding::ofPad(p, b); }

// A trigger is an axis that also holds its name down, and setting pressAbove is what adds the
// second part. Left at 0, as ofPad leaves it, the trigger would only move the axis. A value of
// exactly 0.5 already counts as pressed.
AxisBinding trigger(int p, PadAxis a) {
    AxisBinding t = AxisBinding::ofPad(p, a);
    t.pressAbove = kTriggerPress;
    return t;
}

// Leaves negativeButtons empty and the smoothing fields at InputDef's defaults, so such a name can
// be pushed towards +1 but not towards -1 by its buttons.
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
    // Kept apart from the plus side because only `buttons` hold a name down. With "Horizontal", D
    // holds the name while A just pushes the axis to -1.
    d.negativeButtons = {key(minus), pad(p, padMinus)};
    d.axes = {AxisBinding::ofPad(p, stick, kStickDeadZone)};
    return d;
}

}  // namespace

// The order of the calls becomes the order of inputs(), and operator== on maps compares in that
// order, so moving a line makes the map unequal to a copy in the old order. Names must differ from
// each other, since set() would silently replace an earlier entry. content/input.json is meant to
// hold the same map and has to follow a change here.
InputMap InputMap::builtIn() {
    using B = PadButton;
    using A = PadAxis;
    InputMap m;
    // kAnyPad lets either player cancel or submit. The other pad bindings below name pad 0 or pad
    // 1, so that one player's pad does not drive the other's inputs.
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
    // From here on the second player's inputs have no key, so they need a pad on slot 1.
    m.set(button("Fire3Player2", {pad(1, B::X)}, {trigger(1, A::LeftTrigger)}));
    m.set(button("UseItemPlayer2", {pad(1, B::Y)}));
    m.set(button("NextItemPlayer2", {pad(1, B::RightShoulder)}));
    return m;
}

// Compares names exactly, including case, and returns null for an unknown one. The pointer refers
// into inputs_, so a later set() can leave it dangling when the vector grows, or change what it
// points at.
const InputDef* InputMap::find(std::string_view name) const {
    for (const InputDef& d : inputs_)
        if (d.name == name) return &d;
    return nullptr;
}

// The new definition replaces the old one whole; nothing is merged. A replaced input keeps its
// place in the list, and a new name goes to the end.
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

// Walks the "inputs" list and turns each entry into an InputDef, reporting trouble through fail().
// where_ and at_ describe the entry in progress and are set before it is read, because fail() uses
// both. The document and the error list are held by reference and must outlive the reader.
class MapReader {
public:
    MapReader(const JsonDocument& doc, std::vector<std::string>& errors) : doc_(doc), errors_(errors) {}

    void readEntries(const JsonValue& inputs, InputMap& map) {
        // Names taken from this file only. The map cannot answer the duplicate question, since it
        // already holds the built-in names that the file is allowed to replace.
        std::vector<std::string> seen;
        std::size_t i = 0;
        for (const JsonValue& entry : inputs) {
            where_ = "inputs[" + std::to_string(i++) + "]";
            at_ = &entry;
            // A fresh definition for each entry, so fields the file leaves out take InputDef's
            // defaults and not the built-in values. An entry with just the name "Fire1" leaves
            // Fire1 with no bindings at all.
            InputDef def;
            if (!readEntry(entry, def)) continue;
            // The first definition of a name wins. A second "Fire1" is reported and dropped, and
            // the first one's bindings stay.
            if (std::find(seen.begin(), seen.end(), def.name) != seen.end()) {
                fail(nullptr, "", "the name \"" + def.name + "\" is already defined above");
                continue;
            }
            seen.push_back(def.name);
            map.set(std::move(def));
        }
    }

    // "file:line: inputs[2] ("Fire1"): field: message", the line of `value`
    // or else of the entry being read.
    void fail(const JsonValue* value, const std::string& field, const std::string& message) {
        // at_ is read only when `value` is null, which is how a missing field still gets a line:
        // that of its entry.
        int line = doc_.lineOf(value ? *value : *at_);
        std::string text = doc_.file + ":" + std::to_string(line) + ": " + where_;
        if (!field.empty()) text += ": " + field;
        errors_.push_back(text + ": " + message);
    }

private:
    // Returns false only when the entry has no usable identity, that is, when it is not an object
    // or lacks a name. Trouble in the other fields is reported but still returns true, so the
    // entry replaces the built-in one with whatever could be read.
    bool readEntry(const JsonValue& e, InputDef& def) {
        if (!e.isObject()) {
            fail(&e, "", "an input must be an object");
            return false;
        }
        const JsonValue* name = e.find("name");
        if (!name || !name->isString() || name->asString().empty()) {
            fail(name, "name", "missing or not a non-empty text");
            return false;
        }
        def.name = name->asString();
        // Done as soon as the name is known, so that later messages for this entry show it after
        // the index, as in inputs[2] ("Fire1").
        where_ += " (\"" + def.name + "\")";
        for (JsonMember m : e.members()) {
            std::string k(m.key());
            const JsonValue& v = m.value();
            if (k == "name") continue;
            if (k == "buttons")
                readButtons(v, k, def.buttons);
            else if (k == "negativeButtons")
                readButtons(v, k, def.negativeButtons);
            else if (k == "axes")
                readAxes(v, def.axes);
            else if (k == "sensitivity")
                readRate(v, k, def.sensitivity);
            else if (k == "gravity")
                readRate(v, k, def.gravity);
            else if (k == "snap") {
                if (v.isBool())
                    def.snap = v.asBool();
                else
                    fail(&v, k, "must be true or false");
            } else {
                fail(&v, k, "unknown field");
            }
        }
        return true;
    }

    // On failure `out` is untouched, so the entry keeps the default rate of 3. Zero is refused
    // along with negative numbers.
    void readRate(const JsonValue& v, const std::string& field, float& out) {
        // Far beyond any useful rate, and well inside a float.
        constexpr double kMaxRate = 1e6;
        // The range test is written as a negated "inside" check so that a value which compares
        // false to everything is refused too.
        if (!v.isNumber() || !(v.asDouble() > 0 && v.asDouble() <= kMaxRate)) {
            fail(&v, field, "must be a positive number of units per second, at most 1000000 (not " + preview(v) + ")");
            return;
        }
        out = static_cast<float>(v.asDouble());
    }

    // Shared by button and axis bindings. A binding without "pad" means pad 0, not any pad.
    bool readPad(const JsonValue& b, const std::string& field, int& pad) {
        const JsonValue* v = b.find("pad");
        if (!v) {
            pad = 0;
            return true;
        }
        if (v->isString() && v->asString() == "any") {
            pad = kAnyPad;
            return true;
        }
        // The wildcard has to be written as "any". The number -1 is refused here although kAnyPad
        // has that value.
        if (v->isInteger() && v->asInteger() >= 0 && v->asInteger() < kMaxPads) {
            pad = static_cast<int>(v->asInteger());
            return true;
        }
        fail(v, field + ".pad", "must be a pad number from 0 to " + std::to_string(kMaxPads - 1) + " or \"any\"");
        return false;
    }

    // Refuses a binding that has a field its kind does not use, so a misspelt "deadzone" is
    // reported instead of being ignored. It stops at the first such field, giving one error per
    // binding.
    bool onlyFields(const JsonValue& b, const std::string& field, std::initializer_list<std::string_view> allowed) {
        for (JsonMember m : b.members())
            if (std::find(allowed.begin(), allowed.end(), m.key()) == allowed.end()) {
                fail(&m.value(), field + "." + std::string(m.key()), "unknown field");
                return false;
            }
        return true;
    }

    // Good bindings are appended in file order and bad ones are left out, so one mistake does not
    // cost the input its other bindings.
    void readButtons(const JsonValue& list, const std::string& field, std::vector<ButtonBinding>& out) {
        if (!list.isArray()) {
            fail(&list, field, "must be a list of bindings");
            return;
        }
        std::size_t i = 0;
        for (const JsonValue& binding : list) {
            // The index counts bad bindings as well, so "buttons[2]" is the third item in the file
            // even when an earlier one was dropped.
            std::string f = field + "[" + std::to_string(i++) + "]";
            ButtonBinding b;
            if (readButton(binding, f, b)) out.push_back(b);
        }
    }

    // The first of "key", "mouseButton" and "padButton" found decides the kind, and onlyFields
    // then refuses the others. A binding with both "key" and "padButton" is therefore an error and
    // does not become a key binding.
    bool readButton(const JsonValue& b, const std::string& f, ButtonBinding& out) {
        if (!b.isObject()) {
            fail(&b, f, "a binding must be an object such as {\"key\": \"space\"}");
            return false;
        }
        if (const JsonValue* k = b.find("key")) {
            if (!onlyFields(b, f, {"key"})) return false;
            auto key = k->isString() ? keyFromName(k->asString()) : std::nullopt;
            if (!key) {
                fail(k, f + ".key", "unknown key " + preview(*k) + " (names are listed in docs/input.md)");
                return false;
            }
            out = ButtonBinding::ofKey(*key);
            return true;
        }
        if (const JsonValue* m = b.find("mouseButton")) {
            if (!onlyFields(b, f, {"mouseButton"})) return false;
            if (!m->isInteger() || m->asInteger() < 0 || m->asInteger() >= kMouseButtonCount) {
                fail(m, f + ".mouseButton",
                     "must be a mouse button number from 0 to " + std::to_string(kMouseButtonCount - 1));
                return false;
            }
            out = ButtonBinding::ofMouse(static_cast<int>(m->asInteger()));
            return true;
        }
        if (const JsonValue* p = b.find("padButton")) {
            // "pad" is accepted only beside "padButton"; on a key or mouse binding it counts as an
            // unknown field.
            if (!onlyFields(b, f, {"padButton", "pad"})) return false;
            auto pb = p->isString() ? padButtonFromName(p->asString()) : std::nullopt;
            if (!pb) {
                fail(p, f + ".padButton", "unknown pad button " + preview(*p));
                return false;
            }
            int pad = 0;
            if (!readPad(b, f, pad)) return false;
            out = ButtonBinding::ofPad(pad, *pb);
            return true;
        }
        fail(&b, f, "needs \"key\", \"mouseButton\" or \"padButton\"");
        return false;
    }

    void readAxes(const JsonValue& list, std::vector<AxisBinding>& out) {
        if (!list.isArray()) {
            fail(&list, "axes", "must be a list of axis bindings");
            return;
        }
        std::size_t i = 0;
        for (const JsonValue& binding : list) {
            std::string f = "axes[" + std::to_string(i++) + "]";
            AxisBinding a;
            if (readAxis(binding, f, a)) out.push_back(a);
        }
    }

    // For optional fields: an absent one is a success and leaves `out` at its default, while a
    // present one must lie in lo..hi, both ends included.
    bool readNumber(const JsonValue& b, const std::string& f, const char* name, float& out, float lo, float hi) {
        const JsonValue* v = b.find(name);
        if (!v) return true;
        if (!v->isNumber() || !(v->asDouble() >= lo && v->asDouble() <= hi)) {
            // A stream prints the limits briefly, as 0.99, where std::to_string would give
            // 0.990000.
            std::ostringstream s;
            s << "must be a number from " << lo << " to " << hi << " (not " << preview(*v) << ")";
            fail(v, f + "." + name, s.str());
            return false;
        }
        out = static_cast<float>(v->asDouble());
        return true;
    }

    // Fills `out` step by step, so after a false return it may be half set. readAxes discards it
    // in that case.
    bool readAxis(const JsonValue& b, const std::string& f, AxisBinding& out) {
        if (!b.isObject()) {
            fail(&b, f, "an axis binding must be an object such as {\"mouse\": \"x\"}");
            return false;
        }
        if (const JsonValue* m = b.find("mouse")) {
            // The dead zone, the press threshold and the pad number apply to pad axes only, so a
            // mouse binding that has one of them is refused.
            if (!onlyFields(b, f, {"mouse", "scale", "invert"})) return false;
            std::string_view which = m->isString() ? m->asString() : "";
            if (which == "x")
                out.source = AxisBinding::Source::MouseX;
            else if (which == "y")
                out.source = AxisBinding::Source::MouseY;
            else if (which == "wheel")
                out.source = AxisBinding::Source::MouseWheel;
            else {
                fail(m, f + ".mouse", "must be \"x\", \"y\" or \"wheel\", not " + preview(*m));
                return false;
            }
        } else if (const JsonValue* p = b.find("padAxis")) {
            if (!onlyFields(b, f, {"padAxis", "pad", "scale", "invert", "deadZone", "pressAbove"})) return false;
            auto a = p->isString() ? padAxisFromName(p->asString()) : std::nullopt;
            if (!a) {
                fail(p, f + ".padAxis", "unknown pad axis " + preview(*p));
                return false;
            }
            out.source = AxisBinding::Source::PadAxis;
            out.axis = *a;
            if (!readPad(b, f, out.pad)) return false;
            // Stops short of 1 because the range above the dead zone is stretched to reach 1, and
            // a dead zone of 1 would leave no range to stretch.
            if (!readNumber(b, f, "deadZone", out.deadZone, 0, 0.99f)) return false;
            if (!readNumber(b, f, "pressAbove", out.pressAbove, 0, 1)) return false;
        } else {
            fail(&b, f, "needs \"mouse\" or \"padAxis\"");
            return false;
        }
        // Common to both kinds. A negative scale is allowed and reverses the axis, as "invert" is
        // there to do.
        if (!readNumber(b, f, "scale", out.scale, -1000, 1000)) return false;
        if (const JsonValue* inv = b.find("invert")) {
            if (!inv->isBool()) {
                fail(inv, f + ".invert", "must be true or false");
                return false;
            }
            out.invert = inv->asBool();
        }
        return true;
    }

    const JsonDocument& doc_;
    std::vector<std::string>& errors_;
    std::string where_;
    const JsonValue* at_ = nullptr;  // the entry being read
};

}  // namespace

// Works in two stages: a text that does not parse or has the wrong outer shape returns early with
// the built-in map and one error, while later errors cost only the entry, field or binding they
// name.
InputMapResult parseInputMap(std::string_view json, std::string_view fileName) {
    // Starting from the built-in map is what gives the early returns their fallback and keeps the
    // bindings of names the file does not mention.
    InputMapResult result{InputMap::builtIn(), {}};
    JsonDocument doc{std::string(fileName)};
    SceneError error;
    if (!doc.parse(std::string(json), error)) {
        result.errors.push_back(error.text() + "; using the built-in input map");
        return result;
    }
    const JsonValue& root = doc.root();
    const JsonValue* inputs = root.find("inputs");
    if (!root.isObject() || !inputs || !inputs->isArray()) {
        result.errors.push_back(doc.file + ":" + std::to_string(doc.lineOf(inputs ? *inputs : root)) +
                                ": an input map is an object with a list \"inputs\"; using the built-in input map");
        return result;
    }
    // Unknown fields beside "inputs" are reported without stopping, so the list is still read. A
    // caller that treats !ok() as failure would refuse a map that is otherwise complete.
    for (JsonMember m : root.members())
        if (m.key() != "inputs")
            result.errors.push_back(doc.file + ":" + std::to_string(doc.lineOf(m.value())) + ": " +
                                    std::string(m.key()) + ": unknown field");
    MapReader reader(doc, result.errors);
    reader.readEntries(*inputs, result.map);
    return result;
}

// An unreadable file is handled like a malformed one, with the built-in map and one error line, so
// callers need only look at the result.
InputMapResult loadInputMap(const std::filesystem::path& file) {
    std::string text, why;
    if (!readAuthoredFile(file, text, why))
        return {InputMap::builtIn(),
                {file.string() + ": cannot be read: it " + why + "; using the built-in input map"}};
    return parseInputMap(text, file.string());
}

}  // namespace Kelvane::Engine
