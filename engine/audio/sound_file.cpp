#include "engine/audio/sound_file.h"

#include <sndfile.h>

#include <vector>

#ifdef __EMSCRIPTEN__
#include <cstdlib>
#include <fstream>
#include <memory>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#endif

namespace Kelvane::Engine {

namespace {

SoundFileResult failure(const std::filesystem::path& file, const std::string& why) {
    return {nullptr, file.string() + ": " + why};
}

SNDFILE* asFile(void* p) { return static_cast<SNDFILE*>(p); }

#ifdef __EMSCRIPTEN__
// The web build's libsndfile reads no Ogg Vorbis (that would need libogg,
// libvorbis, FLAC and Opus built for the web as well): there stb_vorbis
// decodes Ogg Vorbis files, whole, whatever their length.
bool isOggFile(const std::filesystem::path& file) {
    char magic[4] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(magic, 4) && std::string(magic, 4) == "OggS";
}

SoundFileResult readVorbisWhole(const std::filesystem::path& file) {
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &decoded);
    std::unique_ptr<short, decltype(&std::free)> owned(decoded, &std::free);
    if (frames < 0 || !decoded) return failure(file, "cannot be decoded as Ogg Vorbis");
    if (channels < 1 || channels > 2)
        return failure(file, "has " + std::to_string(channels) + " channels; only mono and stereo are played");
    std::vector<std::int16_t> samples(decoded,
                                      decoded + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    return {std::make_shared<AudioClip>(rate, channels, std::move(samples)), {}};
}
#endif

}  // namespace

SoundFileResult readSoundFile(const std::filesystem::path& file, SoundLoad mode) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
#ifdef __EMSCRIPTEN__
    if (!f && isOggFile(file)) return readVorbisWhole(file);
#endif
    if (!f) return failure(file, std::string("cannot be read as a sound: ") + sf_strerror(nullptr));
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{f};
    if (info.channels < 1 || info.channels > 2)
        return failure(file, "has " + std::to_string(info.channels) + " channels; only mono and stereo are played");
    if (info.samplerate <= 0 || info.frames < 0) return failure(file, "has no sample rate or length");
    const auto frames = static_cast<std::size_t>(info.frames);
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    if (mode == SoundLoad::Auto && seconds > kStreamAboveSeconds)
        return {AudioClip::streamed(file, info.samplerate, info.channels, frames), {}};
    if (frames * static_cast<std::size_t>(info.channels) * 2 > (256u << 20))
        return failure(file, "is too long to be held in memory");
    std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_short(f, samples.data(), info.frames);
    if (got < 0) return failure(file, std::string("cannot be decoded: ") + sf_strerror(f));
    samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
    return {std::make_shared<AudioClip>(info.samplerate, info.channels, std::move(samples)), {}};
}

SoundStream::SoundStream(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        error_ = file.string() + ": cannot be read as a sound: " + sf_strerror(nullptr);
        return;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        error_ = file.string() + ": only mono and stereo sounds with a sample rate are played";
        sf_close(f);
        return;
    }
    file_ = f;
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
}

SoundStream::~SoundStream() {
    if (file_) sf_close(asFile(file_));
}

std::size_t SoundStream::read(std::int16_t* out, std::size_t frames) {
    if (!file_ || frames == 0) return 0;
    const sf_count_t got = sf_readf_short(asFile(file_), out, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool SoundStream::rewind() { return file_ && sf_seek(asFile(file_), 0, SEEK_SET) == 0; }

}  // namespace Kelvane::Engine
