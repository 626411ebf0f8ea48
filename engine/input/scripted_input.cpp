/*
 * Plays back a script of input events as if a device had sent them. ScriptedInput::parse reads
 * either a JSON array or one JSON object per line, and an EventReader turns each object into one
 * or more ScriptedEvents, each due at a frame or at a time. Parsing is all or nothing: a script
 * object is made only if no error was recorded. After that, poll() hands out each event once, in
 * script order, on the first call at which it is due.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/input/input_map.h"
#include "engine/scene/authored_file.h"
#include "engine/scene/json_document.h"

namespace Kelvane::Engine {

namespace {

// Allows for the sum of many frame times falling a hair short of a round time.
constexpr double kTimeTolerance = 1e-6;

std::string quoted(std::string_view field) { return "\"" + std::string(field) + "\""; }

// Reads one event object and reports its trouble under the prefix in `where`. Its checks return
// false after recording an error, and callers chain them with || so that the first failure ends
// the event with a single message.
struct EventReader {
    std::string where;  // "file: line 3"
    std::vector<std::string>& errors;

    // Returns false so that a check can record its error and give up in one statement, `return
    // fail(...)`.
    bool fail(const std::string& message) {
        errors.push_back(where + ": " + message);
        return false;
    }

    bool text(const JsonValue& e, std::string_view field, std::string& out) {
        const JsonValue* v = e.find(field);
        if (!v || !v->isString() || v->asString().empty()) return fail(quoted(field) + " must be a non-empty text");
        out = v->asString();
        return true;
    }

    // Unlike an optional setting, the field must be present; a missing one gets its own message.
    // Both limits are included.
    bool number(const JsonValue& e, std::string_view field, float& out, float lo, float hi) {
        const JsonValue* v = e.find(field);
        if (!v) return fail("needs " + quoted(field));
        // Negating the "inside" test also refuses a value that compares false to everything.
        if (!v->isNumber() || !(v->asDouble() >= lo && v->asDouble() <= hi)) {
            std::ostringstream s;
            s << quoted(field) << " must be a number from " << lo << " to " << hi;
            return fail(s.str());
        }
        out = static_cast<float>(v->asDouble());
        return true;
    }

    bool point(const JsonValue* v, std::string_view field, Vec2& out) {
        // Pixels far off any screen are still finite floats.
        constexpr double kLimit = 1e9;
        auto ok = [&](const JsonValue& c) { return c.isNumber() && std::abs(c.asDouble()) <= kLimit; };
        // The order matters: the value must be known to be an array of two before its elements are
        // looked at.
        if (!v || !v->isArray() || v->size() != 2 || !ok((*v)[0]) || !ok((*v)[1]))
            return fail(quoted(field) + " must be a pair of numbers [x, y] in pixels");
        out = {static_cast<float>((*v)[0].asDouble()), static_cast<float>((*v)[1].asDouble())};
        return true;
    }

    bool key(const JsonValue& e, std::string_view field, Key& out) {
        std::string name;
        if (!text(e, field, name)) return false;
        auto k = keyFromName(name);
        if (!k) return fail("unknown key \"" + name + "\" (names are listed in docs/input.md)");
        out = *k;
        return true;
    }

    // "pad" may be left out and then means pad 0. There is no "any" here, because an event comes
    // from one particular pad.
    bool pad(const JsonValue& e, int& out) {
        const JsonValue* v = e.find("pad");
        if (!v) {
            out = 0;
            return true;
        }
        if (!v->isInteger() || v->asInteger() < 0 || v->asInteger() >= kMaxPads)
            return fail("\"pad\" must be a pad number from 0 to " + std::to_string(kMaxPads - 1));
        out = static_cast<int>(v->asInteger());
        return true;
    }

    // A missing field, a fraction and a number out of range share one message, which states the
    // range. Both limits are included.
    bool integer(const JsonValue& e, std::string_view field, int& out, int lo, int hi) {
        const JsonValue* v = e.find(field);
        if (!v || !v->isInteger() || v->asInteger() < lo || v->asInteger() > hi)
            return fail(quoted(field) + " must be a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        out = static_cast<int>(v->asInteger());
        return true;
    }

    // Fills in only the timing part of the event. byTime records which of the two was given, and
    // poll() compares only that one.
    bool when(const JsonValue& e, ScriptedEvent& out) {
        const JsonValue* f = e.find("frame");
        const JsonValue* t = e.find("time");
        // The two negations are equal when both fields are missing or both are present, so
        // {"press": "Fire1"} is refused, and so is an event with "frame" and "time" together.
        if (!f == !t) return fail("needs exactly one of \"frame\" and \"time\"");
        if (f) {
            if (!f->isInteger() || f->asInteger() < 1)
                return fail("\"frame\" must be a whole number of at least 1 (the first frame is 1)");
            out.frame = static_cast<unsigned long long>(f->asInteger());
            return true;
        }
        if (!t->isNumber() || !(t->asDouble() >= 0) || !std::isfinite(t->asDouble()))
            return fail("\"time\" must be a number of seconds, 0 or more (not " + preview(*t) + ")");
        out.byTime = true;
        out.time = t->asDouble();
        return true;
    }

    // Which fields an action allows besides "frame"/"time".
    bool onlyFields(const JsonValue& e, std::initializer_list<std::string_view> allowed) {
        // "frame" and "time" pass here because when() has already checked them; read() calls it
        // before action().
        for (JsonMember m : e.members()) {
            std::string_view k = m.key();
            if (k == "frame" || k == "time") continue;
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
                return fail("unexpected field " + quoted(k) + " for this event");
        }
        return true;
    }

    // The first action field found in the order of this chain selects the event, and onlyFields
    // then refuses a second one. {"frame": 1, "press": "Fire1", "tap": "Fire1"} fails with an
    // unexpected "tap". Events are appended only after their fields have passed.
    bool action(const JsonValue& e, std::vector<InputEvent>& out) {
        using IE = InputEvent;
        auto has = [&](std::string_view k) { return e.find(k) != nullptr; };
        std::string name;
        if (has("press")) {
            if (!onlyFields(e, {"press"}) || !text(e, "press", name)) return false;
            out.push_back(IE::namedPress(Name(name)));
        } else if (has("release")) {
            if (!onlyFields(e, {"release"}) || !text(e, "release", name)) return false;
            out.push_back(IE::namedRelease(Name(name)));
        } else if (has("tap")) {
            if (!onlyFields(e, {"tap"}) || !text(e, "tap", name)) return false;
            // A tap is two events with the same due moment. They stand next to each other in the
            // script, so one poll delivers both, the press first.
            out.push_back(IE::namedPress(Name(name)));
            out.push_back(IE::namedRelease(Name(name)));
        } else if (has("axis")) {
            float v = 0;
            if (!onlyFields(e, {"axis", "value"}) || !text(e, "axis", name) || !number(e, "value", v, -1, 1))
                return false;
            out.push_back(IE::namedAxis(Name(name), v));
        } else if (has("keyDown") || has("keyUp")) {
            // When both fields are present this picks "keyDown", and onlyFields then reports
            // "keyUp" as unexpected. The mouse, pad and touch pairs below work the same way.
            bool down = has("keyDown");
            Key k{};
            if (!onlyFields(e, {down ? "keyDown" : "keyUp"}) || !key(e, down ? "keyDown" : "keyUp", k)) return false;
            out.push_back(down ? IE::keyDown(k) : IE::keyUp(k));
        } else if (has("mouseMove")) {
            Vec2 p;
            if (!onlyFields(e, {"mouseMove"}) || !point(e.find("mouseMove"), "mouseMove", p)) return false;
            out.push_back(IE::mouseMove(p));
        } else if (has("mouseDown") || has("mouseUp")) {
            bool down = has("mouseDown");
            int b = 0;
            const char* f = down ? "mouseDown" : "mouseUp";
            // Buttons are numbered from 0, so the highest one accepted is kMouseButtonCount - 1,
            // which is 4.
            if (!onlyFields(e, {f}) || !integer(e, f, b, 0, kMouseButtonCount - 1)) return false;
            out.push_back(down ? IE::mouseDown(b) : IE::mouseUp(b));
        } else if (has("wheel")) {
            float v = 0;
            if (!onlyFields(e, {"wheel"}) || !number(e, "wheel", v, -100, 100)) return false;
            out.push_back(IE::wheel(v));
        } else if (has("padDown") || has("padUp")) {
            bool down = has("padDown");
            const char* f = down ? "padDown" : "padUp";
            int p = 0;
            if (!onlyFields(e, {f, "pad"}) || !text(e, f, name) || !pad(e, p)) return false;
            auto b = padButtonFromName(name);
            if (!b) return fail("unknown pad button \"" + name + "\"");
            out.push_back(down ? IE::padDown(p, *b) : IE::padUp(p, *b));
        } else if (has("padAxis")) {
            int p = 0;
            float v = 0;
            if (!onlyFields(e, {"padAxis", "pad", "value"}) || !text(e, "padAxis", name) || !pad(e, p) ||
                !number(e, "value", v, -1, 1))
                return false;
            auto a = padAxisFromName(name);
            if (!a) return fail("unknown pad axis \"" + name + "\"");
            out.push_back(IE::padAxisMoved(p, *a, v));
        } else if (has("touchBegin") || has("touchMove")) {
            bool begin = has("touchBegin");
            const char* f = begin ? "touchBegin" : "touchMove";
            int id = 0;
            Vec2 p;
            if (!onlyFields(e, {f, "at"}) || !integer(e, f, id, 0, 1000)) return false;
            // Checked apart from point() so that a forgotten position gets a message showing the
            // form expected.
            if (!has("at")) return fail("needs \"at\": [x, y]");
            if (!point(e.find("at"), "at", p)) return false;
            out.push_back(begin ? IE::touchBegin(id, p) : IE::touchMove(id, p));
        } else if (has("touchEnd")) {
            int id = 0;
            // The end of a touch has no position, so "at" is refused here as an unexpected field.
            if (!onlyFields(e, {"touchEnd"}) || !integer(e, "touchEnd", id, 0, 1000)) return false;
            out.push_back(IE::touchEnd(id));
        } else {
            return fail(
                "no action: expected one of press, release, tap, axis, keyDown, keyUp, mouseMove, "
                "mouseDown, mouseUp, wheel, padDown, padUp, padAxis, touchBegin, touchMove, touchEnd");
        }
        return true;
    }

    // Appends to `out` only when both the timing and the action are good, so a bad event leaves
    // nothing behind.
    void read(const JsonValue& e, std::vector<ScriptedEvent>& out) {
        if (!e.isObject()) {
            fail("an event must be an object such as {\"frame\": 1, \"press\": \"Fire1\"}");
            return;
        }
        ScriptedEvent when_;
        std::vector<InputEvent> actions;
        if (!when(e, when_) || !action(e, actions)) return;
        for (const InputEvent& a : actions) {
            // Each action gets its own copy of the timing, which is how the two halves of a tap
            // come to be due together.
            ScriptedEvent s = when_;
            s.event = a;
            out.push_back(s);
        }
    }
};

// "line L, column C" of a byte in the text.
std::string lineAndColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < std::min(byte, text.size()); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

ScriptedInput::ScriptedInput(std::vector<ScriptedEvent> events) : events_(std::move(events)) {}

// The first character that is not blank picks the format: '[' means the whole text is one JSON
// array, and other texts are read line by line. A '#' line above an array therefore selects the
// line format.
ScriptedInputResult ScriptedInput::parse(std::string_view text, std::string_view fileName) {
    ScriptedInputResult result;
    std::vector<ScriptedEvent> events;
    std::string file(fileName);
    auto firstChar = text.find_first_not_of(" \t\r\n");
    if (firstChar != std::string_view::npos && text[firstChar] == '[') {
        JsonDocument doc(file);
        SceneError error;
        // Broken JSON spoils the whole array, so this form reports a single error and stops, while
        // the line form can go on to the next line.
        if (!doc.parse(std::string(text), error)) {
            std::string message = error.message.substr(error.message.find(':') + 2);
            result.errors.push_back(file + ": not valid JSON at " + lineAndColumn(text, doc.errorOffset()) + " (" +
                                    message + ")");
            return result;
        }
        std::size_t i = 0;
        // The event number is added because several events of an array may share a line.
        for (const JsonValue& e : doc.root()) {
            EventReader r{file + ": line " + std::to_string(doc.lineOf(e)) + ": event " + std::to_string(++i),
                          result.errors};
            r.read(e, events);
        }
    } else {
        // One event per line; blank lines and lines starting with '#' are skipped.
        std::size_t lineNo = 0, start = 0;
        JsonTree tree;
        // The test is <= so that the loop also ends well on a text without a final newline: the
        // last line sets start to size + 1. After a final newline there is one more empty line,
        // which is skipped.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            ++lineNo;
            start = end + 1;
            auto first = line.find_first_not_of(" \t\r");
            if (first == std::string_view::npos || line[first] == '#') continue;
            EventReader r{file + ": line " + std::to_string(lineNo), result.errors};
            std::string message;
            std::size_t at = 0;
            // Each line is a document of its own, so the offset is already a position within the
            // line and only needs 1 added to become a column.
            if (!tree.parse(std::string(line), message, at)) {
                r.fail("not valid JSON at column " + std::to_string(at + 1) + " (" + message + ")");
                continue;
            }
            r.read(tree.root(), events);
        }
    }
    // After an error the script stays null, so a run cannot play half a script. A text with no
    // events and no errors gives a script that delivers nothing.
    if (result.errors.empty()) result.script = std::make_unique<ScriptedInput>(std::move(events));
    return result;
}

ScriptedInputResult ScriptedInput::load(const std::filesystem::path& file) {
    std::string text, why;
    if (!readAuthoredFile(file, text, why)) {
        ScriptedInputResult r;
        r.errors.push_back(file.string() + ": cannot be read: it " + why);
        return r;
    }
    return parse(text, file.string());
}

// Can be called with frames or times that skip ahead: what has fallen due in between is delivered
// late, not lost. The events of one call come out in script order, even if their due moments are
// in another order.
void ScriptedInput::poll(const InputFrame& frame, std::vector<InputEvent>& out) {
    // Keeps one flag per event, and new slots start as not delivered. This has to come before the
    // flags are read below.
    done_.resize(events_.size(), false);
    // Events already delivered at the front are skipped for good, so a long
    // script in file order costs little per frame.
    while (firstPending_ < events_.size() && done_[firstPending_]) ++firstPending_;
    // The order is worked out again only when the number of events has changed, so the usual call
    // skips the pass over the whole script.
    if (orderCheckedFor_ != events_.size()) {
        orderCheckedFor_ = events_.size();
        inOrder_ = std::is_sorted(events_.begin(), events_.end(),
                                  [](const ScriptedEvent& a, const ScriptedEvent& b) {
                                      // Events of different kinds have no order between them, so a
                                      // mixed script could pass as sorted. The second test rules
                                      // that out by requiring one kind throughout. For an empty
                                      // script it does not call front(), as there is no element to
                                      // test.
                                      if (a.byTime != b.byTime) return false;
                                      return a.byTime ? a.time < b.time : a.frame < b.frame;
                                  }) &&
                   std::all_of(events_.begin(), events_.end(),
                               [&](const ScriptedEvent& e) { return e.byTime == events_.front().byTime; });
    }
    for (std::size_t i = firstPending_; i < events_.size(); ++i) {
        if (done_[i]) continue;
        const ScriptedEvent& e = events_[i];
        // The tolerance matters for times such as 1: ten steps of 0.1 add up to
        // 0.9999999999999999, and without it the event would wait one more frame.
        bool due = e.byTime ? e.time <= frame.time + kTimeTolerance : e.frame <= frame.frame;
        // In a script of one kind in order, nothing after a pending event is due.
        if (!due && inOrder_) break;
        // In a mixed or unordered script a later event may be due although this one is not, so the
        // search goes on.
        if (!due) continue;
        out.push_back(e.event);
        done_[i] = true;
        ++delivered_;
    }
}

// Looks at events given by frame only. A script that is empty or uses only times gives 0, which no
// parsed event can have, since "frame" must be at least 1.
unsigned long long ScriptedInput::lastFrame() const {
    unsigned long long last = 0;
    for (const ScriptedEvent& e : events_)
        if (!e.byTime) last = std::max(last, e.frame);
    return last;
}

}  // namespace Kelvane::Engine
