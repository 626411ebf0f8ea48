#pragma once
// Writes a clip as a 16-bit PCM WAVE file (generated content, tests).
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace Kelvane::Engine {

std::vector<std::byte> encodeWav(const AudioClip& clip);
// False with a reason in `error` when the file cannot be written.
bool writeWavFile(const AudioClip& clip, const std::filesystem::path& file, std::string& error);

}  // namespace Kelvane::Engine
