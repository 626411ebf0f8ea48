/*
 * Passes a device's input events on unchanged while keeping each as a line of JSON text. poll()
 * hands new events to record(), which formats them with line() and tracks in held_ the keys and
 * buttons that are down, so that losing focus or a pad can be written as plain releases. write()
 * puts a header with the session's settings before the lines, and readRecordingInfo() reads that
 * header back from a file.
 */
#include "app/input_recorder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace Kelvane::App {

using namespace Engine;

namespace {

// Writing and reading share this prefix. If it changes, readRecordingInfo() no longer recognises
// the header of recordings made before.
constexpr const char* kHeader = "# kelvane recording ";

nlohmann::json at(unsigned long long frame) { return {{"frame", frame}}; }

// Compares only what identifies a key or button, not the rest of the event: the same button on pad
// 0 and on pad 1 is two holds. Release events match nothing here, so record() turns a release back
// into its press before comparing.
bool sameHold(const InputEvent& a, const InputEvent& b) {
    using T = InputEvent::Type;
    if (a.type == T::KeyDown && b.type == T::KeyDown) return a.key == b.key;
    if (a.type == T::MouseButtonDown && b.type == T::MouseButtonDown) return a.button == b.button;
    if (a.type == T::PadButtonDown && b.type == T::PadButtonDown) return a.pad == b.pad && a.padButton == b.padButton;
    return false;
}

// The line for one event; empty for events a script cannot hold.
std::string line(unsigned long long frame, const InputEvent& e) {
    using T = InputEvent::Type;
    // One compact object a line: mouse button 0 pressed in frame 12 becomes
    // {"frame":12,"mouseDown":0}.
    nlohmann::json j = at(frame);
    auto position = [](Vec2 p) { return nlohmann::json::array({p.x, p.y}); };
    switch (e.type) {
        case T::KeyDown:
            j["keyDown"] = std::string(keyName(e.key));
            break;
        case T::KeyUp:
            j["keyUp"] = std::string(keyName(e.key));
            break;
        case T::MouseMove:
            j["mouseMove"] = position(e.position);
            break;
        case T::MouseButtonDown:
            j["mouseDown"] = e.button;
            break;
        case T::MouseButtonUp:
            j["mouseUp"] = e.button;
            break;
        case T::MouseWheel:
            j["wheel"] = e.value;
            break;
        case T::PadButtonDown:
            j["padDown"] = std::string(padButtonName(e.padButton));
            j["pad"] = e.pad;
            break;
        case T::PadButtonUp:
            j["padUp"] = std::string(padButtonName(e.padButton));
            j["pad"] = e.pad;
            break;
        case T::PadAxisMoved:
            j["padAxis"] = std::string(padAxisName(e.padAxis));
            j["pad"] = e.pad;
            j["value"] = e.value;
            break;
        case T::TouchBegin:
            j["touchBegin"] = e.touchId;
            j["at"] = position(e.position);
            break;
        case T::TouchMove:
            j["touchMove"] = e.touchId;
            j["at"] = position(e.position);
            break;
        case T::TouchEnd:
            j["touchEnd"] = e.touchId;
            break;
        case T::NamedPress:
            j["press"] = std::string(e.name.str());
            break;
        case T::NamedRelease:
            j["release"] = std::string(e.name.str());
            break;
        case T::NamedAxis:
            j["axis"] = std::string(e.name.str());
            j["value"] = e.value;
            break;
        // record() turns these two into releases before it formats anything, and it skips an empty
        // text should one come back.
        case T::PadDisconnected:
        case T::ReleaseAll:
            return {};
    }
    return j.dump();
}

// Copies the press and changes only its type, so key, button and pad carry over. Whatever is
// neither a key nor a mouse press is taken for a pad button, so `down` must be one of the three
// press types, the only ones held_ receives.
InputEvent releaseOf(const InputEvent& down) {
    using T = InputEvent::Type;
    InputEvent up = down;
    up.type = down.type == T::KeyDown ? T::KeyUp : down.type == T::MouseButtonDown ? T::MouseButtonUp : T::PadButtonUp;
    return up;
}

}  // namespace

void InputRecorder::poll(const InputFrame& frame, std::vector<InputEvent>& out) {
    // `out` may already hold events from elsewhere; only those the device appends from here on are
    // recorded.
    const std::size_t first = out.size();
    device_.poll(frame, out);
    for (std::size_t i = first; i < out.size(); ++i) record(frame.frame, out[i]);
}

void InputRecorder::record(unsigned long long frame, const InputEvent& e) {
    using T = InputEvent::Type;
    // A focus loss or a pad going away lets go of what was held: the script
    // says so with the releases themselves.
    if (e.type == T::ReleaseAll || e.type == T::PadDisconnected) {
        // The predicate both writes the release and decides on removal. Losing a pad ends only
        // that pad's buttons: with a key and a button of pad 0 down, the disconnect of pad 0
        // writes one padUp line and the key stays held. ReleaseAll empties the list.
        std::erase_if(held_, [&](const InputEvent& down) {
            if (e.type == T::PadDisconnected && (down.type != T::PadButtonDown || down.pad != e.pad)) return false;
            lines_.push_back(line(frame, releaseOf(down)));
            return true;
        });
        return;
    }
    if (e.type == T::KeyDown || e.type == T::MouseButtonDown || e.type == T::PadButtonDown) {
        // A repeated press of something already held is not added again, so a later focus loss
        // writes one release for it. The repeat still gets its own line below.
        if (std::none_of(held_.begin(), held_.end(), [&](const InputEvent& h) { return sameHold(h, e); }))
            held_.push_back(e);
    } else if (e.type == T::KeyUp || e.type == T::MouseButtonUp || e.type == T::PadButtonUp) {
        // A release without a matching press removes nothing here but is still written.
        InputEvent down = e;
        down.type = e.type == T::KeyUp           ? T::KeyDown
                    : e.type == T::MouseButtonUp ? T::MouseButtonDown
                                                 : T::PadButtonDown;
        std::erase_if(held_, [&](const InputEvent& h) { return sameHold(h, down); });
    }
    if (std::string text = line(frame, e); !text.empty()) lines_.push_back(std::move(text));
}

// The settings come from the caller, since the recorder itself sees only events and frame numbers.
void InputRecorder::write(std::ostream& out, RecordingInfo info) const {
    nlohmann::json header = {{"seed", info.seed},
                             {"screen", {info.screenWidth, info.screenHeight}},
                             {"phone", info.phone},
                             {"dt", info.frameTime},
                             {"frames", info.frames}};
    out << kHeader << header.dump() << "\n";
    for (const std::string& l : lines_) out << l << "\n";
}

bool InputRecorder::save(const std::string& file, const RecordingInfo& info, std::string& error) const {
    std::ofstream out(file, std::ios::binary);
    if (out) write(out, info);
    if (!out) {
        error = "cannot write the recording " + file;
        return false;
    }
    return true;
}

// Gives nothing when the header is absent, is not a JSON object, has a value of the wrong type or
// fails the range checks at the end. Keys that are absent keep the defaults of RecordingInfo.
std::optional<RecordingInfo> readRecordingInfo(const std::string& file) {
    // Never opens a pipe or device (that could wait forever); the script
    // loader reports those.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string first;
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    if (!in || !std::getline(in, first) || first.rfind(kHeader, 0) != 0) return std::nullopt;
    // With exceptions turned off, malformed JSON gives a discarded value, which the object test
    // below refuses.
    const nlohmann::json j = nlohmann::json::parse(first.substr(std::string(kHeader).size()), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    RecordingInfo info;
    try {
        info.seed = j.value("seed", info.seed);
        // A screen that is not an array of two is passed over and the default size stays, but two
        // entries that are not numbers throw and end in no result.
        if (auto s = j.find("screen"); s != j.end() && s->is_array() && s->size() == 2) {
            info.screenWidth = (*s)[0].get<int>();
            info.screenHeight = (*s)[1].get<int>();
        }
        info.phone = j.value("phone", false);
        info.frameTime = j.value("dt", info.frameTime);
        info.frames = j.value("frames", 0ull);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    // Both sides of the screen must be positive and the frame time above 0 and at most 1 s, so a
    // dt of 1.5 is refused.
    if (info.screenWidth <= 0 || info.screenHeight <= 0 || !(info.frameTime > 0) || info.frameTime > 1)
        return std::nullopt;
    return info;
}

}  // namespace Kelvane::App
