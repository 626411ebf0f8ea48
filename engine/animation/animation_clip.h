#pragma once
// A clip: keyframed curves, each on an object found by a path below the
// animated object ("" is the object itself, "Icon/Glow" a path of children)
// and one of its properties, plus events that call an operation by name at a
// time, and transform tracks (whole translations, rotations and scales, as
// model files bring them; see transform_track.h). Values between keys blend linearly; before the first key a curve
// holds the first value, after the last key the last. Clips are authored as
// JSON files (asset type "animation", see docs/animation-clips.md) or built
// in code.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animated_property.h"
#include "engine/animation/transform_track.h"
#include "engine/core/asset.h"
#include "engine/core/event_list.h"
#include "engine/core/name.h"

namespace Kelvane::Engine {

class GameObject;
class Transform;

enum class WrapMode { Once, Loop, ClampForever };
const char* toString(WrapMode mode);

struct Keyframe {
    float time = 0;
    float value = 0;
};

struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    std::vector<Keyframe> keys;            // by rising time; equal times make a jump
    float evaluate(float time) const;      // linear between keys
    float evaluateStep(float time) const;  // the last key at or before `time`
};

// Calls `function` on the animated object (a message to every component of
// it that answers that name; a receiver is required) with the argument.
struct AnimationEvent {
    float time = 0;
    std::string function;
    EventArgument argument;
    Name name;  // function, interned
};

class AnimationClip : public Asset {
public:
    static constexpr const char* kAssetType = "animation";
    const char* assetType() const override { return kAssetType; }

    // Curves on one object and property group, applied together.
    struct Binding {
        std::string path;
        PropertyGroup group;
        int curves[4] = {-1, -1, -1, -1};  // index into curves() per component
    };

    // What one clip file may hold: far above any hand-made clip, and low
    // enough that a careless file cannot make loading it take the machine.
    static constexpr std::size_t kMaxCurvesPerClip = 4096;
    static constexpr std::size_t kMaxKeysPerCurve = 100000;
    static constexpr std::size_t kMaxEventsPerClip = 10000;

    std::string name;  // the state name players know the clip by
    WrapMode wrapMode = WrapMode::Once;

    // The explicit length, or else the time of the last key or event.
    float length() const;
    void setLength(float seconds) { length_ = seconds; }

    // Keys must rise in time (equal times allowed) and be at or after 0; on
    // a bad curve or event these return false with the reason in `error` and
    // keep the clip unchanged.
    bool addCurve(std::string objectPath, AnimatedProperty property, std::vector<Keyframe> keys, std::string& error);
    bool addEvent(float time, std::string function, EventArgument argument, std::string& error);
    // The same for code that knows its data is right; throws on bad data.
    AnimationClip& curve(std::string objectPath, AnimatedProperty property, std::vector<Keyframe> keys);
    AnimationClip& event(float time, std::string function, EventArgument argument = {});
    // Times must rise and be at or after 0, values finite and as many as the
    // interpolation needs; false with the reason in `error` otherwise.
    bool addTrack(TransformTrack track, std::string& error);

    const std::vector<AnimationCurve>& curves() const { return curves_; }
    const std::vector<AnimationEvent>& events() const { return events_; }  // by time, then as added
    const std::vector<Binding>& bindings() const { return bindings_; }
    const std::vector<TransformTrack>& tracks() const { return tracks_; }

    // Applies the pose at `time` (clamped to 0..length) to the tree under
    // `root`. Paths that find no object, or an object without the animated
    // component, are skipped.
    void sample(GameObject& root, float time) const;

    // Reads a clip file; the name defaults to the file's stem. On failure:
    // nullptr and the reason, naming the file and the field.
    static std::shared_ptr<AnimationClip> loadFile(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<AnimationClip> parse(std::string_view json, std::string_view source, std::string defaultName,
                                                std::string& error);

    // Reads clip settings, a JSON object by clip name:
    //     {"Walk": {"wrapMode": "Loop"}, "Attack": {"events": [{"time": 0.4, "function": "ExecuteAttack"}]}}
    // (events as in clip files) and applies each entry to the clip `find`
    // gives for its name. On failure: false and the reason, naming `source`,
    // the clip and the field.
    using ClipFinder = AnimationClip* (*)(void* context, std::string_view name);
    static bool applySettings(std::string_view json, std::string_view source, ClipFinder find, void* context,
                              std::string& error);

private:
    void bindCurve(int index);

    std::vector<AnimationCurve> curves_;
    std::vector<AnimationEvent> events_;
    std::vector<Binding> bindings_;
    std::vector<TransformTrack> tracks_;
    float length_ = -1;  // below 0: derived
    float lastKey_ = 0;  // the time of the last key or event
};

}  // namespace Kelvane::Engine
