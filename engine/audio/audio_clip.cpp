/*
 * Builds sound clips: from given samples, as a streamed clip that holds only its file and length,
 * or generated as a tone or silence. Each way ends in the constructor, which limits rate and
 * channels.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Kelvane::Engine {

AudioClip::AudioClip(int sampleRate, int channels, std::vector<std::int16_t> samples)
    : sampleRate_(std::max(1, sampleRate)), channels_(std::clamp(channels, 1, 2)), samples_(std::move(samples)) {
    // Seven stereo samples become six, so frameCount() and the data agree.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

std::shared_ptr<AudioClip> AudioClip::streamed(std::filesystem::path file, int sampleRate, int channels,
                                               std::size_t frames) {
    auto clip = std::make_shared<AudioClip>(sampleRate, channels, std::vector<std::int16_t>{});
    clip->streamed_ = true;
    clip->streamedFrames_ = frames;
    clip->streamFile_ = std::move(file);
    return clip;
}

std::string AudioClip::name() const {
    return path.empty() ? std::string() : std::filesystem::path(path).stem().string();
}

std::shared_ptr<AudioClip> AudioClip::tone(float frequency, double seconds, int sampleRate, float amplitude) {
    sampleRate = std::max(1, sampleRate);
    // Adding 0.5 before the cast rounds to the nearest frame: 1.54 frames become 2. Negative
    // seconds give an empty clip.
    auto frames = static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate + 0.5);
    std::vector<std::int16_t> samples(frames);
    const double step = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
    // Limiting the amplitude to 1 keeps every rounded sample within 16 bits.
    const double peak = 32767.0 * std::clamp(amplitude, 0.0f, 1.0f);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(peak * std::sin(step * static_cast<double>(i))));
    return std::make_shared<AudioClip>(sampleRate, 1, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::silence(double seconds, int sampleRate, int channels) {
    // Limited here as well as in the constructor, because the buffer size is worked out from both
    // values.
    sampleRate = std::max(1, sampleRate);
    channels = std::clamp(channels, 1, 2);
    auto frames = static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate + 0.5);
    return std::make_shared<AudioClip>(sampleRate, channels,
                                       std::vector<std::int16_t>(frames * static_cast<std::size_t>(channels), 0));
}

}  // namespace Kelvane::Engine
