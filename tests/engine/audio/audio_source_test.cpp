/*
 * Plays sounds through a mixer into a headless backend, whose list of started plays and current
 * gains takes the place of audible output. The fixture hands the world one mixer twice, as the
 * service sources play through and as a system that frames advance. Time passes only when the
 * driver is run, 0.1 s a frame, so lengths are checked by counting frames. The last two tests
 * build their own world, to cover sources with no mixer and sources whose mixer is destroyed
 * first.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/core/frame_driver.h"

using namespace Kelvane::Engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : mixer(backend), driver(world, 0.1) {
        world.setService<AudioMixer>(&mixer);
        world.addSystem(mixer);
    }

    // Sets the clip and the play-on-awake flag while the object is still detached. Adding it to
    // the scene activates it, and a play-on-awake source starts right then, so both must be in
    // place before that.
    AudioSource& source(const char* name, bool playOnAwake = false) {
        GameObject& o = world.createDetached(name);
        auto& s = o.addComponent<AudioSource>();
        s.setPlayOnAwake(playOnAwake);
        s.setClip(clip);
        world.addToScene(o);
        return s;
    }

    // The order of these members matters: the mixer is built from the backend and the driver from
    // the world, and destruction runs in reverse, so the world and its sources go before the mixer
    // they play through.
    HeadlessAudioBackend backend;
    AudioMixer mixer;
    World world;
    FrameDriver driver;
    AssetRef<AudioClip> clip = AudioClip::silence(1.0, 1000);
    AssetRef<AudioClip> shot = AudioClip::silence(0.3, 1000);
};

TEST_F(AudioSourceTest, MasterVolumeZeroSilencesAllButSourcesThatIgnoreIt) {
    AudioSource& sound = source("Sound");
    AudioSource& music = source("Music");
    music.setIgnoreMasterVolume(true);
    music.setVolume(0.8f);
    sound.setVolume(0.5f);
    // Set before anything plays, so the start gains already show it: the one-shot begins at 0.5 ×
    // 0.5 × 0 = 0, the music at its own 0.8.
    mixer.setMasterVolume(0);

    sound.playOneShot(shot, 0.5f);
    music.play();
    ASSERT_EQ(backend.plays().size(), 2u);
    EXPECT_EQ(backend.plays()[0].start.source, &sound);
    EXPECT_FLOAT_EQ(backend.plays()[0].start.gain, 0.0f);
    EXPECT_TRUE(backend.plays()[0].start.oneShot);
    EXPECT_EQ(backend.plays()[1].start.source, &music);
    EXPECT_FLOAT_EQ(backend.plays()[1].start.gain, 0.8f);

    // Turning the master volume up reaches what already plays.
    mixer.setMasterVolume(1);
    EXPECT_FLOAT_EQ(backend.gain(backend.plays()[0].voice), 0.25f);  // 0.5 × 0.5 × 1
    EXPECT_FLOAT_EQ(backend.gain(backend.plays()[1].voice), 0.8f);
    music.setVolume(0);
    EXPECT_FLOAT_EQ(backend.gain(backend.plays()[1].voice), 0.0f);
}

TEST_F(AudioSourceTest, SoundEndsAfterItsLengthAtItsPitch) {
    AudioSource& s = source("Sound");
    s.setPitch(2);
    s.play();  // one second of clip at pitch 2: half a second
    // Four frames are 0.4 s, just short of the end, and two more make 0.6 s. Stopping on either
    // side of 0.5 s keeps rounding of the 0.1 s steps from deciding the result.
    driver.run(4);
    EXPECT_TRUE(s.isPlaying());
    driver.run(2);
    EXPECT_FALSE(s.isPlaying());

    s.setPitch(0);  // a paused game: the sound stands still
    s.play();
    driver.run(20);
    EXPECT_TRUE(s.isPlaying());
    s.setPitch(1);
    // The 20 frames at pitch 0 used up none of the clip, so 1.1 s at pitch 1 covers its whole
    // second.
    driver.run(11);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipWithTheSourcePitch) {
    AudioSource& s = source("Sound");
    s.setLoop(true);
    s.play();
    s.setPitch(0.5f);
    s.playOneShot(shot, 2.0f);
    ASSERT_EQ(backend.plays().size(), 2u);
    const auto& one = backend.plays()[1].start;
    EXPECT_EQ(one.clip, shot);
    EXPECT_FLOAT_EQ(one.pitch, 0.5f);
    // A one-shot's scale may exceed 1, unlike a source's volume, which is clamped.
    EXPECT_FLOAT_EQ(one.gain, 2.0f);
    EXPECT_EQ(one.sourceName, "Sound");
    EXPECT_EQ(s.oneShotsPlaying(), 1);
    // The one-shot takes 0.3 / 0.5 = 0.6 s, and seven frames are 0.7 s.
    driver.run(7);  // 0.3 s of clip at half speed
    EXPECT_EQ(s.oneShotsPlaying(), 0);
    EXPECT_TRUE(s.isPlaying());  // the looping clip goes on
    driver.run(30);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlaysWhenActivatedAndStopsWhenDeactivated) {
    AudioSource& s = source("Music", /*playOnAwake=*/true);
    EXPECT_TRUE(s.isPlaying());
    // Gives the source a second voice, so the count of zero below proves that deactivation ends
    // one-shots as well as the clip.
    s.playOneShot(shot);
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(backend.playingCount(), 0u);
    s.gameObject().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    world.destroy(s.gameObject());
    driver.step();
    EXPECT_EQ(backend.playingCount(), 0u);
}

TEST_F(AudioSourceTest, CloneCopiesSettingsButNotWhatPlays) {
    AudioSource& s = source("Sound");
    s.setVolume(0.3f);
    s.play();
    // Cloning through a component returns its counterpart in the new object. Stopping that copy
    // must not reach the voice of the original.
    AudioSource& copy = world.instantiate(s);
    EXPECT_FLOAT_EQ(copy.volume(), 0.3f);
    EXPECT_FALSE(copy.isPlaying());
    copy.stop();
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, OutOfRangeSettingsAreClamped) {
    AudioSource& s = source("Sound");
    s.setVolume(3);
    EXPECT_EQ(s.volume(), 1.0f);
    s.setVolume(-1);
    EXPECT_EQ(s.volume(), 0.0f);
    s.setPitch(-2);
    EXPECT_EQ(s.pitch(), 0.0f);
    // NaN compares false with every number, so a plain range check can let it through; the pitch
    // must still read 0.
    s.setPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.pitch(), 0.0f);
    mixer.setMasterVolume(7);
    EXPECT_EQ(mixer.masterVolume(), 1.0f);
}

TEST_F(AudioSourceTest, AuthoredValuesOutOfRangeAreBroughtInRange) {
    GameObject& o = world.createDetached("Authored");
    auto& s = o.addComponent<AudioSource>();
    // Writes the fields through their descriptions, which bypasses the clamping setters. The
    // object stays detached until both are written, and the values must be in range once it has
    // joined the scene.
    const ClassInfo& cls = AudioSource::staticClass();
    *static_cast<float*>(cls.field("volume")->address(&s)) = 2.5f;
    *static_cast<float*>(cls.field("pitch")->address(&s)) = -1.0f;
    world.addToScene(o);
    EXPECT_EQ(s.volume(), 1.0f);
    EXPECT_EQ(s.pitch(), 0.0f);
}

TEST(AudioSourceWithoutMixer, WarnsOnceAndPlaysNothing) {
    World world;
    auto& s = world.createObject("Lonely").addComponent<AudioSource>();
    s.setClip(AudioClip::silence(1));
    // Both calls find no mixer, yet the log may hold a single warning for the two.
    s.play();
    s.playOneShot(AudioClip::silence(1));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(world.log().count(LogLevel::Warning), 1u);
    EXPECT_TRUE(world.log().contains("no audio mixer"));
}

TEST(AudioMixerLifetime, SourcesOutlivingTheMixerStaySafe) {
    World world;
    HeadlessAudioBackend backend;
    auto mixer = std::make_unique<AudioMixer>(backend);
    world.setService<AudioMixer>(mixer.get());
    auto& s = world.createObject("Music").addComponent<AudioSource>();
    s.setClip(AudioClip::silence(1));
    s.play();
    // The service is cleared before the mixer is destroyed, so the world holds no pointer to a
    // dead mixer. The source must then report silence and accept further calls.
    world.setService<AudioMixer>(nullptr);
    mixer.reset();
    EXPECT_FALSE(s.isPlaying());
    s.setVolume(0.5f);
    s.stop();
}

}  // namespace
