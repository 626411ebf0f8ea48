#pragma once
// Reads RIFF/WAVE files holding integer PCM: 8-bit (unsigned) or 16-bit
// (signed little-endian), mono or stereo, plain or WAVE_FORMAT_EXTENSIBLE.
// Anything else, and every malformed or truncated file, is refused with a
// one-line reason; nothing is read past the end of the data.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace Kelvane::Engine {

struct WavResult {
    std::shared_ptr<AudioClip> clip;  // null on failure
    std::string error;                // why, when clip is null
};

// Files larger than this are refused before they are read.
inline constexpr std::size_t kMaxWavBytes = 256u << 20;

WavResult readWav(std::span<const std::byte> bytes);
// The reason is prefixed with the file name.
WavResult readWavFile(const std::filesystem::path& file);

}  // namespace Kelvane::Engine
