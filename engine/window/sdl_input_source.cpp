/*
 * Translates SDL events into engine input events and holds them in a queue until the engine polls.
 * Control runs from pump() through handle(), which passes the types it doesn't know to
 * handleController(); both append to pending_, and poll() moves that queue to the caller. Pads and
 * fingers are tracked in small tables whose indices become the slot and touch numbers the engine
 * sees, so an index must stay put while its device or finger is in use. Pointer positions depend
 * on the current height of the screen behind screen_, which must outlive its use here.
 */
#include "engine/window/sdl_input_source.h"

#include <SDL.h>

#include <algorithm>

#include "engine/window/sdl_key_map.h"

namespace Kelvane::Engine {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
// Marks an entry of fingers_ whose finger has lifted, so that touchIdFor can hand the index out
// again.
constexpr SDL_FingerID kFreeFinger = -1;

// SDL numbers mouse buttons from 1: left, middle, right, x1, x2.
int engineMouseButton(Uint8 sdlButton) {
    // The engine puts right before middle, so subtracting 1 from SDL's number would swap the two:
    // SDL's right is 3 and becomes 1. Other buttons give -1, which handle() drops.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

// Sticks: SDL counts y downward, the engine upward. Triggers: 0 .. 1.
float engineAxisValue(PadAxis axis, Sint16 raw) {
    // The signed 16-bit range is lopsided, so each side has its own divisor: -32768 becomes
    // exactly -1 and 32767 exactly 1.
    float v = raw < 0 ? raw / 32768.0f : raw / 32767.0f;
    if (axis == PadAxis::LeftY || axis == PadAxis::RightY) v = -v;
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

SdlInputSource::SdlInputSource(const Screen& screen) : screen_(&screen) {
    // A failure is only remembered: started_ stays false, and the destructor then skips the
    // matching quit.
    started_ = SDL_InitSubSystem(kSubsystems) == 0;
    // Pads already plugged in announce themselves with device-added events.
}

SdlInputSource::~SdlInputSource() {
    // Controllers are closed while their subsystem is still running; quitting it first would leave
    // these handles stale.
    for (Pad& p : pads_)
        if (p.controller) SDL_GameControllerClose(p.controller);
    if (started_) SDL_QuitSubSystem(kSubsystems);
}

void SdlInputSource::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void SdlInputSource::poll(const InputFrame&, std::vector<InputEvent>& out) {
    pump();
    // Appends, so events already in out are kept. Clearing pending_ afterwards makes sure each
    // event is delivered once, including those gathered by earlier pump() calls.
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

Vec2 SdlInputSource::toScreen(float windowX, float windowY) const {
    // Flips y within the pixel rows: with a height of 720, window row 0 becomes 719 and row 719
    // becomes 0.
    return Vec2(windowX, static_cast<float>(screen_->height - 1) - windowY);
}

void SdlInputSource::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            // A key or button let go while another window has the focus may not be reported here,
            // so everything is released now rather than left held down.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pending_.push_back(InputEvent::releaseAll());
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat sends further key-downs for a held key; dropping them leaves one press
            // per physical press.
            if (e.key.repeat) break;
            auto key = keyFromScancode(e.key.keysym.scancode);
            if (!key) break;
            pending_.push_back(e.type == SDL_KEYDOWN ? InputEvent::keyDown(*key) : InputEvent::keyUp(*key));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pending_.push_back(InputEvent::mouseMove(toScreen(e.motion.x, e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = engineMouseButton(e.button.button);
            if (b < 0) break;
            // The press happens where the button went down.
            pending_.push_back(InputEvent::mouseMove(toScreen(e.button.x, e.button.y)));
            pending_.push_back(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::mouseDown(b) : InputEvent::mouseUp(b));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = e.wheel.preciseY;
            // With a flipped ("natural") direction SDL reports the opposite sign, so negating
            // gives the same meaning on both settings. A purely horizontal scroll leaves 0 and
            // queues nothing.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches != 0) pending_.push_back(InputEvent::wheel(notches));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions arrive as fractions of the window with y downward: y = 0.25 on a
            // height of 720 becomes 540.
            Vec2 p(e.tfinger.x * screen_->width, (1.0f - e.tfinger.y) * screen_->height);
            // Only a finger going down may claim an id. Motion or lifting of an untracked finger
            // gives -1 and is ignored.
            int id = touchIdFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN)
                pending_.push_back(InputEvent::touchBegin(id, p));
            else if (e.type == SDL_FINGERMOTION)
                pending_.push_back(InputEvent::touchMove(id, p));
            else {
                // touchEnd carries no position, so the final one goes ahead of it as a move. The
                // id is freed last, once both events have used it.
                pending_.push_back(InputEvent::touchMove(id, p));
                pending_.push_back(InputEvent::touchEnd(id));
                fingers_[static_cast<std::size_t>(id)] = kFreeFinger;
            }
            break;
        }
        default:
            handleController(e);
            break;
    }
}

void SdlInputSource::handleController(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // Takes the lowest free slot. When every slot is taken, the new pad is ignored without
            // being opened.
            auto free = std::find_if(pads_.begin(), pads_.end(), [](const Pad& p) { return !p.controller; });
            if (free == pads_.end()) break;
            // In this event `which` is a device index, while the other controller events carry an
            // instance id. The id is therefore read from the opened joystick and stored for
            // padSlot().
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) break;
            std::int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (padSlot(instance) >= 0) {  // already open: SDL reports pads present at start twice
                // Opening an open controller again returns the same handle with its reference
                // count raised, so this close drops only the extra reference and the pad in its
                // slot keeps working.
                SDL_GameControllerClose(c);
                break;
            }
            *free = Pad{c, instance};
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            int slot = padSlot(e.cdevice.which);
            if (slot < 0) break;
            Pad& p = pads_[static_cast<std::size_t>(slot)];
            SDL_GameControllerClose(p.controller);
            // Empties the slot without shifting the others, so the remaining players keep their
            // pad numbers.
            p = Pad{};
            pending_.push_back(InputEvent::padDisconnected(slot));
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int slot = padSlot(e.cbutton.which);
            // Skips pads that hold no slot, and button numbers beyond the engine's range, before
            // the cast to PadButton.
            if (slot < 0 || e.cbutton.button >= kPadButtonCount) break;
            auto b = static_cast<PadButton>(e.cbutton.button);  // same order as SDL's layout
            pending_.push_back(e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::padDown(slot, b)
                                                                  : InputEvent::padUp(slot, b));
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int slot = padSlot(e.caxis.which);
            if (slot < 0 || e.caxis.axis >= kPadAxisCount) break;
            auto a = static_cast<PadAxis>(e.caxis.axis);
            pending_.push_back(InputEvent::padAxisMoved(slot, a, engineAxisValue(a, e.caxis.value)));
            break;
        }
        default:
            break;
    }
}

int SdlInputSource::padSlot(std::int32_t instanceId) const {
    // The controller check matters because empty slots hold instance -1, which would otherwise
    // match a lookup for -1.
    for (std::size_t i = 0; i < pads_.size(); ++i)
        if (pads_[i].controller && pads_[i].instance == instanceId) return static_cast<int>(i);
    return -1;
}

int SdlInputSource::connectedPads() const {
    return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.controller; }));
}

int SdlInputSource::touchIdFor(SDL_FingerID finger, bool add) {
    // Known fingers are looked up first, so a repeated finger-down keeps its id. A new finger
    // reuses the lowest freed index before the list grows: with ids 0 and 1 down, lifting 0 leaves
    // the other at 1, and the next finger gets 0.
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == finger) return static_cast<int>(i);
    if (!add) return -1;
    auto free = std::find(fingers_.begin(), fingers_.end(), kFreeFinger);
    if (free != fingers_.end()) {
        *free = finger;
        return static_cast<int>(free - fingers_.begin());
    }
    fingers_.push_back(finger);
    return static_cast<int>(fingers_.size() - 1);
}

}  // namespace Kelvane::Engine
