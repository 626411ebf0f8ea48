#pragma once
// A sound: 16-bit PCM samples, mono or stereo, interleaved. Loaded from WAV
// files (wav_reader.h), from Ogg Vorbis and FLAC files (sound_file.h), or
// made in code (tone, silence) for tests and generated content. A long sound
// (music) is streamed: the clip knows its file, rate, channels and length,
// holds no samples, and a backend reads it piece by piece while it plays.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace Kelvane::Engine {

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetType = "audio";
    const char* assetType() const override { return kAssetType; }

    // `samples` holds frames × channels values; channels is 1 or 2 and
    // sampleRate is positive (anything else is clamped to the nearest valid
    // value, and a trailing partial frame is dropped).
    AudioClip(int sampleRate, int channels, std::vector<std::int16_t> samples);
    // A clip streamed from `file` (see sound_file.h), of `frames` frames.
    static std::shared_ptr<AudioClip> streamed(std::filesystem::path file, int sampleRate, int channels,
                                               std::size_t frames);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frameCount() const {
        return streamed_ ? streamedFrames_ : samples_.size() / static_cast<std::size_t>(channels_);
    }
    // Empty for a streamed clip.
    const std::vector<std::int16_t>& samples() const { return samples_; }
    bool isStreamed() const { return streamed_; }
    const std::filesystem::path& streamFile() const { return streamFile_; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frameCount()) / sampleRate_; }
    // The file name without folder and extension, or "" for a clip made in code.
    std::string name() const;

    // A sine tone of `seconds`, mono.
    static std::shared_ptr<AudioClip> tone(float frequency, double seconds, int sampleRate = 22050,
                                           float amplitude = 0.5f);
    static std::shared_ptr<AudioClip> silence(double seconds, int sampleRate = 22050, int channels = 1);

private:
    int sampleRate_;
    int channels_;
    std::vector<std::int16_t> samples_;
    bool streamed_ = false;
    std::size_t streamedFrames_ = 0;
    std::filesystem::path streamFile_;
};

}  // namespace Kelvane::Engine
