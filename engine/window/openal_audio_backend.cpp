/*
 * Plays voices through OpenAL, either on the default device or on a loopback device that render()
 * reads. Both ways of opening end in finishOpen(), and without a context start() still returns
 * ids, but they never play. start() takes a source, gives it the clip's shared buffer or a Stream
 * with its own queue, and records the voice in voices_. advance() has to be called regularly,
 * since it refills the streams and hands ended voices to stop(), which returns their sources to
 * spareSources_ for the next start().
 */
#include "engine/window/openal_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/audio/sound_file.h"

namespace Kelvane::Engine {

namespace {

ALCdevice* asDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* asContext(void* p) { return static_cast<ALCcontext*>(p); }

// Together the buffers hold 32768 frames, about 0.68 seconds at 48000 Hz; advance() must come
// round sooner than that or the sound breaks off.
constexpr int kStreamBuffers = 4;
constexpr std::size_t kStreamFrames = 8192;  // per buffer: about 0.2 to 0.4 seconds

// Holds back what the audio libraries print on standard error while a device
// is looked for (ALSA and OpenAL list every device they fail to open); the
// caller reports the outcome in one line of its own.
class QuietStandardError {
public:
    // The redirection applies to the whole process, so text that other threads print meanwhile is
    // lost too. Flushing first sends text already waiting to the real output.
    QuietStandardError() {
        ::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        // Without a saved copy the old output could not be restored, so nothing is redirected
        // then.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    // Flushes before restoring, so that text still buffered goes to /dev/null as well.
    ~QuietStandardError() {
        ::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// Any count other than 2 is treated as mono.
ALenum formatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

}  // namespace

// A streamed voice: its file and the buffers that take turns on its source.
struct OpenAlAudioBackend::Stream {
    explicit Stream(const std::filesystem::path& file) : reader(file) {}
    ~Stream() {
        if (made) alDeleteBuffers(kStreamBuffers, buffers);
    }
    SoundStream reader;
    bool loop = false;
    bool ended = false;  // the file has been read to its end (and not looped)
    // Set once the buffers exist, so the destructor does not delete names that were never
    // generated.
    bool made = false;
    ALuint buffers[kStreamBuffers] = {};
    std::vector<std::int16_t> scratch;

    // Fills `buffer` with the next piece; false when nothing is left.
    bool fill(ALuint buffer) {
        if (ended) return false;
        const auto channels = static_cast<std::size_t>(reader.channels());
        scratch.resize(kStreamFrames * channels);
        // read() counts frames, not samples, so offsets into scratch are multiplied by the channel
        // count.
        std::size_t got = reader.read(scratch.data(), kStreamFrames);
        // A loop shorter than a buffer is repeated inside it: 3000 frames are read as 3000, 3000
        // and 2192. Stopping on an empty read keeps a file without frames from looping here for
        // ever.
        while (got < kStreamFrames && loop) {
            if (!reader.rewind()) break;
            std::size_t more = reader.read(scratch.data() + got * channels, kStreamFrames - got);
            if (more == 0) break;
            got += more;
        }
        if (got == 0) {
            ended = true;
            return false;
        }
        alBufferData(buffer, formatOf(reader.channels()), scratch.data(),
                     static_cast<ALsizei>(got * channels * sizeof(std::int16_t)), reader.sampleRate());
        // The last short piece still has to be queued, so this call returns true and the next one
        // false. A file that ends exactly at a buffer's edge is noticed by the next call, which
        // reads nothing.
        if (got < kStreamFrames && !loop) ended = true;
        return true;
    }
};

// OpenAL does not delete a buffer that a source still uses, so the voices are released and the
// sources deleted before the clip buffers. The context goes after all of them, and the device
// last.
OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (!context_) return;
    for (Playing& p : voices_) release(p.voice);
    voices_.clear();
    if (!spareSources_.empty()) alDeleteSources(static_cast<ALsizei>(spareSources_.size()), spareSources_.data());
    spareSources_.clear();
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(asContext(context_));
    alcCloseDevice(asDevice(device_));
}

// Takes over the device: it is closed here on failure and kept in device_ on success, so callers
// must not close it themselves.
bool OpenAlAudioBackend::finishOpen(void* deviceHandle, const int* attributes, std::string& error) {
    ALCdevice* device = asDevice(deviceHandle);
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        error = "the audio device refused a context";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    context_ = context;
    // The limiter attribute is a request, so the device is asked what it really does.
    ALCint on = ALC_FALSE;
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"))
        alcGetIntegerv(device, ALC_OUTPUT_LIMITER_SOFT, 1, &on);
    limiter_ = on == ALC_TRUE;
    return true;
}

bool OpenAlAudioBackend::open(std::string& error) {
    if (context_) return true;
    // Lives until the function returns, so messages from creating the context are held back too.
    QuietStandardError quiet;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio device can be opened";
        return false;
    }
    // Attributes are name and value pairs ended by 0. The list is passed just when the device
    // knows the limiter extension.
    const ALCint withLimiter[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    const bool limiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter");
    return finishOpen(device, limiter ? withLimiter : nullptr, error);
}

bool OpenAlAudioBackend::openLoopback(int sampleRate, std::string& error) {
    if (context_) return true;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback devices";
        return false;
    }
    // Extension functions are looked up at run time, and a null result is handled like a device
    // that will not open.
    auto openDevice =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openDevice ? openDevice(nullptr) : nullptr;
    if (!device) {
        error = "no loopback device can be opened";
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,           ALC_FREQUENCY,   sampleRate,
                                 ALC_OUTPUT_LIMITER_SOFT,  ALC_TRUE,        0};
    loopback_ = true;
    return finishOpen(device, attributes, error);
}

// A loopback device moves on as samples are drawn from it, so its voices progress by the frames
// requested here and not by the clock.
void OpenAlAudioBackend::render(float* out, int frames) {
    if (!loopback_ || !context_ || frames <= 0) return;
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (renderSamples) renderSamples(asDevice(device_), out, frames);
}

// Returns 0 on failure and stores nothing, so the next start of the clip tries again.
unsigned OpenAlAudioBackend::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.buffer;
    ALuint buffer = 0;
    // Clears an older error, so the checks below speak for these calls alone.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& samples = clip->samples();
    alBufferData(buffer, formatOf(clip->channels()), samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(samples[0])), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_.emplace(clip.get(), Buffer{clip, buffer});
    return buffer;
}

// On failure v keeps no stream, and the local Stream deletes the buffers it made; the caller still
// has to release the source.
bool OpenAlAudioBackend::startStream(Voice& v, const VoiceStart& voice) {
    auto stream = std::make_shared<Stream>(voice.clip->streamFile());
    if (!stream->reader.isOpen()) return false;
    stream->loop = voice.loop;
    alGetError();
    alGenBuffers(kStreamBuffers, stream->buffers);
    if (alGetError() != AL_NO_ERROR) return false;
    stream->made = true;
    // A short file fills fewer buffers: 20000 frames give 8192, 8192 and 3616, so three are queued
    // and the fourth stays unused.
    int queued = 0;
    while (queued < kStreamBuffers && stream->fill(stream->buffers[queued])) ++queued;
    if (queued == 0) return false;
    alSourceQueueBuffers(v.source, queued, stream->buffers);
    v.stream = std::move(stream);
    return true;
}

VoiceId OpenAlAudioBackend::start(const VoiceStart& voice) {
    VoiceId id = next_++;
    // A clip with nothing in it (or no device) ends at once: the id simply
    // never plays.
    if (!context_ || !voice.clip || voice.clip->frameCount() == 0) return id;
    const bool streamed = voice.clip->isStreamed();
    ALuint buffer = streamed ? 0 : bufferFor(voice.clip);
    if (!streamed && !buffer) return id;
    ALuint source = takeSource();
    if (!source) return id;  // out of sources: this sound is dropped
    Voice v{source, false, nullptr};
    if (streamed) {
        // The stream loops itself, so the source never does.
        alSourcei(source, AL_LOOPING, AL_FALSE);
        if (!startStream(v, voice)) {
            // Puts the source back among the spare ones; the id is returned but never enters
            // voices_, so playing() answers false for it.
            release(v);
            return id;
        }
    } else {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    }
    // Interface sounds: no position, no distance fall-off.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    // OpenAL rejects a negative gain, so it is raised to 0.
    alSourcef(source, AL_GAIN, std::max(0.0f, voice.gain));
    // The voice must be recorded before setPitch(), which looks it up by id. A pitch of 0 marks it
    // held there, and the play call below is then skipped.
    voices_.push_back({id, std::move(v)});
    setPitch(id, voice.pitch);
    if (!voices_.back().voice.held) alSourcePlay(source);
    return id;
}

// A spare source, or a new one; 0 when OpenAL has none left.
unsigned OpenAlAudioBackend::takeSource() {
    if (!spareSources_.empty()) {
        const ALuint source = spareSources_.back();
        spareSources_.pop_back();
        return source;
    }
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    return alGetError() == AL_NO_ERROR ? source : 0;
}

// Stops the source and keeps it spare, set back to what a new source has
// for every setting start() does not write itself.
void OpenAlAudioBackend::release(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);  // also unqueues a stream's buffers
    // start() writes no pitch for a voice that begins held, so a reused source would otherwise
    // keep the previous voice's pitch.
    alSourcef(v.source, AL_PITCH, 1.0f);
    spareSources_.push_back(v.source);
    v.source = 0;
    // Comes after the source has let go of the buffers, since the Stream's destructor deletes
    // them.
    v.stream.reset();
}

OpenAlAudioBackend::Voice* OpenAlAudioBackend::find(VoiceId id) {
    return const_cast<Voice*>(std::as_const(*this).find(id));
}

const OpenAlAudioBackend::Voice* OpenAlAudioBackend::find(VoiceId id) const {
    for (const Playing& p : voices_)
        if (p.id == id) return &p.voice;
    return nullptr;
}

// An unknown or already ended id is ignored. Filling the gap with the last voice changes the order
// of voices_, so positions in it must not be kept across a call.
void OpenAlAudioBackend::stop(VoiceId voice) {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].id != voice) continue;
        release(voices_[i].voice);
        // The check avoids moving the last voice onto itself.
        if (i + 1 != voices_.size()) voices_[i] = std::move(voices_.back());
        voices_.pop_back();
        return;
    }
}

void OpenAlAudioBackend::setGain(VoiceId voice, float gain) {
    if (Voice* v = find(voice)) alSourcef(v->source, AL_GAIN, std::max(0.0f, gain));
}

void OpenAlAudioBackend::setPitch(VoiceId voice, float pitch) {
    Voice* found = find(voice);
    if (!found) return;
    Voice& v = *found;
    // Written as a negation so that NaN is held as well as 0 and negative values.
    if (!(pitch > 0)) {
        if (!v.held) {
            ALint state = AL_INITIAL;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // A source that has not started is not paused, just marked as held; the first positive
            // pitch then starts it from its beginning.
            if (state == AL_PLAYING) alSourcePause(v.source);
            v.held = true;
        }
        return;
    }
    alSourcef(v.source, AL_PITCH, pitch);
    if (v.held) {
        v.held = false;
        alSourcePlay(v.source);
    }
}

bool OpenAlAudioBackend::playing(VoiceId voice) const {
    const Voice* found = find(voice);
    if (!found) return false;
    const Voice& v = *found;
    if (v.held) return true;
    // While the file still has data the voice counts as playing, even if its source stopped
    // because the queue ran dry.
    if (v.stream && !v.stream->ended) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) return true;
    // A stream whose last pieces are still queued has not ended yet.
    ALint queued = 0;
    if (v.stream) alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
    ALint processed = 0;
    if (v.stream) alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    return queued > processed;
}

// Needs a voice with a stream. Played buffers come back oldest first and are queued again with new
// data; one that cannot be filled stays off the queue until the Stream deletes it.
void OpenAlAudioBackend::refill(Voice& v) {
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(v.source, 1, &buffer);
        if (v.stream->fill(buffer)) alSourceQueueBuffers(v.source, 1, &buffer);
    }
    // A frame that came late let the queue run dry: carry on.
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
    // OpenAL does not restart a source that ran dry when buffers are added. A held voice is left
    // alone, as setPitch() will start it.
    if (state == AL_STOPPED && queued > 0 && !v.held) alSourcePlay(v.source);
}

// The time passed in is unused, because progress is read from the sources themselves.
void OpenAlAudioBackend::advance(double) {
    // From the end, so that the last voice moving into an ended one's place
    // has been looked at already.
    for (std::size_t i = voices_.size(); i-- > 0;) {
        // Refilling comes before the check, so a source that ran dry is running again when
        // playing() judges it.
        if (voices_[i].voice.stream) refill(voices_[i].voice);
        if (!playing(voices_[i].id)) stop(voices_[i].id);
    }
}

}  // namespace Kelvane::Engine
