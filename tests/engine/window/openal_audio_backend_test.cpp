#include "engine/window/openal_audio_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/engine/window/window_test_support.h"

namespace Kelvane::Engine {
namespace {

using Clock = std::chrono::steady_clock;

class OpenAlAudioBackendTest : public ::testing::Test {
protected:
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
        auto begin = Clock::now();
        while (backend.playing(id) && Clock::now() - begin < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::chrono::duration<double>(Clock::now() - begin).count();
    }

    OpenAlAudioBackend backend;
};

TEST_F(OpenAlAudioBackendTest, PlaysAClipAndFinishesAfterItsLength) {
    auto begin = Clock::now();
    VoiceId id = start(0.15);
    EXPECT_TRUE(backend.playing(id));
    secondsUntilFinished(id);
    double took = std::chrono::duration<double>(Clock::now() - begin).count();
    EXPECT_FALSE(backend.playing(id));
    EXPECT_GE(took, 0.12) << "ended before its length";
    backend.advance(0);
    EXPECT_EQ(backend.voiceCount(), 0u) << "ended voices let go of their sources";
}

TEST_F(OpenAlAudioBackendTest, PitchZeroHoldsTheVoiceUntilItMovesAgain) {
    VoiceId id = start(0.05, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_TRUE(backend.playing(id)) << "held still, it has not run out";
    backend.setPitch(id, 2);
    secondsUntilFinished(id);
    EXPECT_FALSE(backend.playing(id));
}

TEST_F(OpenAlAudioBackendTest, StoppedEmptyAndUnknownVoicesDoNotPlay) {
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
    EXPECT_NE(none, 0u);
    EXPECT_FALSE(backend.playing(none));
    EXPECT_FALSE(backend.playing(12345));
    backend.setGain(12345, 1);  // unknown voices are ignored
}

}  // namespace
}  // namespace Kelvane::Engine
