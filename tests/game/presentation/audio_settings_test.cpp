// The music and sound switches, the music kept across scene loads and the
// sounds played by menu objects.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/ui/button.h"
#include "game/presentation/audio_control.h"
#include "game/presentation/play_sound.h"
#include "tests/engine/prefs/temp_dir.h"
#include "tests/game/fixture/game_world.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Kelvane::Testing::GameWorld;
namespace Files = Kelvane::Engine::Testing;

// A menu with the music object, the shared sound object and the two switches.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Music", "tag": "Music", "components": [
    {"class": "KLVGlobalMusic"},
    {"class": "AudioSource", "fields": {"clip": "sounds/victory.wav", "loop": true}}]},
  {"name": "Sound", "tag": "Sound", "components": [{"class": "AudioSource", "fields": {"playOnAwake": false}}]},
  {"name": "MusicButton", "components": [
    {"class": "Button", "fields": {"onClick": [{"target": "MusicButton", "operation": "ToggleMusic"}]}},
    {"class": "KLVAudioControl"},
    {"class": "KLVPlaySound", "fields": {"sound": "sounds/hit.wav", "playOnStart": false, "playOnClick": true}}],
   "children": [{"name": "Text", "components": [{"class": "Text", "fields": {"text": "MUSIC"}}]}]},
  {"name": "SoundButton", "components": [
    {"class": "Button", "fields": {"onClick": [{"target": "SoundButton", "operation": "ToggleSound"}]}},
    {"class": "KLVAudioControl"}],
   "children": [{"name": "Text", "components": [{"class": "Text", "fields": {"text": "SOUND"}}]}]}
]})";

// A level with its own music object, which must give way to the kept one.
constexpr const char* kLevel = R"({"objects": [
  {"name": "LevelMusic", "tag": "Music", "components": [
    {"class": "KLVGlobalMusic"},
    {"class": "AudioSource", "fields": {"clip": "sounds/hurt.wav", "loop": true}}]},
  {"name": "Sound", "tag": "Sound", "components": [{"class": "AudioSource", "fields": {"playOnAwake": false}}]},
  {"name": "AudioSettings", "components": [{"class": "KLVAudioControl"}]}
]})";

// Each test works on a preferences file in its own temporary directory. A test may write that file
// first and then call start(), which builds the world that reads it.
class AudioSettings : public ::testing::Test {
protected:
    void start() {
        // Both scenes are registered before the menu loads, so a test can later ask for either by
        // name.
        game = std::make_unique<GameWorld>(Screen{}, prefsFile);
        game->sceneTexts({{"Menu", kMenu}, {"Level", kLevel}});
        ASSERT_TRUE(game->loadSceneText("Menu"));
        game->step();
    }
    // A restart of the program: the class-wide volumes start over.
    void restart() {
        // The old world has to go first: the assignment in start() would build the new one while
        // the old one still lived. On the first use there is no world, and reset() on an empty
        // pointer does nothing.
        game.reset();
        start();
    }
    World& world() { return game->world(); }
    std::string label(const char* button) {
        return world().find(std::string(button) + "/Text")->getComponent<Text>()->text();
    }
    // A failed assertion here leaves this helper but not the calling test, which goes on to its
    // own checks.
    void click(const char* button) { ASSERT_TRUE(world().find(button)->getComponent<Button>()->click()); }
    // Looks the object up by tag at each call, so it works in both scenes and after a restart.
    AudioSource& music() { return *world().findWithTag("Music")->getComponent<AudioSource>(); }
    HeadlessAudioBackend& backend() { return game->runtime().audioBackend(); }
    float master() { return game->runtime().audio().masterVolume(); }
    std::string stored() { return Files::readText(prefsFile); }
    // The plays of a source, by its object's path.
    std::vector<HeadlessAudioBackend::PlayRecord> playsOf(const std::string& source) {
        // The records are copied, so a caller's list stays as it was when further sounds are
        // played.
        std::vector<HeadlessAudioBackend::PlayRecord> out;
        for (const auto& p : backend().plays())
            if (p.start.sourceName == source) out.push_back(p);
        return out;
    }

    // The order of these members matters. The path is made from the directory, and since members
    // are destroyed in reverse, the world is gone before its directory is.
    Files::TempDir dir;
    std::filesystem::path prefsFile = dir / "kelvane/preferences.json";
    std::unique_ptr<GameWorld> game;
};

TEST_F(AudioSettings, StoredVolumesDecideLabelsAndVolumesWhenCreated) {
    struct Case {
        const char* storeText;  // null: no store yet (first run)
        const char* musicLabel;
        const char* soundLabel;
        float musicVolume;
        float masterVolume;
    };
    // A volume of 0.5 is kept as it is and still reads ON; a volume of 0 reads OFF. A file that
    // cannot be parsed gives the same result as no file: both volumes are 1.
    const Case cases[] = {
        {nullptr, "MUSIC:ON", "SOUND:ON", 1, 1},
        {R"({"MusicVolume": 0, "SoundVolume": 1})", "MUSIC:OFF", "SOUND:ON", 0, 1},
        {R"({"MusicVolume": 0.5, "SoundVolume": 0})", "MUSIC:ON", "SOUND:OFF", 0.5f, 0},
        {"not json at all", "MUSIC:ON", "SOUND:ON", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storeText ? c.storeText : "(no store)");
        // Removing the whole directory clears what the case before left behind, so the null case
        // really starts without a store.
        std::filesystem::remove_all(prefsFile.parent_path());
        if (c.storeText) Files::writeText(prefsFile, c.storeText);
        restart();
        EXPECT_EQ(label("MusicButton"), c.musicLabel);
        EXPECT_EQ(label("SoundButton"), c.soundLabel);
        EXPECT_FLOAT_EQ(music().volume(), c.musicVolume);
        // The sound switch works through the master volume. The music must not follow it, or
        // SOUND:OFF would silence the music too.
        EXPECT_TRUE(music().ignoreMasterVolume());
        EXPECT_FLOAT_EQ(master(), c.masterVolume);
        EXPECT_FLOAT_EQ(KLVAudioControl::musicVolume(), c.musicVolume);
    }
}

TEST_F(AudioSettings, TogglesFlipBetweenOneAndZeroAndStoreAtOnce) {
    // The sound volume is left out, so it takes its default of 1 and the first click on that
    // switch turns it off.
    Files::writeText(prefsFile, R"({"MusicVolume": 0.5})");
    start();
    click("MusicButton");  // 0.5 is not exactly 1: on
    EXPECT_EQ(label("MusicButton"), "MUSIC:ON");
    EXPECT_FLOAT_EQ(music().volume(), 1);
    // The file is read while the game is still running, which shows that the toggle itself writes
    // it and not the shutdown.
    EXPECT_NE(stored().find("\"MusicVolume\": 1"), std::string::npos) << stored();
    click("MusicButton");
    EXPECT_EQ(label("MusicButton"), "MUSIC:OFF");
    EXPECT_FLOAT_EQ(music().volume(), 0);
    EXPECT_NE(stored().find("\"MusicVolume\": 0"), std::string::npos) << stored();

    click("SoundButton");
    EXPECT_EQ(label("SoundButton"), "SOUND:OFF");
    EXPECT_FLOAT_EQ(master(), 0);
    EXPECT_NE(stored().find("\"SoundVolume\": 0"), std::string::npos) << stored();
    EXPECT_EQ(label("MusicButton"), "MUSIC:OFF") << "the other switch stays as it was";
}

TEST_F(AudioSettings, MusicOffSurvivesARestart) {
    start();
    click("MusicButton");
    restart();
    EXPECT_EQ(label("MusicButton"), "MUSIC:OFF");
    EXPECT_EQ(label("SoundButton"), "SOUND:ON");
    auto plays = playsOf("Music");
    ASSERT_FALSE(plays.empty());
    // The voice is started although the music is off, and silence comes from its gain of 0.
    EXPECT_FLOAT_EQ(backend().gain(plays.back().voice), 0) << "the music starts silent";
}

TEST_F(AudioSettings, SoundOffSilencesShotsAndClicksButNotTheMusic) {
    start();
    click("SoundButton");
    // Two clicks bring the music back to 1, which the last check relies on, and they add two click
    // sounds to the record.
    click("MusicButton");  // its click sound plays through the shared sound object
    click("MusicButton");
    auto& shared = *world().findWithTag("Sound")->getComponent<AudioSource>();
    shared.playOneShot(AudioClip::tone(440, 0.1));  // what a shot plays
    auto sounds = playsOf("Sound");
    // Two click sounds of the music button and one shot make three. The sound button has no
    // KLVPlaySound and adds none.
    ASSERT_EQ(sounds.size(), 3u);
    for (const auto& p : sounds) EXPECT_FLOAT_EQ(p.start.gain, 0);
    auto musicPlays = playsOf("Music");
    // One record despite switching off and on: the switch changes the gain of the running voice
    // and does not start the music again.
    ASSERT_EQ(musicPlays.size(), 1u);
    EXPECT_FLOAT_EQ(backend().gain(musicPlays[0].voice), 1);
}

TEST_F(AudioSettings, OneMusicObjectCarriesOnAcrossSceneLoads) {
    start();
    GameObject* kept = world().findWithTag("Music");
    // The voice number is remembered because a restarted clip would show up as a different play,
    // even on the same object.
    const VoiceId voice = playsOf("Music").at(0).voice;
    // A second click within a load's delay asks for the same scene again.
    world().loadScene("Level");
    game->step();
    world().loadScene("Level");
    world().loadScene("Level");
    game->step();
    game->step();
    ASSERT_EQ(world().activeSceneName(), "Level");
    auto music = world().findAllWithTag("Music");
    // The level's text brings its own object with the Music tag, so a count of one means that the
    // newcomer is gone, even after repeated loads.
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0], kept);
    EXPECT_TRUE(backend().playing(voice)) << "the music did not restart";
    EXPECT_EQ(playsOf("Music").size(), 1u);
    EXPECT_TRUE(playsOf("LevelMusic").empty()) << "the newcomer never played";
    // The sound object is not carried over: the one from the menu leaves with its scene and the
    // level's own takes its place.
    EXPECT_EQ(world().findAllWithTag("Sound").size(), 1u);

    world().loadScene("Menu");
    game->step();
    // The menu's text describes a music object as well, and on the way back that one gives way to
    // the first object too.
    EXPECT_EQ(world().findAllWithTag("Music"), std::vector<GameObject*>{kept});
}

// Sounds of KLVPlaySound objects placed in code.
class PlaySoundTest : public ::testing::Test {
protected:
    // The shared source is made before any player and stays silent on its own, so the record holds
    // just what the players under test cause.
    PlaySoundTest() {
        shared = &game.object("Sound").addComponent<AudioSource>();
        shared->gameObject().setTag("Sound");
        shared->setPlayOnAwake(false);
    }
    // With ownSource the object also gets a source of its own to fall back on. playOnStart is off
    // here, so a test that wants it must set it before game.start().
    KLVPlaySound& player(bool ownSource) {
        // Counting up gives each object a different name, so a play can be traced to its player by
        // path.
        GameObject& o = game.object("Player" + std::to_string(++made));
        if (ownSource) o.addComponent<AudioSource>().setPlayOnAwake(false);
        auto& p = o.addComponent<KLVPlaySound>();
        p.playOnStart = false;
        p.sound = clip;
        return p;
    }
    // Returns the live list, which grows with each play; callers note its size first and compare
    // afterwards.
    const std::vector<HeadlessAudioBackend::PlayRecord>& plays() { return game.runtime().audioBackend().plays(); }

    GameWorld game;
    AudioSource* shared;
    std::shared_ptr<AudioClip> clip = AudioClip::tone(440, 0.2);
    int made = 0;
};

// The pitch lies between 0.9 and 1.1 times the time scale: at 0.5 that is 0.45 to 0.55, and at 0
// it is exactly 0. Even then a play is recorded.
TEST_F(PlaySoundTest, PitchIsDrawnFromTheRangeTimesTheTimeScale) {
    KLVPlaySound& p = player(false);
    game.start();
    game.step();
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        game.world().time().setTimeScale(scale);
        std::size_t before = plays().size();
        // The pitch is random, so forty draws are checked; a single one could fall inside the
        // range by chance.
        for (int i = 0; i < 40; ++i) p.PlayCurrentSound();
        ASSERT_EQ(plays().size(), before + 40);
        for (std::size_t i = before; i < plays().size(); ++i) {
            EXPECT_GE(plays()[i].start.pitch, 0.9f * scale - 1e-6f);
            EXPECT_LE(plays()[i].start.pitch, 1.1f * scale + 1e-6f);
        }
        EXPECT_FLOAT_EQ(shared->pitch(), plays().back().start.pitch) << "the pitch stays on the shared source";
    }
    // The loop ends with a time scale and a pitch of 0; running on for 30 frames shows that
    // neither makes the game log an error.
    game.step(30);
    for (const LogEntry& e : game.world().log().entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST_F(PlaySoundTest, PlaysThroughTheTaggedSourceOrElseItsOwn) {
    struct Case {
        const char* name;
        std::string tag;
        bool withClip;
        bool ownSource;
        const char* heardOn;  // the object whose source played, or null for nothing
    };
    // An empty tag and a tag that no object has both lead to the player's own source. Without a
    // clip nothing is played, although both sources are there.
    const Case cases[] = {
        {"tagged source", "Sound", true, true, "Sound"},    {"empty tag", "", true, true, "own"},
        {"tag of no object", "Nowhere", true, true, "own"}, {"no clip", "Sound", false, true, nullptr},
        {"nothing to play on", "", true, false, nullptr},
    };
    std::vector<KLVPlaySound*> players;
    for (const Case& c : cases) {
        KLVPlaySound& p = player(c.ownSource);
        p.soundSourceTag = c.tag;
        if (!c.withClip) p.sound = nullptr;
        players.push_back(&p);
    }
    // All players are set up before the start, so each has its final tag and clip when its
    // components come to life.
    game.start();
    game.step();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::size_t before = plays().size();
        players[i]->PlayCurrentSound();
        if (!cases[i].heardOn) {
            EXPECT_EQ(plays().size(), before);
            continue;
        }
        ASSERT_EQ(plays().size(), before + 1);
        // The conversion to a string matters: comparing the bare pointers would compare addresses
        // and not text. The word own stands for the path of the player itself.
        std::string expected =
            std::string(cases[i].heardOn) == "own" ? players[i]->gameObject().path() : cases[i].heardOn;
        EXPECT_EQ(plays().back().start.sourceName, expected);
    }
}

TEST_F(PlaySoundTest, PlaysOnStartAndOnEveryClick) {
    KLVPlaySound& onStart = player(false);
    onStart.playOnStart = true;
    KLVPlaySound& onClick = player(false);
    auto& button = onClick.gameObject().addComponent<Button>();
    onClick.playOnClick = true;
    game.start();
    EXPECT_TRUE(plays().empty()) << "not before the first frame";
    game.step();
    // The one play comes from the first object; the second has playOnStart off and waits for a
    // click.
    EXPECT_EQ(plays().size(), 1u);
    button.click();
    button.click();
    // One play at the start and two clicks make three.
    EXPECT_EQ(plays().size(), 3u);
}

TEST_F(PlaySoundTest, PlaySoundFromAnEventListLoadsTheClipByPath) {
    KLVPlaySound& p = player(false);
    auto& button = p.gameObject().addComponent<Button>();
    // Built by hand as a scene's onClick entry would be: target, operation and one argument. The
    // argument's kind must be set along with its value so that the text is the one used.
    EventCall call;
    call.target = &p.gameObject();
    call.operation = "PlaySound";
    call.argument.kind = EventArgument::Kind::String;
    call.argument.s = "sounds/reload.wav";
    button.onClick().calls.push_back(call);
    game.start();
    game.step();
    button.click();
    ASSERT_EQ(plays().size(), 1u);
    // The tone given by player() is not what sounds. The clip comes from the path, and its name is
    // the file name without folder and extension.
    EXPECT_EQ(plays()[0].start.clip->name(), "reload");
}

}  // namespace
}  // namespace Kelvane
