// A custom component: a signal lamp that blinks a number of times when told.
//
// It shows the three things a component class can offer to scenes:
//   - authored fields, described once in describe(), which a scene file sets
//     by name ("blinks", "interval", "colour");
//   - a message handler ("SetColour"), reached by name through sendMessage;
//   - a timed routine ("Blink"), a C++20 coroutine started by name, which
//     waits between its steps with co_await WaitSeconds{...}.
//
// The lamp is placed by a small scene text, the world is stepped headless at
// 10 frames a second, and every step of the lamp is printed with the time.
#include <cstdio>
#include <string>

#include "engine/core/core.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_files.h"

using namespace Kelvane::Engine;

class SignalLamp : public Component {
    KLV_COMPONENT(SignalLamp, Component)
public:
    // Authored fields: the member initialiser is the default a scene may
    // leave out.
    int blinks = 2;
    float interval = 0.5f;
    std::string colour = "white";

    // A message handler: scenes and other components call it by its name.
    void SetColour(std::string_view newColour) {
        colour = newColour;
        say("colour is now " + colour);
    }

    // A timed routine: returning Routine makes the handler start it as a
    // routine of its own name, so it can be stopped with stopRoutines("Blink").
    Routine Blink() {
        for (int i = 1; i <= blinks; ++i) {
            say("blink " + std::to_string(i) + " of " + std::to_string(blinks) + " (" + colour + ")");
            co_await WaitSeconds{interval};  // scaled game seconds
        }
        say("done blinking");
    }

    static void describe(ClassBuilder<SignalLamp>& c) {
        c.field<&SignalLamp::blinks>("blinks");
        c.field<&SignalLamp::interval>("interval");
        c.field<&SignalLamp::colour>("colour");
        c.handler<&SignalLamp::SetColour>("SetColour");
        c.handler<&SignalLamp::Blink>("Blink");
    }

private:
    void say(const std::string& what) const {
        std::printf("t=%.1f %s: %s\n", world().time().time(), gameObject().name().c_str(), what.c_str());
    }
};
KLV_DEFINE_COMPONENT(SignalLamp)

// The scene names the class and sets two of its three fields.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Lamp",
      "components": [ { "class": "SignalLamp", "fields": { "blinks": 3, "interval": 0.3 } } ] }
  ]
})";

int main() {
    // Naming the class's description registers it with the scene loader.
    SignalLamp::staticClass();

    RuntimeOptions options;
    options.frameTime = 0.1;
    Runtime runtime(options);
    SceneErrors errors = runtime.sceneFiles().loadText(kScene, "lamp.json", "Lamp");
    for (const SceneError& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
    if (!errors.empty()) return 1;

    World& world = runtime.world();
    GameObject* lamp = world.find("Lamp");
    SignalLamp* signal = lamp ? lamp->getComponent<SignalLamp>() : nullptr;
    if (!signal) return 1;
    std::printf("the scene set blinks=%d interval=%.1f; colour kept its default \"%s\"\n", signal->blinks,
                signal->interval, signal->colour.c_str());

    // Messages by name, as a scene's event list or another component sends
    // them. The number returned is how many handlers answered.
    lamp->sendMessage(Name("SetColour"), MessageArg::of("red"));
    lamp->sendMessage(Name("Blink"));
    const int unanswered = lamp->sendMessage(Name("NoSuchMessage"));
    std::printf("handlers that answered NoSuchMessage: %d\n", unanswered);
    std::printf("Blink routines running: %d\n", signal->runningRoutines(Name("Blink")));

    // One second of frames: the routine resumes each time its wait is over.
    for (int frame = 0; frame < 10; ++frame) runtime.driver().step();
    std::printf("routines still running: %d\n", signal->runningRoutines());
    return 0;
}
