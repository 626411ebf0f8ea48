// Reading animation clip files (JSON); the format is described in
// docs/animation-clips.md.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/animation/animation_clip.h"

namespace Kelvane::Engine {

namespace {

using Json = nlohmann::json;

// Collects the first error with where it happened.
struct Reader {
    std::string source;
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = source + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }

    bool onlyKeys(const Json& object, const std::string& where, std::initializer_list<const char*> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) {
                std::string list;
                for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
                return fail(where.empty() ? it.key() : where + "." + it.key(),
                            "unknown field (expected one of " + list + ")");
            }
        }
        return true;
    }

    bool number(const Json& j, const std::string& where, float& out) {
        if (!j.is_number()) return fail(where, "must be a number, is " + std::string(j.type_name()));
        out = j.get<float>();
        return true;
    }

    bool keyframe(const Json& j, const std::string& where, Keyframe& out) {
        if (j.is_array()) {
            if (j.size() != 2) return fail(where, "a key is [time, value]");
            return number(j[0], where + "[0]", out.time) && number(j[1], where + "[1]", out.value);
        }
        if (j.is_object()) {
            if (!onlyKeys(j, where, {"time", "value"})) return false;
            if (!j.contains("time") || !j.contains("value")) return fail(where, "a key needs time and value");
            return number(j["time"], where + ".time", out.time) && number(j["value"], where + ".value", out.value);
        }
        return fail(where, "a key is [time, value] or {\"time\": ..., \"value\": ...}");
    }

    bool curve(const Json& j, const std::string& where, AnimationClip& clip) {
        if (!j.is_object()) return fail(where, "a curve must be an object");
        if (!onlyKeys(j, where, {"path", "property", "keys"})) return false;
        std::string path;
        if (j.contains("path")) {
            if (!j["path"].is_string()) return fail(where + ".path", "must be a string");
            path = j["path"].get<std::string>();
        }
        if (!j.contains("property") || !j["property"].is_string())
            return fail(where + ".property", "missing; must name the animated property");
        std::string name = j["property"].get<std::string>();
        auto property = animatedPropertyNamed(name);
        if (!property)
            return fail(where + ".property",
                        "unknown property \"" + name + "\" (expected one of " + animatedPropertyNames() + ")");
        if (!j.contains("keys") || !j["keys"].is_array()) return fail(where + ".keys", "missing; must be an array");
        std::vector<Keyframe> keys;
        const Json& list = j["keys"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            Keyframe k;
            if (!keyframe(list[i], where + ".keys[" + std::to_string(i) + "]", k)) return false;
            keys.push_back(k);
        }
        std::string why;
        if (!clip.addCurve(std::move(path), *property, std::move(keys), why)) return fail(where, why);
        return true;
    }

    bool argument(const Json& j, const std::string& where, EventArgument& out) {
        using K = EventArgument::Kind;
        if (j.is_boolean()) { out.kind = K::Bool; out.b = j.get<bool>(); return true; }
        if (j.is_number_integer()) {
            auto v = j.get<long long>();
            if (v < INT32_MIN || v > INT32_MAX) return fail(where, "integer out of the 32-bit range");
            out.kind = K::Int;
            out.i = static_cast<int>(v);
            return true;
        }
        if (j.is_number()) { out.kind = K::Float; out.f = j.get<float>(); return true; }
        if (j.is_string()) { out.kind = K::String; out.s = j.get<std::string>(); return true; }
        if (j.is_null()) { out.kind = K::None; return true; }
        return fail(where, "must be a bool, a number or a string");
    }

    bool event(const Json& j, const std::string& where, AnimationClip& clip) {
        if (!j.is_object()) return fail(where, "an event must be an object");
        if (!onlyKeys(j, where, {"time", "function", "argument"})) return false;
        float time = 0;
        if (!j.contains("time")) return fail(where + ".time", "missing");
        if (!number(j["time"], where + ".time", time)) return false;
        if (!j.contains("function") || !j["function"].is_string())
            return fail(where + ".function", "missing; must name the operation to call");
        EventArgument arg;
        if (j.contains("argument") && !argument(j["argument"], where + ".argument", arg)) return false;
        std::string why;
        if (!clip.addEvent(time, j["function"].get<std::string>(), std::move(arg), why)) return fail(where, why);
        return true;
    }

    bool wrapMode(const Json& j, AnimationClip& clip) {
        if (!j.is_string()) return fail("wrapMode", "must be a string");
        std::string m = j.get<std::string>();
        for (WrapMode w : {WrapMode::Once, WrapMode::Loop, WrapMode::ClampForever}) {
            if (m == toString(w)) {
                clip.wrapMode = w;
                return true;
            }
        }
        return fail("wrapMode", "is \"" + m + "\", expected one of Once, Loop, ClampForever");
    }

    bool clip(const Json& j, AnimationClip& clip) {
        if (!j.is_object()) return fail("", "a clip file must hold one JSON object");
        if (!onlyKeys(j, "", {"name", "length", "wrapMode", "curves", "events"})) return false;
        if (j.contains("name")) {
            if (!j["name"].is_string() || j["name"].get<std::string>().empty())
                return fail("name", "must be a non-empty string");
            clip.name = j["name"].get<std::string>();
        }
        if (j.contains("wrapMode") && !wrapMode(j["wrapMode"], clip)) return false;
        float length = -1;
        if (j.contains("length")) {
            if (!number(j["length"], "length", length)) return false;
            if (!std::isfinite(length) || length < 0) return fail("length", "must be at or above 0");
        }
        if (j.contains("curves")) {
            if (!j["curves"].is_array()) return fail("curves", "must be an array");
            for (std::size_t i = 0; i < j["curves"].size(); ++i)
                if (!curve(j["curves"][i], "curves[" + std::to_string(i) + "]", clip)) return false;
        }
        if (j.contains("events")) {
            if (!j["events"].is_array()) return fail("events", "must be an array");
            for (std::size_t i = 0; i < j["events"].size(); ++i)
                if (!event(j["events"][i], "events[" + std::to_string(i) + "]", clip)) return false;
        }
        if (length >= 0) {
            for (std::size_t i = 0; i < clip.events().size(); ++i)
                if (clip.events()[i].time > length)
                    return fail("events", "an event at " + std::to_string(clip.events()[i].time) +
                                              " lies past the clip's length " + std::to_string(length));
            clip.setLength(length);
        }
        return true;
    }
};

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::parse(std::string_view json, std::string_view source,
                                                    std::string defaultName, std::string& error) {
    Reader reader{std::string(source), {}};
    Json j;
    try {
        j = Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        error = reader.source + ": not valid JSON: " + e.what();
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(defaultName);
    if (!reader.clip(j, *clip)) {
        error = reader.error;
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::loadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string(), file.stem().string(), error);
}

}  // namespace Kelvane::Engine
