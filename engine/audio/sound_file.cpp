#include "engine/audio/sound_file.h"

#include <sndfile.h>

#include <mutex>
#include <string>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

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

// The libsndfile functions this reader calls. Native builds open the
// library when the first sound is read rather than linking it: it brings
// seven codec libraries with it, whose loading every start of the program
// would pay, though most commands (listing scenes, checking a level whose
// sounds are all WAV) read no such sound. The web build links its own copy.
struct SoundLibrary {
    decltype(&sf_open) open = nullptr;
    decltype(&sf_close) close = nullptr;
    decltype(&sf_readf_short) readShort = nullptr;
    decltype(&sf_seek) seek = nullptr;
    decltype(&sf_strerror) errorText = nullptr;
    std::string error;  // why the library cannot be used; empty when it can
};

#ifdef __EMSCRIPTEN__
SoundLibrary loadSoundLibrary() { return {&sf_open, &sf_close, &sf_readf_short, &sf_seek, &sf_strerror, {}}; }
#else
constexpr const char* kSoundLibraryName = "libsndfile.so.1";

std::string soundLibraryFault(const std::string& what) {
    const char* why = dlerror();
    return std::string("the sound library ") + kSoundLibraryName + " " + what + (why ? std::string(": ") + why : "");
}

template <typename F>
bool symbol(void* library, const char* name, F& function, std::string& error) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function) error = soundLibraryFault(std::string("has no function ") + name);
    return function != nullptr;
}

SoundLibrary loadSoundLibrary() {
    SoundLibrary lib;
    void* library = dlopen(kSoundLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        lib.error = soundLibraryFault("cannot be loaded");
        return lib;
    }
    // Kept loaded for the rest of the program: streams read from it.
    const bool all =
        symbol(library, "sf_open", lib.open, lib.error) && symbol(library, "sf_close", lib.close, lib.error) &&
        symbol(library, "sf_readf_short", lib.readShort, lib.error) &&
        symbol(library, "sf_seek", lib.seek, lib.error) && symbol(library, "sf_strerror", lib.errorText, lib.error);
    if (!all) lib = SoundLibrary{.error = lib.error};
    return lib;
}
#endif

// libsndfile keeps the reason an open failed in one place for the whole
// process (what sf_strerror(nullptr) reads), and sounds may be opened on
// several threads (loaded ahead); an open and the reading of its reason
// go together under this lock.
struct OpenResult {
    SNDFILE* file = nullptr;
    std::string error;  // when file is null
};
const SoundLibrary& soundLibrary();
OpenResult openSound(const std::filesystem::path& file, SF_INFO& info) {
    static std::mutex lock;
    const SoundLibrary& sf = soundLibrary();
    std::lock_guard guard(lock);
    OpenResult r{sf.open(file.c_str(), SFM_READ, &info), {}};
    if (!r.file) r.error = sf.errorText(nullptr);
    return r;
}

const SoundLibrary& soundLibrary() {
    static const SoundLibrary lib = loadSoundLibrary();
    return lib;
}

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

void loadSoundLibraryAhead() { soundLibrary(); }

SoundFileResult readSoundFile(const std::filesystem::path& file, SoundLoad mode) {
    const SoundLibrary& sf = soundLibrary();
    if (!sf.error.empty()) return failure(file, "cannot be read as a sound: " + sf.error);
    SF_INFO info{};
    const OpenResult opened = openSound(file, info);
    SNDFILE* f = opened.file;
#ifdef __EMSCRIPTEN__
    if (!f && isOggFile(file)) return readVorbisWhole(file);
#endif
    if (!f) return failure(file, "cannot be read as a sound: " + opened.error);
    struct Closer {
        const SoundLibrary& sf;
        SNDFILE* f;
        ~Closer() { sf.close(f); }
    } closer{sf, f};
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
    const sf_count_t got = sf.readShort(f, samples.data(), info.frames);
    if (got < 0) return failure(file, std::string("cannot be decoded: ") + sf.errorText(f));
    samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
    return {std::make_shared<AudioClip>(info.samplerate, info.channels, std::move(samples)), {}};
}

SoundStream::SoundStream(const std::filesystem::path& file) {
    const SoundLibrary& sf = soundLibrary();
    if (!sf.error.empty()) {
        error_ = file.string() + ": cannot be read as a sound: " + sf.error;
        return;
    }
    SF_INFO info{};
    const OpenResult opened = openSound(file, info);
    SNDFILE* f = opened.file;
    if (!f) {
        error_ = file.string() + ": cannot be read as a sound: " + opened.error;
        return;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        error_ = file.string() + ": only mono and stereo sounds with a sample rate are played";
        sf.close(f);
        return;
    }
    file_ = f;
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
}

SoundStream::~SoundStream() {
    if (file_) soundLibrary().close(asFile(file_));
}

std::size_t SoundStream::read(std::int16_t* out, std::size_t frames) {
    if (!file_ || frames == 0) return 0;
    const sf_count_t got = soundLibrary().readShort(asFile(file_), out, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool SoundStream::rewind() { return file_ && soundLibrary().seek(asFile(file_), 0, SEEK_SET) == 0; }

}  // namespace Kelvane::Engine
