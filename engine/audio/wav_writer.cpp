/*
 * Builds a WAVE file in memory and writes it out in one go. The header is a fixed 44 bytes with
 * the fmt chunk ahead of the data chunk, the order readWav requires, and the samples follow low
 * byte first.
 */
#include "engine/audio/wav_writer.h"

#include <fstream>

namespace Kelvane::Engine {

namespace {
void put16(std::vector<std::byte>& out, std::uint16_t v) {
    out.push_back(static_cast<std::byte>(v & 0xFF));
    out.push_back(static_cast<std::byte>(v >> 8));
}
void put32(std::vector<std::byte>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
void putTag(std::vector<std::byte>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(tag[i]));
}
}  // namespace

std::vector<std::byte> encodeWav(const AudioClip& clip) {
    const auto channels = static_cast<std::uint16_t>(clip.channels());
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate());
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples().size() * 2);
    std::vector<std::byte> out;
    // 44 is the 12-byte RIFF header, the 24-byte fmt chunk and the 8-byte data chunk header.
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, rate);
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    put32(out, rate * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::int16_t s : clip.samples()) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool writeWavFile(const AudioClip& clip, const std::filesystem::path& file, std::string& error) {
    std::vector<std::byte> bytes = encodeWav(clip);
    // Opening truncates, so the contents of an existing file are lost even if the write then
    // fails.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace Kelvane::Engine
