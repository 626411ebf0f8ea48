#pragma once
// Timed input events for headless runs and tests, read from a file (the format
// is in docs/input.md): a JSON array of events, or one JSON event per line.
// Each event happens at a frame number (the world's frame count, the first
// frame being 1) or at a time in unscaled seconds (the first frame whose step
// reaches it), e.g.
//   {"frame": 3, "press": "Fire1"}
//   {"time": 0.5, "axis": "Horizontal", "value": 1}
//   {"frame": 4, "touchBegin": 0, "at": [120, 300]}
// Events due in the same frame are applied in file order.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"

namespace Kelvane::Engine {

struct ScriptedEvent {
    bool byTime = false;
    unsigned long long frame = 0;
    double time = 0;
    InputEvent event;
};

struct ScriptedInputResult;

class ScriptedInput : public InputSource {
public:
    ScriptedInput() = default;
    explicit ScriptedInput(std::vector<ScriptedEvent> events);

    static ScriptedInputResult parse(std::string_view text, std::string_view fileName);
    static ScriptedInputResult load(const std::filesystem::path& file);

    void add(ScriptedEvent event) { events_.push_back(std::move(event)); }
    void atFrame(unsigned long long frame, InputEvent event) { add({false, frame, 0, event}); }
    void atTime(double seconds, InputEvent event) { add({true, 0, seconds, event}); }

    void poll(const InputFrame& frame, std::vector<InputEvent>& out) override;

    std::size_t size() const { return events_.size(); }
    bool finished() const { return delivered_ == events_.size(); }
    // The last frame number named by the script (0 when it names none).
    unsigned long long lastFrame() const;

private:
    std::vector<ScriptedEvent> events_;
    std::vector<bool> done_;
    std::size_t delivered_ = 0;
    std::size_t firstPending_ = 0;
    std::size_t orderCheckedFor_ = 0;
    bool inOrder_ = false;
};

struct ScriptedInputResult {
    std::unique_ptr<ScriptedInput> script;  // null when there were errors
    std::vector<std::string> errors;        // "file: line 3: ..." one per problem
    bool ok() const { return script != nullptr; }
};

}  // namespace Kelvane::Engine
