#pragma once
// Records what a player did as an input script (docs/input.md): every event
// the device input gives, frame-stamped, one JSON event a line, after a
// comment line that carries what a replay needs to match the session:
//   # kelvane recording {"seed": 1, "screen": [1280, 720], "phone": false, "dt": 0.0166667, "frames": 600}
// Named actions, keys, mouse, wheel, pads and touches are written; focus
// loss (every key let go) is written as the releases it causes.
#include <optional>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/input/input_source.h"

namespace Kelvane::App {

struct RecordingInfo {
    std::uint64_t seed = 1;
    int screenWidth = 1280, screenHeight = 720;
    bool phone = false;
    double frameTime = 1.0 / 60.0;
    unsigned long long frames = 0;
};

class InputRecorder : public Engine::InputSource {
public:
    explicit InputRecorder(Engine::InputSource& device) : device_(device) {}

    void poll(const Engine::InputFrame& frame, std::vector<Engine::InputEvent>& out) override;

    // The script so far, with its header line.
    void write(std::ostream& out, RecordingInfo info) const;
    bool save(const std::string& file, const RecordingInfo& info, std::string& error) const;
    std::size_t eventCount() const { return lines_.size(); }

private:
    void record(unsigned long long frame, const Engine::InputEvent& e);

    Engine::InputSource& device_;
    std::vector<std::string> lines_;
    std::vector<Engine::InputEvent> held_;  // keys and buttons down, for a focus loss
};

// The header of a recorded script, if the file starts with one.
std::optional<RecordingInfo> readRecordingInfo(const std::string& file);

}  // namespace Kelvane::App
