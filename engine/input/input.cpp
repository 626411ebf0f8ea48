/*
 * Turns raw device, touch and script events into per-frame named button and axis states that are
 * read by name. A frame runs in a fixed order: last frame's one-frame flags and motion are
 * cleared, posted events and then each source's events change the device state, and an update
 * works out the named states from it. Setting a map compiles its bindings into pointers to that
 * device state, plus bit sets that say which names to visit when a kind of state changes. Reads
 * find a name through a small cache keyed by where its text lies.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/math/math.h"

namespace Kelvane::Engine {

namespace {
float largestInSize(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
bool validPad(int pad) { return pad >= 0 && pad < kMaxPads; }
}  // namespace

Input::Input(World& world) : world_(world) { setMap(InputMap::builtIn()); }

void Input::setMap(InputMap map) {
    map_ = std::move(map);
    // Named states start afresh while device state stays, so a key held across the change reads as
    // pressed again in the next update.
    named_.assign(map_.inputs().size(), NamedState{});
    compileMap();
    // Cached entries hold indices into the previous map and must go with it.
    for (auto& ways : found_) ways[0] = ways[1] = {};
}

// A key or button out of range adds no edge, so it never reads as down, though the bit of its kind
// is still returned.
unsigned Input::addEdges(const ButtonBinding& b) {
    switch (b.device) {
        case ButtonBinding::Device::Key:
            if (static_cast<int>(b.key) < kKeyCount) edges_.push_back(&keys_[static_cast<int>(b.key)]);
            return kKeys;
        case ButtonBinding::Device::Mouse:
            if (b.mouseButton == 0) edges_.push_back(&touchButton_);
            if (b.mouseButton >= 0 && b.mouseButton < kMouseButtonCount) edges_.push_back(&mouse_[b.mouseButton]);
            return kMouseButtons;
        case ButtonBinding::Device::Pad:
            if (static_cast<int>(b.padButton) >= kPadButtonCount) return kPads;
            for (int p = 0; p < kMaxPads; ++p)
                if (b.pad == kAnyPad || b.pad == p) edges_.push_back(&padButtons_[p][static_cast<int>(b.padButton)]);
            return kPads;
    }
    return 0;
}

void Input::compileMap() {
    compiled_.clear();
    edges_.clear();
    // Edges are appended input by input, so each input owns one contiguous run. With 10 edges
    // already stored, two key bindings and one negative key give first 10, negative 12 and end 13.
    for (const InputDef& def : map_.inputs()) {
        CompiledInput c;
        // Events can press or set an input by name, so each one reads the script kind whatever its
        // bindings.
        c.reads = kScript;
        c.first = edges_.size();
        for (const ButtonBinding& b : def.buttons) c.reads |= addEdges(b);
        c.negative = edges_.size();
        for (const ButtonBinding& b : def.negativeButtons) c.reads |= addEdges(b);
        c.end = edges_.size();
        for (const AxisBinding& a : def.axes) c.reads |= a.source == AxisBinding::Source::PadAxis ? kPads : kMotion;
        compiled_.push_back(c);
    }
    // Rounded up to whole words: 64 inputs take one word, 65 take two.
    const std::size_t words = (compiled_.size() + 63) / 64;
    awake_.assign(words, 0);
    restless_.assign(words, 0);
    for (auto& r : readers_) r.assign(words, 0);
    for (std::size_t i = 0; i < compiled_.size(); ++i) {
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        awake_[i / 64] |= bit;
        if (!(map_.inputs()[i].gravity >= 0)) restless_[i / 64] |= bit;
        for (int k = 0; k < kKindCount; ++k)
            if (compiled_[i].reads & (1u << k)) readers_[k][i / 64] |= bit;
    }
}

bool Input::loadMap(const std::filesystem::path& file) {
    InputMapResult result = loadInputMap(file);
    for (const std::string& e : result.errors) world_.log().error("Input map: " + e);
    // The map is taken even when errors were found; the return value only tells whether there were
    // any.
    setMap(std::move(result.map));
    mapErrors_ = std::move(result.errors);
    return mapErrors_.empty();
}

bool Input::hasInput(std::string_view name) const { return indexOf(name) != kNotFound; }

void Input::addSource(InputSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void Input::removeSource(InputSource& source) { std::erase(sources_, &source); }

// ---- the frame ---------------------------------------------------------------------

void Input::beginFrame(World& world) {
    // Must come before any event is applied, because it clears the flags and motion that the
    // events below set for this frame.
    startFrame();
    for (const InputEvent& e : posted_) apply(e);
    posted_.clear();
    InputFrame frame{world.time().frameCount(), world.time().unscaledTime()};
    for (InputSource* s : sources_) {
        events_.clear();
        s->poll(frame, events_);
        for (const InputEvent& e : events_) apply(e);
    }
    update(world.time().unscaledDeltaTime());
}

void Input::startFrame() {
    // Motion falling back to 0 is a change too: an input that read last frame's motion has to be
    // visited once more even if no event comes.
    if (mouseDelta_ != Vec2(0, 0) || wheel_ != 0) changed_ |= kMotion;
    if (tappedSinceStart_) changed_ |= kScript;
    if (wentDownSinceStart_) {
        // One flag covers all three device kinds, so they are all marked. The inputs that saw a
        // tap must also see its wentDown go away.
        changed_ |= kKeys | kMouseButtons | kPads;
        for (Edge& k : keys_) k.wentDown = false;
        for (Edge& m : mouse_) m.wentDown = false;
        touchButton_.wentDown = false;
        for (auto& pad : padButtons_)
            for (Edge& b : pad) b.wentDown = false;
        wentDownSinceStart_ = false;
    }
    for (int i = 0; i < kMouseButtonCount; ++i) mousePrev_[i] = mouseHeld_[i];
    mouseDelta_ = {0, 0};
    wheel_ = 0;
    // A lifted finger stays listed as Ended through the frame of its lift and is dropped here, at
    // the next start.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
    if (tappedSinceStart_) {
        for (NamedState& s : named_) s.scriptTapped = false;
        tappedSinceStart_ = false;
    }
}

// The state an event may change, for the named inputs that read it.
unsigned Input::changedBy(InputEvent::Type type) {
    using T = InputEvent::Type;
    // A kind left out here would leave resting inputs unvisited after the event. Touches do not
    // count as motion because they move pointer_ without adding to mouseDelta_.
    switch (type) {
        case T::KeyDown:
        case T::KeyUp:
            return kKeys;
        case T::MouseMove:
        case T::MouseWheel:
            return kMotion;
        case T::MouseButtonDown:
        case T::MouseButtonUp:
        case T::TouchBegin:
        case T::TouchMove:
        case T::TouchEnd:
            return kMouseButtons;  // a finger holds the primary button
        case T::PadButtonDown:
        case T::PadButtonUp:
        case T::PadAxisMoved:
        case T::PadDisconnected:
            return kPads;
        case T::NamedPress:
        case T::NamedRelease:
        case T::NamedAxis:
            return kScript;
        case T::ReleaseAll:
            return kKeys | kMouseButtons | kPads;
    }
    return kKeys | kMouseButtons | kMotion | kPads | kScript;
}

void Input::apply(const InputEvent& e) {
    using T = InputEvent::Type;
    changed_ |= changedBy(e.type);
    // wentDown outlives the release: a key that goes down and up between two updates leaves down
    // false and wentDown true, which still reads as a press.
    auto press = [this](Edge& edge) {
        if (!edge.down) {
            edge.wentDown = true;  // key repeats are not new presses
            wentDownSinceStart_ = true;
        }
        edge.down = true;
    };
    switch (e.type) {
        case T::KeyDown:
            if (static_cast<int>(e.key) < kKeyCount) press(keys_[static_cast<int>(e.key)]);
            break;
        case T::KeyUp:
            if (static_cast<int>(e.key) < kKeyCount) keys_[static_cast<int>(e.key)].down = false;
            break;
        case T::MouseMove:
            if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) break;
            // Moves add up over the frame, each measured from the last pointer: from (10, 10) to
            // (14, 10) and on to (15, 12) gives a motion of (5, 2).
            mouseDelta_ += e.position - pointer_;
            pointer_ = e.position;
            break;
        case T::MouseButtonDown:
            if (e.button >= 0 && e.button < kMouseButtonCount) press(mouse_[e.button]);
            break;
        case T::MouseButtonUp:
            if (e.button >= 0 && e.button < kMouseButtonCount) mouse_[e.button].down = false;
            break;
        case T::MouseWheel:
            if (std::isfinite(e.value)) wheel_ += e.value;
            break;
        case T::PadButtonDown:
            if (validPad(e.pad) && static_cast<int>(e.padButton) < kPadButtonCount)
                press(padButtons_[e.pad][static_cast<int>(e.padButton)]);
            break;
        case T::PadButtonUp:
            if (validPad(e.pad) && static_cast<int>(e.padButton) < kPadButtonCount)
                padButtons_[e.pad][static_cast<int>(e.padButton)].down = false;
            break;
        case T::PadAxisMoved:
            if (validPad(e.pad) && static_cast<int>(e.padAxis) < kPadAxisCount && std::isfinite(e.value))
                padAxes_[e.pad][static_cast<int>(e.padAxis)] = std::clamp(e.value, -1.0f, 1.0f);
            break;
        case T::PadDisconnected:
            if (validPad(e.pad)) {
                for (Edge& b : padButtons_[e.pad]) b.down = false;
                for (float& a : padAxes_[e.pad]) a = 0;
            }
            break;
        case T::TouchBegin:
        case T::TouchMove:
        case T::TouchEnd:
            applyTouch(e);
            break;
        case T::NamedPress:
            if (NamedState* s = namedForEvent(e.name)) {
                // Only a press from not held is a tap. NamedRelease leaves scriptTapped set, so a
                // press and release in one frame still read as pressed.
                if (!s->scriptHeld) s->scriptTapped = tappedSinceStart_ = true;
                s->scriptHeld = true;
            }
            break;
        case T::NamedRelease:
            if (NamedState* s = namedForEvent(e.name)) s->scriptHeld = false;
            break;
        case T::NamedAxis:
            if (NamedState* s = namedForEvent(e.name))
                s->scriptAxis = std::isfinite(e.value) ? std::clamp(e.value, -1.0f, 1.0f) : 0.0f;
            break;
        case T::ReleaseAll:
            for (Edge& k : keys_) k.down = false;
            for (Edge& m : mouse_) m.down = false;
            for (auto& pad : padButtons_)
                for (Edge& b : pad) b.down = false;
            break;
    }
}

void Input::applyTouch(const InputEvent& e) {
    auto found = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.touchId; });
    bool ignored = std::find(ignoredTouches_.begin(), ignoredTouches_.end(), e.touchId) != ignoredTouches_.end();
    Vec2 at = (std::isfinite(e.position.x) && std::isfinite(e.position.y)) ? e.position : pointer_;
    switch (e.type) {
        case InputEvent::Type::TouchBegin: {
            if (ignored) return;
            if (found != touches_.end()) {
                if (found->phase != TouchPhase::Ended) return;  // that finger is already down
                touches_.erase(found);                          // lifted and put down again within the frame
            }
            // Lifted fingers still listed for this frame do not count, so a quick change of finger
            // is accepted with multi-touch off.
            bool another = std::any_of(touches_.begin(), touches_.end(),
                                       [](const Touch& t) { return t.phase != TouchPhase::Ended; });
            if (!multiTouch_ && another) {
                ignoredTouches_.push_back(e.touchId);
                return;
            }
            touches_.push_back({e.touchId, at, TouchPhase::Began});
            if (primaryTouch_ < 0) {
                primaryTouch_ = e.touchId;
                if (touchMouse_) {
                    pointer_ = at;
                    if (!touchButton_.down) touchButton_.wentDown = wentDownSinceStart_ = true;
                    touchButton_.down = true;
                }
            }
            break;
        }
        case InputEvent::Type::TouchMove:
            if (found == touches_.end() || found->phase == TouchPhase::Ended) return;
            found->position = at;
            // Began wins over Moved for the whole frame, or a finger that lands and slides at once
            // would never show as new.
            if (found->phase != TouchPhase::Began) found->phase = TouchPhase::Moved;
            if (e.touchId == primaryTouch_ && touchMouse_) pointer_ = at;
            break;
        case InputEvent::Type::TouchEnd:
            if (ignored) {
                std::erase(ignoredTouches_, e.touchId);
                return;
            }
            if (found == touches_.end()) return;
            found->phase = TouchPhase::Ended;  // counted for the rest of this frame
            // Fingers still down do not take over; only a later TouchBegin sets primaryTouch_
            // again. The button is let go whatever touchMouse_ says, since the simulation may have
            // been switched off during the touch.
            if (e.touchId == primaryTouch_) {
                primaryTouch_ = -1;
                touchButton_.down = false;
            }
            break;
        default:
            break;
    }
}

void Input::setMultiTouchEnabled(bool enabled) {
    // Fingers already in ignoredTouches_ stay ignored until they lift, even when multi-touch comes
    // back on.
    multiTouch_ = enabled;
    if (enabled || touches_.size() <= 1) return;
    // Only the first finger stays; the others are ignored until they lift.
    for (std::size_t i = 1; i < touches_.size(); ++i)
        if (touches_[i].phase != TouchPhase::Ended) ignoredTouches_.push_back(touches_[i].id);
    touches_.resize(1);
}

void Input::update(float dt) {
    for (int i = 0; i < kMouseButtonCount; ++i) {
        bool wentDown = mouse_[i].wentDown || (i == 0 && touchButton_.wentDown);
        mouseHeld_[i] = mouse_[i].down || (i == 0 && touchButton_.down);
        // A tap within one frame has mousePrev_ false, down false and wentDown true, which gives
        // pressed and released but not held. A button let go and pressed again within the frame
        // was held before and is held now, so neither flag is set.
        mousePressed_[i] = !mousePrev_[i] && (mouseHeld_[i] || wentDown);
        mouseReleased_[i] = (mousePrev_[i] || mousePressed_[i]) && !mouseHeld_[i];
    }
    // With a step that is neither above 0 nor finite, a falling back at a
    // rate of 0 or more may not read as one: every input is visited then.
    const bool steady = dt > 0 && dt < std::numeric_limits<float>::infinity();
    const auto& inputs = map_.inputs();
    for (std::size_t w = 0; w < awake_.size(); ++w) {
        std::uint64_t visit = steady ? awake_[w] | restless_[w] : ~std::uint64_t{0};
        for (int k = 0; k < kKindCount; ++k)
            if (changed_ & (1u << k)) visit |= readers_[k][w];
        // Each round takes the lowest set bit and clears it: binary 1010 yields input 1, then
        // input 3.
        for (; visit; visit &= visit - 1) {
            const std::size_t i = w * 64 + static_cast<std::size_t>(__builtin_ctzll(visit));
            // Bits come in rising order, so the first one past the last input ends the word. Only
            // the all-ones visit sets such bits.
            if (i >= named_.size()) break;
            updateNamed(inputs[i], compiled_[i], named_[i], dt);
            const std::uint64_t bit = std::uint64_t{1} << (i % 64);
            awake_[w] = compiled_[i].quiet ? awake_[w] & ~bit : awake_[w] | bit;
        }
    }
    // Cleared only after the loop, because updateNamed compares it with the kinds each input
    // reads.
    changed_ = 0;
}

float Input::padValue(int pad, PadAxis axis) const {
    if (pad != kAnyPad) return validPad(pad) ? padAxes_[pad][static_cast<int>(axis)] : 0.0f;
    float v = 0;
    for (int p = 0; p < kMaxPads; ++p) v = largestInSize(v, padAxes_[p][static_cast<int>(axis)]);
    return v;
}

float Input::analogSource(const AxisBinding& a) const {
    switch (a.source) {
        case AxisBinding::Source::MouseX:
            return mouseDelta_.x;
        case AxisBinding::Source::MouseY:
            return mouseDelta_.y;
        case AxisBinding::Source::MouseWheel:
            return wheel_;
        case AxisBinding::Source::PadAxis:
            return padValue(a.pad, a.axis);
    }
    return 0;
}

float Input::analogValue(const AxisBinding& a) const {
    float v = analogSource(a);
    switch (a.source) {
        case AxisBinding::Source::MouseX:
        case AxisBinding::Source::MouseY:
        case AxisBinding::Source::MouseWheel:
            break;
        case AxisBinding::Source::PadAxis: {
            // Past the dead zone the value is rescaled to start at 0 and still reach 1: with a
            // zone of 0.2, -0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and with its sign put back -0.5.
            float size = std::fabs(v);
            if (size < a.deadZone)
                v = 0;
            else if (a.deadZone > 0)
                v = std::copysign((size - a.deadZone) / (1 - a.deadZone), v);
            break;
        }
    }
    v *= a.scale;
    return a.invert ? -v : v;
}

namespace {
// By sign and value: the web build's standard library has no std::bit_cast.
bool isPositiveZero(float f) { return f == 0.0f && !std::signbit(f); }
}  // namespace

// A name released and settled at 0 whose bindings all read nothing (buttons
// up, no press this frame, every analog source at 0) and that falls back at
// a rate of at least 0 stays as it is: the update would write what is there.
bool Input::staysAtRest(const InputDef& def, const CompiledInput& c, const NamedState& s, float dt) const {
    // pressed and released last one frame, so an input that has just changed needs a further full
    // update to clear them before it can rest.
    if (s.held || s.pressed || s.released || s.scriptHeld || s.scriptTapped) return false;
    // A negative zero does not count as settled, since an update could write +0 over it. The
    // negated test of gravity * dt also turns away NaN, as from an infinite rate with a step of 0.
    if (!isPositiveZero(s.scriptAxis) || !isPositiveZero(s.digital) || !isPositiveZero(s.raw) ||
        !isPositiveZero(s.smoothed) || !(def.gravity * dt >= 0))
        return false;
    // updateNamed reads only down from the negative edges, so a wentDown on one of them does not
    // end the rest.
    for (std::size_t i = c.first; i < c.end; ++i)
        if (edges_[i]->down || (i < c.negative && edges_[i]->wentDown)) return false;
    // The source is tested before its dead zone, so a stick resting slightly off centre keeps its
    // inputs awake.
    for (const AxisBinding& a : def.axes)
        if (analogSource(a) != 0) return false;
    return true;
}

void Input::updateNamed(const InputDef& def, CompiledInput& c, NamedState& s, float dt) {
    // Found at rest before and nothing it reads changed since: at rest still.
    if (c.quiet && (c.reads & changed_) == 0 && def.gravity * dt >= 0) return;
    // Judged from the values the last update left, so the update that brings an input to 0 still
    // runs in full and only a later one finds it at rest.
    c.quiet = staysAtRest(def, c, s, dt);
    if (c.quiet) return;
    bool wentDown = s.scriptTapped;
    bool plus = false, minus = false;
    for (std::size_t i = c.first; i < c.negative; ++i) {
        plus = plus || edges_[i]->down;
        wentDown = wentDown || edges_[i]->wentDown;
    }
    for (std::size_t i = c.negative; i < c.end; ++i) minus = minus || edges_[i]->down;

    float analog = 0;
    bool analogHeld = false;
    for (const AxisBinding& a : def.axes) {
        float v = analogValue(a);
        analog = largestInSize(analog, v);
        // The threshold is compared with the scaled and inverted value, so only a positive one
        // presses; a pressAbove of 0 or less turns this off.
        if (a.pressAbove > 0 && v >= a.pressAbove) analogHeld = true;
    }

    bool held = plus || analogHeld || s.scriptHeld;
    bool wasHeld = s.held;
    s.held = held;
    // wentDown counts only from not held, so a key let go and pressed again within a frame is no
    // new press. The next line needs this result: a tap sets both flags.
    s.pressed = !wasHeld && (held || wentDown);
    s.released = (wasHeld || s.pressed) && !held;

    // Opposite buttons cancel, and the script axis is added before the clamp: a positive button
    // with 0.5 gives 1, a negative one with 0.25 gives -0.75.
    float target = std::clamp((plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f) + s.scriptAxis, -1.0f, 1.0f);
    if (target != 0) {
        // With snap, 0.6 against a target of -1 drops to 0 first; a sensitivity of 3 and a step of
        // 0.1 then give -0.3, where without it the value would be 0.3.
        if (def.snap && s.digital * target < 0) s.digital = 0;
        s.digital = Math::moveToward(s.digital, target, def.sensitivity * dt);
    } else {
        s.digital = Math::moveToward(s.digital, 0.0f, def.gravity * dt);
    }
    s.raw = largestInSize(target, analog);
    s.smoothed = largestInSize(s.digital, analog);
}

// ---- reading ------------------------------------------------------------------------

// Loads only bytes of the name: for 8 to 24 bytes the first eight, the
// next eight (above 16) and the last eight; for 4 to 7 the first and the
// last four; below that each byte.
[[gnu::always_inline]] inline Input::NameWords Input::wordsOf(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    NameWords w;
    // The reads may overlap: a 10-byte name gives bytes 0 to 7 and 2 to 9, a 5-byte one 0 to 3 and
    // 1 to 4. Equal words prove equal text only for equal lengths of at most kWordedName, so holds
    // compares the sizes first.
    if (n >= 8) {
        std::memcpy(&w.head, p, 8);
        if (n > 16) std::memcpy(&w.middle, p + 8, 8);
        std::memcpy(&w.tail, p + n - 8, 8);
    } else if (n >= 4) {
        std::uint32_t head = 0, tail = 0;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        w.head = head;
        w.tail = tail;
    } else if (n > 0) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
        // One byte fills all three places, two bytes give first, last, last, and three give each
        // in turn.
        w.head = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    }
    return w;
}

[[gnu::always_inline]] inline bool Input::FoundName::holds(std::string_view name, bool worded,
                                                           const InputMap& map) const {
    // An entry never filled has null data and matches nothing. The same address and size are not
    // proof enough, because a buffer may be reused for another name, so the text is checked as
    // well.
    if (!data || data != name.data() || size != name.size()) return false;
    return worded ? words == wordsOf(name) : map.inputs()[index].name == name;
}

// Though const, this reorders and refills found_, so reads by name on one Input must not run on
// several threads at the same time.
std::size_t Input::indexOf(std::string_view name) const {
    // The top 7 bits of the product pick one of the 128 rows.
    const std::uint64_t where = (reinterpret_cast<std::uintptr_t>(name.data()) ^ name.size()) * 0x9E3779B97F4A7C15u;
    FoundName(&ways)[2] = found_[where >> 57];
    const bool worded = name.size() <= kWordedName;
    if (ways[0].holds(name, worded, map_)) [[likely]]
        return ways[0].index;
    return indexOfFoundElsewhere(name, ways);
}

// The second way, then the map; what is found goes first.
std::size_t Input::indexOfFoundElsewhere(std::string_view name, FoundName (&ways)[2]) const {
    const bool worded = name.size() <= kWordedName;
    if (ways[1].holds(name, worded, map_)) {
        // Moving the hit to the front lets two texts that share a row both stay cached, the latest
        // checked first.
        std::swap(ways[0], ways[1]);
        return ways[0].index;
    }
    const auto& inputs = map_.inputs();
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i].name == name) {
            // The entry that was second drops out. A name not found is not stored, so an unknown
            // name scans the map on each read.
            ways[1] = ways[0];
            ways[0] = {name.data(), name.size(), worded ? wordsOf(name) : NameWords{}, i};
            return i;
        }
    return kNotFound;
}

const Input::NamedState* Input::state(std::string_view name) const {
    const std::size_t i = indexOf(name);
    if (i != kNotFound) return &named_[i];
    reportUnknown(name, "read");
    return nullptr;
}

Input::NamedState* Input::namedForEvent(Name name) {
    const auto& inputs = map_.inputs();
    const std::string& text = name.str();
    // Takes the first input of that name, as indexOf does, so events drive the state that reads
    // return when a name occurs twice.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i].name == text) return &named_[i];
    reportUnknown(text, "driven by an input event");
    return nullptr;
}

void Input::reportUnknown(std::string_view name, const char* what) const {
    // insert tells whether the name is new. Reads and events share the set and it outlives a
    // change of map, so a name is logged once in the object's life.
    if (reported_.insert(std::string(name)).second)
        world_.log().error("Input: \"" + std::string(name) + "\" was " + what +
                           " but is not in the input map; it reads as not pressed and 0");
}

// The state is that of the last update: an event posted since then shows only after the next
// beginFrame.
bool Input::buttonHeld(std::string_view name) const {
    const NamedState* s = state(name);
    return s && s->held;
}
bool Input::buttonPressed(std::string_view name) const {
    const NamedState* s = state(name);
    return s && s->pressed;
}
bool Input::buttonReleased(std::string_view name) const {
    const NamedState* s = state(name);
    return s && s->released;
}
float Input::axis(std::string_view name) const {
    const NamedState* s = state(name);
    return s ? s->smoothed : 0.0f;
}
float Input::axisRaw(std::string_view name) const {
    const NamedState* s = state(name);
    return s ? s->raw : 0.0f;
}

Touch Input::touch(int index) const {
    if (index < 0 || index >= touchCount()) return {-1, pointer_, TouchPhase::Ended};
    return touches_[static_cast<std::size_t>(index)];
}

bool Input::mouseButtonHeld(int button) const {
    // Button 0 includes the finger that simulates it, since update has merged the two into
    // mouseHeld_.
    return button >= 0 && button < kMouseButtonCount && mouseHeld_[button];
}
bool Input::mouseButtonPressed(int button) const {
    return button >= 0 && button < kMouseButtonCount && mousePressed_[button];
}
bool Input::mouseButtonReleased(int button) const {
    return button >= 0 && button < kMouseButtonCount && mouseReleased_[button];
}

}  // namespace Kelvane::Engine
