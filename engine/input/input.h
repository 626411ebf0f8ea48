#pragma once
// The input service. Register it with world.setService<Input>(&input) and
// world.addSystem(input): at the start of every frame it polls its sources,
// applies their events and works out every named input of its map.
//
// Named inputs:
//   buttonHeld      down in this frame
//   buttonPressed   went down in this frame (it was not held in the previous one)
//   buttonReleased  went up in this frame; a press and release within one
//                   frame reads as both pressed and released, not held
//   axisRaw         the immediate value: -1, 0 or +1 from the buttons, or the
//                   analog value (pad axis, mouse motion this frame times its
//                   scale, wheel notches this frame times its scale), whichever
//                   is largest in size
//   axis            smoothed: the button part moves toward its target by
//                   `sensitivity` per second, back toward 0 by `gravity` per
//                   second, and with `snap` jumps to 0 first when reversed;
//                   analog sources are not smoothed. Counts unscaled time, so
//                   it also settles while the game is paused.
// Reading a name the map does not have logs one error per name and reads as
// not held / 0.
//
// Pointer and touches: the pointer position is the mouse position (screen
// pixels, origin bottom left). While touches simulate the mouse (the default,
// as on a phone), the first finger down moves the pointer and holds the
// primary mouse button. With multi-touch off only the first finger counts;
// fingers put down while it is on the screen are ignored until they lift.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_map.h"
#include "engine/input/input_source.h"
#include "engine/input/touch.h"

namespace Kelvane::Engine {

class Input : public WorldSystem {
public:
    // Logs into the world's log; starts with the built-in map.
    explicit Input(World& world);
    // The compiled map points into this object's own device state.
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The map. loadMap logs every problem of the file (see input_map.h) and
    // answers whether the file was read without any; mapErrors() keeps
    // them ("file:line: inputs[2] ("Fire1"): field: what is wrong").
    void setMap(InputMap map);
    bool loadMap(const std::filesystem::path& file);
    const InputMap& map() const { return map_; }
    const std::vector<std::string>& mapErrors() const { return mapErrors_; }
    bool hasInput(std::string_view name) const;

    // Sources are polled in the order added; the caller keeps them alive.
    void addSource(InputSource& source);
    void removeSource(InputSource& source);
    // Applies an event at the start of the next frame (before the sources').
    void post(const InputEvent& event) { posted_.push_back(event); }

    bool buttonHeld(std::string_view name) const;
    bool buttonPressed(std::string_view name) const;
    bool buttonReleased(std::string_view name) const;
    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;

    // Devices.
    Vec2 pointerPosition() const { return pointer_; }
    Vec2 mouseMotion() const { return mouseDelta_; }  // pixels this frame
    bool mouseButtonHeld(int button) const;
    bool mouseButtonPressed(int button) const;
    bool mouseButtonReleased(int button) const;
    bool keyHeld(Key key) const { return static_cast<int>(key) < kKeyCount && keys_[static_cast<int>(key)].down; }
    bool keyPressed(Key key) const {
        return static_cast<int>(key) < kKeyCount && keys_[static_cast<int>(key)].wentDown;
    }
    float padAxisValue(int pad, PadAxis axis) const {
        return pad >= 0 && pad < kMaxPads && static_cast<int>(axis) < kPadAxisCount
                   ? padAxes_[pad][static_cast<int>(axis)]
                   : 0.0f;
    }
    bool padButtonHeld(int pad, PadButton button) const {
        return pad >= 0 && pad < kMaxPads && static_cast<int>(button) < kPadButtonCount &&
               padButtons_[pad][static_cast<int>(button)].down;
    }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Touch `index` (0 .. touchCount()-1); any other index reads as an ended touch at the pointer.
    Touch touch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void setMultiTouchEnabled(bool enabled);
    bool touchesSimulateMouse() const { return touchMouse_; }
    void setTouchesSimulateMouse(bool enabled) { touchMouse_ = enabled; }

    void beginFrame(World& world) override;

private:
    struct Edge {
        bool down = false;
        bool wentDown = false;  // a down event arrived this frame
    };
    struct NamedState {
        bool held = false, pressed = false, released = false;
        bool scriptHeld = false, scriptTapped = false;
        float scriptAxis = 0;
        float raw = 0, smoothed = 0, digital = 0;  // digital: the smoothed button part
    };

    // A named input's buttons as the device edges they read (a binding to
    // any pad is one edge per pad, the primary mouse button also the
    // finger's): edges_[first, negative) count for it, [negative, end)
    // against it. Worked out when the map is set.
    struct CompiledInput {
        std::size_t first = 0, negative = 0, end = 0;
        unsigned reads = 0;  // the kinds of state below it reads
        bool quiet = false;  // found at rest at its last update (staysAtRest)
    };
    // Kinds of device state, for the named inputs that read them: an input
    // found at rest is looked at again only once a kind it reads changed.
    static constexpr unsigned kKeys = 1, kMouseButtons = 2, kMotion = 4, kPads = 8, kScript = 16;
    static constexpr int kKindCount = 5;
    // The last places names were found, by where their text lies (callers
    // mostly pass the same literals or settings). A hit is confirmed by the
    // text itself: a name of up to 24 bytes by three words that together
    // cover all of it (NameWords), a longer one by comparing it with the
    // map's.
    struct NameWords {
        std::uint64_t head = 0, middle = 0, tail = 0;
        bool operator==(const NameWords&) const = default;
    };
    static constexpr std::size_t kWordedName = 24;
    static NameWords wordsOf(std::string_view name);
    struct FoundName {
        const char* data = nullptr;
        std::size_t size = 0;
        NameWords words;
        std::size_t index = 0;
        bool holds(std::string_view name, bool worded, const InputMap& map) const;
    };

    void compileMap();
    unsigned addEdges(const ButtonBinding& b);  // the kind of state it reads
    static unsigned changedBy(InputEvent::Type type);
    void startFrame();
    void apply(const InputEvent& e);
    void applyTouch(const InputEvent& e);
    void update(float dt);
    void updateNamed(const InputDef& def, CompiledInput& c, NamedState& s, float dt);
    bool staysAtRest(const InputDef& def, const CompiledInput& c, const NamedState& s, float dt) const;
    float analogSource(const AxisBinding& a) const;  // before its dead zone, scale and inversion
    float analogValue(const AxisBinding& a) const;
    float padValue(int pad, PadAxis axis) const;
    // The place of a name in the map (the first input of that name), or kNotFound.
    std::size_t indexOf(std::string_view name) const;
    [[gnu::noinline]] std::size_t indexOfFoundElsewhere(std::string_view name, FoundName (&ways)[2]) const;
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    const NamedState* state(std::string_view name) const;
    NamedState* namedForEvent(Name name);
    void reportUnknown(std::string_view name, const char* what) const;

    World& world_;
    InputMap map_;
    std::vector<std::string> mapErrors_;
    std::vector<NamedState> named_;        // parallel to map_.inputs()
    std::vector<CompiledInput> compiled_;  // parallel to map_.inputs()
    std::vector<const Edge*> edges_;
    // Which named inputs an update visits, a bit per input (bit i of word
    // i / 64): the ones not found at rest, the ones that fall back at a rate
    // below 0 (or none), and those reading a kind of state that changed. An
    // input left out would have been left as it is by updateNamed.
    std::vector<std::uint64_t> awake_;
    std::vector<std::uint64_t> restless_;
    std::vector<std::uint64_t> readers_[kKindCount];
    // Two ways for each of 128 hashes of where a text lies, the one found
    // last first.
    mutable FoundName found_[128][2];
    std::vector<InputSource*> sources_;
    std::vector<InputEvent> posted_;
    std::vector<InputEvent> events_;  // reused every frame

    Edge keys_[kKeyCount];
    Edge mouse_[kMouseButtonCount];
    Edge touchButton_;  // the primary mouse button as held by the first finger
    bool mousePrev_[kMouseButtonCount] = {};
    bool mouseHeld_[kMouseButtonCount] = {};
    bool mousePressed_[kMouseButtonCount] = {};
    bool mouseReleased_[kMouseButtonCount] = {};
    Edge padButtons_[kMaxPads][kPadButtonCount];
    float padAxes_[kMaxPads][kPadAxisCount] = {};
    Vec2 pointer_{0, 0};
    Vec2 mouseDelta_{0, 0};
    float wheel_ = 0;
    // Whether an edge went down or a script tapped a name since the frame
    // began, so the next frame start has those flags to clear.
    bool wentDownSinceStart_ = false;
    bool tappedSinceStart_ = false;
    unsigned changed_ = 0;  // kinds of state changed since the last update

    std::vector<Touch> touches_;
    std::vector<int> ignoredTouches_;
    int primaryTouch_ = -1;  // id of the finger that drives the pointer, -1 for none
    bool multiTouch_ = true;
    bool touchMouse_ = true;

    mutable std::unordered_set<std::string> reported_;  // unknown names already logged
};

}  // namespace Kelvane::Engine
