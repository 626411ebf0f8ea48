#pragma once
// Input from SDL's event queue: keyboard (by physical key), mouse position,
// buttons and wheel, game controllers and touch, turned into engine input
// events. Positions become screen pixels with the origin at the bottom left,
// measured against `screen` (the world's screen, which the window keeps at
// the window's size).
//
// pump() drains SDL's queue (the play loop calls it before each frame, to see
// a close request and resizes in time); poll() pumps too, then hands over what
// was gathered. Mouse events that SDL makes up from touches are left out: the
// input service simulates the mouse from touches itself.
#include <SDL_events.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/screen.h"
#include "engine/input/input_source.h"

struct _SDL_GameController;

namespace Kelvane::Engine {

class SdlInputSource : public InputSource {
public:
    // Starts SDL's event and game-controller subsystems (and stops them
    // again when destroyed).
    explicit SdlInputSource(const Screen& screen);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    // Measures positions against another screen from now on (the world's,
    // once it exists).
    void setScreen(const Screen& screen) { screen_ = &screen; }

    void pump();
    void poll(const InputFrame& frame, std::vector<InputEvent>& out) override;
    // Handles one SDL event (what pump does with each queued one).
    void handle(const SDL_Event& event);

    // The window was asked to close (or the program to quit).
    bool quitRequested() const { return quit_; }
    // Pads in use, by slot (0 and 1 are the first two players' pads).
    int connectedPads() const;

private:
    Vec2 toScreen(float windowX, float windowY) const;
    void handleController(const SDL_Event& event);
    int padSlot(std::int32_t instanceId) const;
    int touchIdFor(SDL_FingerID finger, bool add);

    const Screen* screen_;
    std::vector<InputEvent> pending_;
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::int32_t instance = -1;
    };
    std::array<Pad, kMaxPads> pads_{};
    std::vector<SDL_FingerID> fingers_;  // index + 1 is the engine's touch id
    bool quit_ = false;
    bool started_ = false;
};

}  // namespace Kelvane::Engine
