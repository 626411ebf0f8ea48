/*
 * Plays clips through the OpenAL backend and checks how long voices last, what they sound like and
 * how sources are reused. The first fixture runs on a device in real time, so its tests sleep and
 * poll a steady clock with generous margins. The second renders the mix into memory, where time
 * passes only as samples are asked for, so silence can be checked exactly. In both, a voice is
 * started, lives under its id until it ends or is stopped, and advance has to run for ended voices
 * to be cleared away. Both fixtures skip their tests where the device can't be opened.
 */
#include "engine/window/openal_audio_backend.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/engine/prefs/temp_dir.h"

#include "tests/engine/window/window_test_support.h"

namespace Kelvane::Engine {
namespace {

using Clock = std::chrono::steady_clock;

class OpenAlAudioBackendTest : public ::testing::Test {
protected:
    // Runs before the first backend opens, because the driver choice goes through environment
    // variables that must be set by the time OpenAL starts.
    static void SetUpTestSuite() { WindowTest::useHeadlessDevices(); }

    void SetUp() override {
        std::string error;
        if (!backend.open(error)) GTEST_SKIP() << "no OpenAL device here: " << error;
    }

    VoiceId start(double seconds, float pitch = 1) {
        VoiceStart v;
        v.clip = AudioClip::tone(440, seconds);
        v.gain = 0.5f;
        v.pitch = pitch;
        v.oneShot = true;
        return backend.start(v);
    }

    // Seconds until the voice stops playing; a generous limit so a stuck
    // voice fails instead of hanging.
    double secondsUntilFinished(VoiceId id) {
        // Polls every 5 ms and gives up after 5 seconds. Giving up looks like any other return, so
        // callers check playing() again afterwards.
        auto begin = Clock::now();
        while (backend.playing(id) && Clock::now() - begin < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::chrono::duration<double>(Clock::now() - begin).count();
    }

    OpenAlAudioBackend backend;
};

TEST_F(OpenAlAudioBackendTest, PlaysAClipAndFinishesAfterItsLength) {
    // The clock starts before the voice does, so start-up time can only lengthen the measurement.
    // That suits the lower bound below; there is no upper one, since a busy machine may wake the
    // poll late.
    auto begin = Clock::now();
    VoiceId id = start(0.15);
    EXPECT_TRUE(backend.playing(id));
    secondsUntilFinished(id);
    double took = std::chrono::duration<double>(Clock::now() - begin).count();
    EXPECT_FALSE(backend.playing(id));
    EXPECT_GE(took, 0.12) << "ended before its length";
    // The voice has already stopped sounding, but its source is only counted as let go after the
    // backend has been advanced.
    backend.advance(0);
    EXPECT_EQ(backend.voiceCount(), 0u) << "ended voices let go of their sources";
}

TEST_F(OpenAlAudioBackendTest, PitchZeroHoldsTheVoiceUntilItMovesAgain) {
    VoiceId id = start(0.05, 0);
    // More than twice the clip's 0.05 seconds: at normal pitch it would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_TRUE(backend.playing(id)) << "held still, it has not run out";
    backend.setPitch(id, 2);
    secondsUntilFinished(id);
    EXPECT_FALSE(backend.playing(id));
}

TEST_F(OpenAlAudioBackendTest, StoppedEmptyAndUnknownVoicesDoNotPlay) {
    // Built in place because the start helper only makes one-shot voices.
    VoiceId looping = [&] {
        VoiceStart v;
        v.clip = AudioClip::tone(220, 0.05);
        v.loop = true;
        return backend.start(v);
    }();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(backend.playing(looping)) << "a loop outlives its clip";
    backend.stop(looping);
    EXPECT_FALSE(backend.playing(looping));

    VoiceStart empty;
    empty.clip = AudioClip::silence(0);
    VoiceId none = backend.start(empty);
    // A clip without samples still gets a non-zero id, so a caller can treat it like any other
    // voice that has already finished.
    EXPECT_NE(none, 0u);
    EXPECT_FALSE(backend.playing(none));
    EXPECT_FALSE(backend.playing(12345));
    backend.setGain(12345, 1);  // unknown voices are ignored
}

// The mix rendered into memory: repeatable, with no sound card and no clock.
class OpenAlLoopbackTest : public ::testing::Test {
protected:
    static constexpr int kRate = 22050;

    void SetUp() override {
        std::string error;
        // Skipping in SetUp keeps the test body from running on a backend that never opened.
        if (!backend.openLoopback(kRate, error)) GTEST_SKIP() << "no OpenAL loopback device here: " << error;
    }
    VoiceId play(std::shared_ptr<AudioClip> clip, float pitch = 1, bool loop = false) {
        VoiceStart v;
        v.clip = std::move(clip);
        v.pitch = pitch;
        v.loop = loop;
        // A looping voice is never marked as one-shot, and the other way round.
        v.oneShot = !loop;
        return backend.start(v);
    }
    // The loudest sample of the next `seconds`, rendered a frame's worth at a
    // time with the backend advanced in between, as the game loop does.
    float peakOver(double seconds) {
        float peak = 0;
        // 22050 / 60 rounds down to 367 frames, each with a left and a right sample. Whole chunks
        // are rendered, so 0.4 seconds, 8820 frames, takes 25 chunks and runs slightly over, to
        // 9175.
        const int chunk = kRate / 60;
        std::vector<float> out(static_cast<std::size_t>(chunk) * 2);
        for (int done = 0; done < seconds * kRate; done += chunk) {
            backend.render(out.data(), chunk);
            backend.advance(1.0 / 60);
            for (float s : out) peak = std::max(peak, std::fabs(s));
        }
        return peak;
    }
    // A streamed clip of a full-scale tone in a FLAC file.
    std::shared_ptr<AudioClip> streamedTone(double seconds) {
        const auto frames = static_cast<std::size_t>(seconds * kRate);
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open((dir / "tone.flac").c_str(), SFM_WRITE, &info);
        EXPECT_NE(f, nullptr);
        std::vector<float> samples(frames);
        // The amplitude of 0.5 leaves the 0.2 used as "heard" well below the tone's peak.
        for (std::size_t i = 0; i < frames; ++i) samples[i] = 0.5f * std::sin(6.2831853f * 330.0f * i / kRate);
        sf_writef_float(f, samples.data(), static_cast<sf_count_t>(frames));
        // Closing finishes the file before a clip is made from it. Each call writes the same name,
        // so an earlier streamed voice has to be done before the next call.
        sf_close(f);
        return AudioClip::streamed(dir / "tone.flac", kRate, 1, frames);
    }

    // Declared before the backend, so it is destroyed after it and streamed files outlast the
    // voices reading them.
    Testing::TempDir dir;
    OpenAlAudioBackend backend;
};

TEST_F(OpenAlLoopbackTest, OverlappingLoudSoundsAreLimitedInsteadOfClipping) {
    EXPECT_TRUE(backend.limiterOn());
    // Eight tones from 200 to 550 Hz, all at full amplitude and sounding together for the whole
    // 0.4 seconds measured.
    for (int i = 0; i < 8; ++i) play(AudioClip::tone(200.0f + 50.0f * static_cast<float>(i), 0.5, kRate, 1.0f));
    const float peak = peakOver(0.4);
    EXPECT_GT(peak, 0.5f) << "still loud";
    EXPECT_LE(peak, 1.01f) << "eight full-scale sounds would reach 8 unlimited";
}

TEST_F(OpenAlLoopbackTest, PitchZeroIsSilentUntilTheSoundMovesAgain) {
    VoiceId held = play(AudioClip::tone(440, 0.3, kRate), 0);
    // Rendered for longer than the clip's 0.3 seconds, so a voice that crept forward in silence
    // would have ended before the check below.
    EXPECT_EQ(peakOver(0.5), 0.0f);
    EXPECT_TRUE(backend.playing(held));
    backend.setPitch(held, 1);
    EXPECT_GT(peakOver(0.2), 0.2f);
}

// A source let go of is taken by the next voice, which plays by its own
// settings alone: not looped or held after a looped, held or streamed one.
TEST_F(OpenAlLoopbackTest, SourcesLetGoOfAreReusedWithNothingOfTheVoiceBefore) {
    // Each voice is stopped before the next starts, so looped, held and streamed voices all pass
    // through one source, as the count below confirms.
    backend.stop(play(AudioClip::tone(440, 0.3, kRate), 0.5f, true));
    backend.stop(play(AudioClip::tone(440, 0.3, kRate), 0));
    VoiceId music = play(streamedTone(0.5));
    peakOver(0.1);
    backend.stop(music);
    EXPECT_EQ(backend.sourceCount(), 1u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        VoiceId shot = play(AudioClip::tone(440, 0.2, kRate));
        // 0.25 seconds covers the whole 0.2 second tone, so the next stretch starts after its end
        // and must be exactly silent.
        EXPECT_GT(peakOver(0.25), 0.2f);
        EXPECT_EQ(peakOver(0.3), 0.0f) << "ends after its length, not looped";
        EXPECT_FALSE(backend.playing(shot));
        EXPECT_EQ(backend.voiceCount(), 0u);
    }
    // Voices at once each have their own source.
    for (int i = 0; i < 4; ++i) play(AudioClip::tone(440, 0.2, kRate));
    // One source was left from the voices before and three more were added. All four stay for
    // later voices once these have ended.
    EXPECT_EQ(backend.sourceCount(), 4u);
    peakOver(0.4);
    EXPECT_EQ(backend.voiceCount(), 0u);
    EXPECT_EQ(backend.sourceCount(), 4u);
}

TEST_F(OpenAlLoopbackTest, StreamedMusicPlaysToItsEndOrLoops) {
    VoiceId once = play(streamedTone(1.0));
    EXPECT_GT(peakOver(1.1), 0.2f);
    EXPECT_EQ(peakOver(0.5), 0.0f) << "silent after its end";
    EXPECT_FALSE(backend.playing(once));

    VoiceId looped = play(streamedTone(1.0), 1, true);
    // After 2.5 seconds a clip of one second is in its third pass, and the 0.3 seconds listened to
    // next stay within it.
    peakOver(2.5);
    EXPECT_TRUE(backend.playing(looped));
    EXPECT_GT(peakOver(0.3), 0.2f) << "still heard on the third time round";
    backend.stop(looped);
    EXPECT_EQ(backend.voiceCount(), 0u);
}

}  // namespace
}  // namespace Kelvane::Engine
