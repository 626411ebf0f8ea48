// Reading animation clip files (JSON); the format is described in
// docs/animation-clips.md.
#include <cstdint>

#include "engine/animation/animation_clip.h"
#include "engine/scene/authored_file.h"
#include "engine/scene/json_document.h"
#include "engine/scene/scene_value_io.h"

namespace Kelvane::Engine {

namespace {

// Collects the first error with where it happened.
struct Reader {
    const JsonDocument& doc;
    std::string error;

    bool fail(const JsonValue& at, const std::string& where, const std::string& what) {
        if (error.empty())
            error = doc.file + ":" + std::to_string(doc.lineOf(at)) + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }

    // Refuses a field outside known, because a misspelt optional field would otherwise count as
    // absent and go unnoticed. Required fields are not checked here; the callers look for those
    // themselves.
    bool onlyKeys(const JsonValue& object, const std::string& where, std::initializer_list<const char*> known) {
        for (JsonMember m : object.members()) {
            bool ok = false;
            for (const char* k : known) ok = ok || m.key() == k;
            if (!ok) {
                std::string list;
                for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
                std::string key(m.key());
                // At the top level where is empty, so the path is the bare key without a leading
                // dot.
                return fail(m.value(), where.empty() ? key : where + "." + key,
                            "unknown field (expected one of " + list + ")");
            }
        }
        return true;
    }

    bool number(const JsonValue& j, const std::string& where, float& out) {
        std::string why;
        if (!SceneJson::readFloat(j, out, why)) return fail(j, where, why);
        return true;
    }

    // Takes two spellings of the same key: [0.5, 2] and {"time": 0.5, "value": 2} both give time
    // 0.5 and value 2. If the second number fails, out is already half filled; curve() then drops
    // the key.
    bool keyframe(const JsonValue& j, const std::string& where, Keyframe& out) {
        if (j.isArray()) {
            if (j.size() != 2) return fail(j, where, "a key is [time, value]");
            return number(j[0], where + "[0]", out.time) && number(j[1], where + "[1]", out.value);
        }
        if (j.isObject()) {
            if (!onlyKeys(j, where, {"time", "value"})) return false;
            const JsonValue* time = j.find("time");
            const JsonValue* value = j.find("value");
            if (!time || !value) return fail(j, where, "a key needs time and value");
            return number(*time, where + ".time", out.time) && number(*value, where + ".value", out.value);
        }
        return fail(j, where, "a key is [time, value] or {\"time\": ..., \"value\": ...}");
    }

    // Reads one curve and adds it to the clip as the last step, so a bad key leaves no partial
    // curve behind. A missing path stays an empty string, while property and keys are required.
    bool curve(const JsonValue& j, const std::string& where, AnimationClip& clip) {
        if (!j.isObject()) return fail(j, where, "a curve must be an object");
        if (!onlyKeys(j, where, {"path", "property", "keys"})) return false;
        std::string path;
        if (const JsonValue* p = j.find("path")) {
            if (!p->isString()) return fail(*p, where + ".path", "must be a string");
            path = p->asString();
        }
        const JsonValue* prop = j.find("property");
        // A missing field has no value to take a line from, so the error then points at the curve
        // object itself.
        if (!prop || !prop->isString())
            return fail(prop ? *prop : j, where + ".property", "missing; must name the animated property");
        std::string name(prop->asString());
        auto property = animatedPropertyNamed(name);
        if (!property)
            return fail(*prop, where + ".property",
                        "unknown property \"" + name + "\" (expected one of " + animatedPropertyNames() + ")");
        const JsonValue* list = j.find("keys");
        if (!list || !list->isArray()) return fail(list ? *list : j, where + ".keys", "missing; must be an array");
        // Checked before the loop, so an oversized array is refused without its keys being read.
        if (list->size() > AnimationClip::kMaxKeysPerCurve)
            return fail(*list, where + ".keys",
                        "holds " + std::to_string(list->size()) + " keys; a curve may hold at most " +
                            std::to_string(AnimationClip::kMaxKeysPerCurve));
        std::vector<Keyframe> keys;
        std::size_t i = 0;
        for (const JsonValue& k : *list) {
            Keyframe key;
            if (!keyframe(k, where + ".keys[" + std::to_string(i++) + "]", key)) return false;
            keys.push_back(key);
        }
        std::string why;
        // addCurve can still refuse the curve and gives its reason in why. path and keys are moved
        // from here, so later code must not rely on them.
        if (!clip.addCurve(std::move(path), *property, std::move(keys), why)) return fail(j, where, why);
        return true;
    }

    // Picks the kind from the JSON type. The integer test has to stand before the general number
    // test, so that 3 becomes Int and 2.5 becomes Float. An explicit null is accepted as None;
    // arrays and objects match no case and fail at the end.
    bool argument(const JsonValue& j, const std::string& where, EventArgument& out) {
        using K = EventArgument::Kind;
        if (j.isBool()) {
            out.kind = K::Bool;
            out.b = j.asBool();
            return true;
        }
        if (j.isInteger()) {
            auto v = j.asInteger();
            // Tested before the cast to int: 2147483647 passes, while 2147483648 is an error
            // instead of a changed value.
            if (v < INT32_MIN || v > INT32_MAX) return fail(j, where, "integer out of the 32-bit range");
            out.kind = K::Int;
            out.i = static_cast<int>(v);
            return true;
        }
        if (j.isNumber()) {
            out.kind = K::Float;
            return number(j, where, out.f);
        }
        if (j.isString()) {
            out.kind = K::String;
            out.s = j.asString();
            return true;
        }
        if (j.isNull()) {
            out.kind = K::None;
            return true;
        }
        return fail(j, where, "must be a bool, a number or a string");
    }

    // Time and function are required; without an argument field the event gets a default-built
    // EventArgument. The time is not compared with the file's length field here, because clip()
    // does that after reading both.
    bool event(const JsonValue& j, const std::string& where, AnimationClip& clip) {
        if (!j.isObject()) return fail(j, where, "an event must be an object");
        if (!onlyKeys(j, where, {"time", "function", "argument"})) return false;
        float time = 0;
        const JsonValue* t = j.find("time");
        if (!t) return fail(j, where + ".time", "missing");
        if (!number(*t, where + ".time", time)) return false;
        const JsonValue* function = j.find("function");
        if (!function || !function->isString())
            return fail(function ? *function : j, where + ".function", "missing; must name the operation to call");
        EventArgument arg;
        if (const JsonValue* a = j.find("argument"); a && !argument(*a, where + ".argument", arg)) return false;
        std::string why;
        if (!clip.addEvent(time, std::string(function->asString()), std::move(arg), why)) return fail(j, where, why);
        return true;
    }

    // The comparison is exact, so letter case counts. The modes tried in the loop and the names in
    // the message are separate lists, and a new mode has to go into both. The default where suits
    // a clip file's top level; settings() passes a path with the clip name.
    bool wrapMode(const JsonValue& j, AnimationClip& clip, const std::string& where = "wrapMode") {
        if (!j.isString()) return fail(j, where, "must be a string");
        std::string_view m = j.asString();
        for (WrapMode w : {WrapMode::Once, WrapMode::Loop, WrapMode::ClampForever}) {
            if (m == toString(w)) {
                clip.wrapMode = w;
                return true;
            }
        }
        return fail(j, where, "is \"" + std::string(m) + "\", expected one of Once, Loop, ClampForever");
    }

    // Applies an object such as {"Walk": {"wrapMode": "Loop"}} to the clips that find returns. The
    // top-level keys are clip names, so onlyKeys() runs on the entries alone. Each entry takes
    // effect as it is read: on false, those before the bad one have already been applied.
    bool settings(const JsonValue& j, AnimationClip::ClipFinder find, void* context) {
        if (!j.isObject()) return fail(j, "", "clip settings must be one JSON object of clip names");
        for (JsonMember m : j.members()) {
            std::string name(m.key());
            const JsonValue& entry = m.value();
            AnimationClip* target = find(context, name);
            if (!target) return fail(entry, name, "no clip of that name");
            if (!entry.isObject()) return fail(entry, name, "must be an object with wrapMode and events");
            if (!onlyKeys(entry, name, {"wrapMode", "events"})) return false;
            if (const JsonValue* w = entry.find("wrapMode"); w && !wrapMode(*w, *target, name + ".wrapMode"))
                return false;
            if (const JsonValue* events = entry.find("events")) {
                if (!events->isArray()) return fail(*events, name + ".events", "must be an array");
                std::size_t i = 0;
                for (const JsonValue& e : *events)
                    if (!event(e, name + ".events[" + std::to_string(i++) + "]", *target)) return false;
            }
        }
        return true;
    }

    // Walks an optional array field. An absent field counts as an empty list, and more than most
    // entries is an error before the first is read. read gets each element with its path, such as
    // events[2], and its first false ends the walk.
    template <class Read>
    bool list(const JsonValue& j, const char* field, std::size_t most, Read read) {
        const JsonValue* l = j.find(field);
        if (!l) return true;
        if (!l->isArray()) return fail(*l, field, "must be an array");
        if (l->size() > most)
            return fail(
                *l, field,
                "holds " + std::to_string(l->size()) + " entries; a clip may hold at most " + std::to_string(most));
        std::size_t i = 0;
        for (const JsonValue& e : *l)
            if (!read(e, std::string(field) + "[" + std::to_string(i++) + "]")) return false;
        return true;
    }

    // Fills a clip from the root object. Name and wrapMode replace what the clip already holds
    // only when present, which lets parse() put the default name in beforehand.
    bool clip(const JsonValue& j, AnimationClip& clip) {
        if (!j.isObject()) return fail(j, "", "a clip file must hold one JSON object");
        if (!onlyKeys(j, "", {"name", "length", "wrapMode", "curves", "events"})) return false;
        if (const JsonValue* n = j.find("name")) {
            if (!n->isString() || n->asString().empty()) return fail(*n, "name", "must be a non-empty string");
            clip.name = n->asString();
        }
        if (const JsonValue* w = j.find("wrapMode"); w && !wrapMode(*w, clip)) return false;
        float length = -1;
        const JsonValue* l = j.find("length");
        if (l) {
            if (!number(*l, "length", length)) return false;
            if (length < 0) return fail(*l, "length", "must be at or above 0");
        }
        if (!list(j, "curves", AnimationClip::kMaxCurvesPerClip,
                  [&](const JsonValue& c, const std::string& where) { return curve(c, where, clip); }))
            return false;
        if (!list(j, "events", AnimationClip::kMaxEventsPerClip,
                  [&](const JsonValue& e, const std::string& where) { return event(e, where, clip); }))
            return false;
        // Done after the lists, because only then are the events known. With length 2 an event at
        // 2 passes and one at 2.5 fails. find("events") gives a value here: parse() hands in a new
        // clip, so its events come from that field. Without a length field the clip's own length
        // stands.
        if (l) {
            for (std::size_t i = 0; i < clip.events().size(); ++i)
                if (clip.events()[i].time > length)
                    return fail(*j.find("events"), "events",
                                "an event at " + std::to_string(clip.events()[i].time) +
                                    " lies past the clip's length " + std::to_string(length));
            clip.setLength(length);
        }
        return true;
    }
};

}  // namespace

// Returns a fully read clip, or null with error set; a half-read clip is released with its
// shared_ptr. The document is a local that the reader refers to, so it has to be declared first
// and stay until reading ends.
std::shared_ptr<AnimationClip> AnimationClip::parse(std::string_view json, std::string_view source,
                                                    std::string defaultName, std::string& error) {
    JsonDocument doc{std::string(source)};
    SceneError parseError;
    if (!doc.parse(std::string(json), parseError)) {
        error = parseError.text();
        return nullptr;
    }
    Reader reader{doc, {}};
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(defaultName);
    if (!reader.clip(doc.root(), *clip)) {
        error = reader.error;
        return nullptr;
    }
    return clip;
}

// Reads like parse(), but changes existing clips, which it reaches through find; context is only
// handed on to that function.
bool AnimationClip::applySettings(std::string_view json, std::string_view source, ClipFinder find, void* context,
                                  std::string& error) {
    JsonDocument doc{std::string(source)};
    SceneError parseError;
    if (!doc.parse(std::string(json), parseError)) {
        error = parseError.text();
        return false;
    }
    Reader reader{doc, {}};
    if (!reader.settings(doc.root(), find, context)) {
        error = reader.error;
        return false;
    }
    return true;
}

// The path doubles as the source shown in error messages, and the file name without its last
// extension is the default clip name: walk.clip.json gives walk.clip.
std::shared_ptr<AnimationClip> AnimationClip::loadFile(const std::filesystem::path& file, std::string& error) {
    std::string text, why;
    if (!readAuthoredFile(file, text, why)) {
        error = "cannot read " + file.string() + ": it " + why;
        return nullptr;
    }
    return parse(text, file.string(), file.stem().string(), error);
}

}  // namespace Kelvane::Engine
