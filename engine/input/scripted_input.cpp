#include "engine/input/scripted_input.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/input/input_map.h"
#include "engine/input/json_position.h"

namespace Kelvane::Engine {

using Json = nlohmann::json;

namespace {

// Allows for the sum of many frame times falling a hair short of a round time.
constexpr double kTimeTolerance = 1e-6;

struct EventReader {
    std::string where;  // "file: line 3"
    std::vector<std::string>& errors;

    bool fail(const std::string& message) {
        errors.push_back(where + ": " + message);
        return false;
    }

    bool text(const Json& e, const char* field, std::string& out) {
        const Json& v = e[field];
        if (!v.is_string() || v.get<std::string>().empty()) return fail(std::string("\"") + field + "\" must be a non-empty text");
        out = v.get<std::string>();
        return true;
    }

    bool number(const Json& e, const char* field, float& out, float lo, float hi) {
        auto it = e.find(field);
        if (it == e.end()) return fail(std::string("needs \"") + field + "\"");
        if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi)) {
            std::ostringstream s;
            s << "\"" << field << "\" must be a number from " << lo << " to " << hi;
            return fail(s.str());
        }
        out = it->get<float>();
        return true;
    }

    bool point(const Json& v, const char* field, Vec2& out) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
            !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>()))
            return fail(std::string("\"") + field + "\" must be a pair of numbers [x, y] in pixels");
        out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }

    bool key(const Json& e, const char* field, Key& out) {
        std::string name;
        if (!text(e, field, name)) return false;
        auto k = keyFromName(name);
        if (!k) return fail("unknown key \"" + name + "\" (names are listed in docs/input.md)");
        out = *k;
        return true;
    }

    bool pad(const Json& e, int& out) {
        auto it = e.find("pad");
        if (it == e.end()) {
            out = 0;
            return true;
        }
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() >= kMaxPads)
            return fail("\"pad\" must be a pad number from 0 to " + std::to_string(kMaxPads - 1));
        out = static_cast<int>(it->get<long long>());
        return true;
    }

    bool integer(const Json& e, const char* field, int& out, int lo, int hi) {
        const Json& v = e[field];
        if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
            return fail(std::string("\"") + field + "\" must be a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        out = static_cast<int>(v.get<long long>());
        return true;
    }

    bool when(const Json& e, ScriptedEvent& out) {
        bool hasFrame = e.contains("frame"), hasTime = e.contains("time");
        if (hasFrame == hasTime) return fail("needs exactly one of \"frame\" and \"time\"");
        if (hasFrame) {
            const Json& f = e["frame"];
            if (!f.is_number_integer() || f.get<long long>() < 1)
                return fail("\"frame\" must be a whole number of at least 1 (the first frame is 1)");
            out.frame = static_cast<unsigned long long>(f.get<long long>());
            return true;
        }
        const Json& t = e["time"];
        if (!t.is_number() || !(t.get<double>() >= 0) || !std::isfinite(t.get<double>()))
            return fail("\"time\" must be a number of seconds, 0 or more");
        out.byTime = true;
        out.time = t.get<double>();
        return true;
    }

    // Which fields an action allows besides "frame"/"time".
    bool onlyFields(const Json& e, std::initializer_list<std::string_view> allowed) {
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            if (k == "frame" || k == "time") continue;
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
                return fail("unexpected field \"" + k + "\" for this event");
        }
        return true;
    }

    bool action(const Json& e, std::vector<InputEvent>& out) {
        using IE = InputEvent;
        std::string name;
        if (e.contains("press")) {
            if (!onlyFields(e, {"press"}) || !text(e, "press", name)) return false;
            out.push_back(IE::namedPress(Name(name)));
        } else if (e.contains("release")) {
            if (!onlyFields(e, {"release"}) || !text(e, "release", name)) return false;
            out.push_back(IE::namedRelease(Name(name)));
        } else if (e.contains("tap")) {
            if (!onlyFields(e, {"tap"}) || !text(e, "tap", name)) return false;
            out.push_back(IE::namedPress(Name(name)));
            out.push_back(IE::namedRelease(Name(name)));
        } else if (e.contains("axis")) {
            float v = 0;
            if (!onlyFields(e, {"axis", "value"}) || !text(e, "axis", name) || !number(e, "value", v, -1, 1)) return false;
            out.push_back(IE::namedAxis(Name(name), v));
        } else if (e.contains("keyDown") || e.contains("keyUp")) {
            bool down = e.contains("keyDown");
            Key k{};
            if (!onlyFields(e, {down ? "keyDown" : "keyUp"}) || !key(e, down ? "keyDown" : "keyUp", k)) return false;
            out.push_back(down ? IE::keyDown(k) : IE::keyUp(k));
        } else if (e.contains("mouseMove")) {
            Vec2 p;
            if (!onlyFields(e, {"mouseMove"}) || !point(e["mouseMove"], "mouseMove", p)) return false;
            out.push_back(IE::mouseMove(p));
        } else if (e.contains("mouseDown") || e.contains("mouseUp")) {
            bool down = e.contains("mouseDown");
            int b = 0;
            const char* f = down ? "mouseDown" : "mouseUp";
            if (!onlyFields(e, {f}) || !integer(e, f, b, 0, kMouseButtonCount - 1)) return false;
            out.push_back(down ? IE::mouseDown(b) : IE::mouseUp(b));
        } else if (e.contains("wheel")) {
            float v = 0;
            if (!onlyFields(e, {"wheel"}) || !number(e, "wheel", v, -100, 100)) return false;
            out.push_back(IE::wheel(v));
        } else if (e.contains("padDown") || e.contains("padUp")) {
            bool down = e.contains("padDown");
            const char* f = down ? "padDown" : "padUp";
            int p = 0;
            if (!onlyFields(e, {f, "pad"}) || !text(e, f, name) || !pad(e, p)) return false;
            auto b = padButtonFromName(name);
            if (!b) return fail("unknown pad button \"" + name + "\"");
            out.push_back(down ? IE::padDown(p, *b) : IE::padUp(p, *b));
        } else if (e.contains("padAxis")) {
            int p = 0;
            float v = 0;
            if (!onlyFields(e, {"padAxis", "pad", "value"}) || !text(e, "padAxis", name) || !pad(e, p) ||
                !number(e, "value", v, -1, 1))
                return false;
            auto a = padAxisFromName(name);
            if (!a) return fail("unknown pad axis \"" + name + "\"");
            out.push_back(IE::padAxisMoved(p, *a, v));
        } else if (e.contains("touchBegin") || e.contains("touchMove")) {
            bool begin = e.contains("touchBegin");
            const char* f = begin ? "touchBegin" : "touchMove";
            int id = 0;
            Vec2 p;
            if (!onlyFields(e, {f, "at"}) || !integer(e, f, id, 0, 1000)) return false;
            if (!e.contains("at")) return fail("needs \"at\": [x, y]");
            if (!point(e["at"], "at", p)) return false;
            out.push_back(begin ? IE::touchBegin(id, p) : IE::touchMove(id, p));
        } else if (e.contains("touchEnd")) {
            int id = 0;
            if (!onlyFields(e, {"touchEnd"}) || !integer(e, "touchEnd", id, 0, 1000)) return false;
            out.push_back(IE::touchEnd(id));
        } else {
            return fail("no action: expected one of press, release, tap, axis, keyDown, keyUp, mouseMove, "
                        "mouseDown, mouseUp, wheel, padDown, padUp, padAxis, touchBegin, touchMove, touchEnd");
        }
        return true;
    }

    void read(const Json& e, std::vector<ScriptedEvent>& out) {
        if (!e.is_object()) {
            fail("an event must be an object such as {\"frame\": 1, \"press\": \"Fire1\"}");
            return;
        }
        ScriptedEvent when_;
        std::vector<InputEvent> actions;
        if (!when(e, when_) || !action(e, actions)) return;
        for (const InputEvent& a : actions) {
            ScriptedEvent s = when_;
            s.event = a;
            out.push_back(s);
        }
    }
};

}  // namespace

ScriptedInput::ScriptedInput(std::vector<ScriptedEvent> events) : events_(std::move(events)) {}

ScriptedInputResult ScriptedInput::parse(std::string_view text, std::string_view fileName) {
    ScriptedInputResult result;
    std::vector<ScriptedEvent> events;
    std::string file(fileName);
    auto firstChar = text.find_first_not_of(" \t\r\n");
    if (firstChar != std::string_view::npos && text[firstChar] == '[') {
        Json root;
        try {
            root = Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error& e) {
            result.errors.push_back(file + ": " + describeJsonError(text, e.byte, e.what()));
            return result;
        }
        for (std::size_t i = 0; i < root.size(); ++i) {
            EventReader r{file + ": event " + std::to_string(i + 1), result.errors};
            r.read(root[i], events);
        }
    } else {
        // One event per line; blank lines and lines starting with '#' are skipped.
        std::size_t lineNo = 0, start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            ++lineNo;
            start = end + 1;
            auto first = line.find_first_not_of(" \t\r");
            if (first == std::string_view::npos || line[first] == '#') continue;
            EventReader r{file + ": line " + std::to_string(lineNo), result.errors};
            Json e;
            try {
                e = Json::parse(line.begin(), line.end());
            } catch (const Json::parse_error& err) {
                r.fail(describeJsonError(line, err.byte, err.what()));
                continue;
            }
            r.read(e, events);
        }
    }
    if (result.errors.empty()) result.script = std::make_unique<ScriptedInput>(std::move(events));
    return result;
}

ScriptedInputResult ScriptedInput::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ScriptedInputResult r;
        r.errors.push_back(file.string() + ": cannot be opened");
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

void ScriptedInput::poll(const InputFrame& frame, std::vector<InputEvent>& out) {
    done_.resize(events_.size(), false);
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (done_[i]) continue;
        const ScriptedEvent& e = events_[i];
        bool due = e.byTime ? e.time <= frame.time + kTimeTolerance : e.frame <= frame.frame;
        if (!due) continue;
        out.push_back(e.event);
        done_[i] = true;
        ++delivered_;
    }
}

unsigned long long ScriptedInput::lastFrame() const {
    unsigned long long last = 0;
    for (const ScriptedEvent& e : events_)
        if (!e.byTime) last = std::max(last, e.frame);
    return last;
}

}  // namespace Kelvane::Engine
