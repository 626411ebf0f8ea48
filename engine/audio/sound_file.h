#pragma once
// Sound files as game makers have them: Ogg Vorbis, FLAC and WAV, read
// through libsndfile. Short sounds are decoded whole into a clip; sounds
// longer than kStreamAboveSeconds (music) become streamed clips, read from
// their file while they play. Files with more than two channels are refused,
// as is anything libsndfile cannot read, with a one-line reason naming the
// file. Native builds load libsndfile (libsndfile.so.1) at the first read;
// when it cannot be loaded, every read fails with the loader's reason.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace Kelvane::Engine {

inline constexpr double kStreamAboveSeconds = 8.0;

struct SoundFileResult {
    std::shared_ptr<AudioClip> clip;  // null on failure
    std::string error;
};

// Auto streams long sounds; Never decodes every sound whole.
enum class SoundLoad { Auto, Never };
SoundFileResult readSoundFile(const std::filesystem::path& file, SoundLoad mode = SoundLoad::Auto);

// Loads libsndfile now instead of at the first read, from any thread (a
// program can have it loaded while it does other work); the first read
// then finds it loaded, or fails with the same reason.
void loadSoundLibraryAhead();

// Reads a streamed clip's file from the start, in 16-bit frames.
class SoundStream {
public:
    // Check isOpen(); error() says why not.
    explicit SoundStream(const std::filesystem::path& file);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Up to `frames` frames into `out` (frames × channels values); 0 at the end.
    std::size_t read(std::int16_t* out, std::size_t frames);
    bool rewind();

private:
    void* file_ = nullptr;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::string error_;
};

}  // namespace Kelvane::Engine
