// Scene loading from menu buttons, focus on a screen's button and intro
// animations that run in real time.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/presentation/animate_ui.h"
#include "game/presentation/load_level.h"
#include "game/presentation/select_button.h"
#include "tests/game/fixture/game_world.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Kelvane::Testing::GameWorld;

// These tests run the menu components inside a GameWorld and step it frame by frame, so delays and
// animations are measured in counted frames. The load tests share a fixture that builds a level
// with a tagged sound object and a load button; a request is made on the button, then frames are
// stepped until a scene name, a log line or a quit flag shows the result. The focus test
// deactivates and reactivates objects and reads the event system's selection. The animation tests
// slide a panel along x and compare its position and frame count with the clip length.
bool logged(const World& world, const std::string& piece) {
    for (const LogEntry& e : world.log().entries())
        if (e.text.find(piece) != std::string::npos) return true;
    return false;
}

// The constructor builds once, and a test that needs several independent runs calls build() again,
// which also clears the recorded scenes and sounds.
class LoadLevelTest : public ::testing::Test {
protected:
    LoadLevelTest() { build(); }
    // A fresh level "Level1" with the shared sound object and a load button.
    void build() {
        // Replacing the world destroys the previous one, so the old load pointer and any reference
        // taken from that world are invalid from here until they are fetched again.
        game = std::make_unique<GameWorld>();
        GameObject& sound = game->object("SoundSource");
        sound.setTag("Sound");
        // The source must not play by itself, because the tests count recorded plays and expect
        // only those a request causes.
        sound.addComponent<AudioSource>().setPlayOnAwake(false);
        load = &game->object("Button").addComponent<KLVLoadLevel>();
        // This name differs from the active scene "Level1", which lets a test tell a load from a
        // restart by the scene requested.
        load->levelName = "StartMenu";
        load->soundLoad = AudioClip::tone(300, 0.3);
        game->start();
        game->world().setActiveSceneName("Level1");
        game->step();
    }
    Time& time() { return game->world().time(); }
    const std::vector<HeadlessAudioBackend::PlayRecord>& plays() { return game->runtime().audioBackend().plays(); }
    // Frames stepped until a scene is asked for, at most `limit`.
    int framesUntilLoad(int limit = 600) {
        // The check follows the step, so the smallest result is 1, even if a scene was requested
        // before the call. Reaching the limit gives -1.
        for (int frames = 1; frames <= limit; ++frames) {
            game->step();
            if (!game->requestedScenes().empty()) return frames;
        }
        return -1;
    }

    std::unique_ptr<GameWorld> game;
    KLVLoadLevel* load;
};

TEST_F(LoadLevelTest, RequestsEndThePauseAndActAfterTheDelay) {
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to plain function pointers; each receives the
        // button of the world built for its case.
        void (*request)(KLVLoadLevel&);
        float delay;
        const char* scene;
    };
    const Case cases[] = {
        {"load", [](KLVLoadLevel& l) { l.LoadLevel(); }, 1, "StartMenu"},
        {"restart from the pause screen", [](KLVLoadLevel& l) { l.RestartLevel(); }, 1, "Level1"},
        {"load with no delay", [](KLVLoadLevel& l) { l.LoadLevel(); }, 0, "StartMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case is needed because requestedScenes() would otherwise still hold
        // the previous case's scene and end the frame count at once.
        build();
        load->loadDelay = c.delay;
        time().setTimeScale(0);  // paused
        std::size_t soundsBefore = plays().size();
        c.request(*load);
        EXPECT_FLOAT_EQ(time().timeScale(), 1);
        // This is an ASSERT because back() on the next line needs a non-empty list.
        ASSERT_EQ(plays().size(), soundsBefore + 1) << "the loading sound starts with the request";
        EXPECT_EQ(plays().back().start.sourceName, "SoundSource");
        const int frames = framesUntilLoad();
        // Adding 0.5 before the cut rounds to the nearest frame: with frames of 1/60 s, a delay of
        // 1 gives 60.5, cut to 60. No delay expects 1, the lowest count framesUntilLoad() can
        // return. A timeout of -1 fails in both cases, as the tolerance is one frame.
        const int expected = c.delay > 0 ? static_cast<int>(c.delay / game->frameTime() + 0.5f) : 1;
        EXPECT_NEAR(frames, expected, 1);
        EXPECT_EQ(game->requestedScenes(), std::vector<std::string>{c.scene});
    }
}

TEST_F(LoadLevelTest, LoadURLOpensThroughTheCheckedLauncherAndKeepsPlaying) {
    load->urlName = "https://example.org/kelvane";
    load->loadDelay = 0.5f;
    time().setTimeScale(0);
    load->LoadURL();
    EXPECT_FLOAT_EQ(time().timeScale(), 1);
    // 0.4 s is short of the 0.5 s delay and the next 0.2 s passes it, so the launch has to fall
    // between the two checks.
    game->stepSeconds(0.4);
    EXPECT_FALSE(logged(game->world(), "xdg-open"));
    game->stepSeconds(0.2);
    EXPECT_TRUE(logged(game->world(), "would start: xdg-open https://example.org/kelvane"));
    EXPECT_TRUE(game->requestedScenes().empty());
    EXPECT_FLOAT_EQ(time().timeScale(), 1);

    load->urlName = "file:///etc/passwd";
    load->LoadURL();
    game->stepSeconds(0.6);
    EXPECT_TRUE(logged(game->world(), "refused to open \"file:///etc/passwd\""));
    // The log still holds the https launch from above, so the search has to include "file:" and
    // not just the launcher's name.
    EXPECT_FALSE(logged(game->world(), "xdg-open file:"));
}

TEST_F(LoadLevelTest, QuitActsAtOnceWithoutSound) {
    std::size_t sounds = plays().size();
    load->Quit();
    // No frame is stepped between Quit() and this check, so the request cannot wait for loadDelay.
    EXPECT_TRUE(game->runtime().application().quitRequested());
    EXPECT_EQ(plays().size(), sounds);
}

TEST_F(LoadLevelTest, TheSoundObjectIsFoundByTagUnlessSet) {
    // build() never assigns soundSource, so the component itself must have found the object tagged
    // "Sound".
    EXPECT_EQ(load->soundSource.get(), game->world().findWithTag("Sound"));
    load->soundLoad = nullptr;
    load->loadDelay = 0;
    std::size_t sounds = plays().size();
    load->LoadLevel();
    EXPECT_EQ(framesUntilLoad(), 1) << "no sound still loads";
    EXPECT_EQ(plays().size(), sounds);
}

TEST(SelectButton, FocusesItsButtonOnEveryActivation) {
    GameWorld game;
    GameObject& events = game.object("EventSystem");
    auto& es = events.addComponent<EventSystem>();
    GameObject& screen = game.object("PauseCanvas");
    GameObject& resume = game.object("Resume", &screen.transform());
    resume.addComponent<Button>();
    GameObject& other = game.object("Other");
    screen.addComponent<KLVSelectButton>().selectedButton = &resume;
    GameObject& unset = game.object("NoButton");
    // This component has no button and starts along with the other, so the first check also shows
    // that it leaves the selection alone.
    unset.addComponent<KLVSelectButton>();
    game.start();
    EXPECT_EQ(es.selected(), &resume);
    for (int i = 0; i < 2; ++i) {
        // Focus is moved away first, otherwise the check would pass on the selection left from
        // before. Two rounds show that focusing is not a one-time action.
        es.setSelected(&other);
        screen.setActive(false);
        screen.setActive(true);
        EXPECT_EQ(es.selected(), &resume);
    }
    es.setSelected(&other);
    unset.setActive(false);
    unset.setActive(true);
    EXPECT_EQ(es.selected(), &other) << "no button set: nothing changes";
}

class AnimateUITest : public ::testing::Test {
protected:
    // An element whose intro slides it from x 0 to x 100 in `length` seconds.
    KLVAnimateUI& element(float length) {
        GameObject& o = game.object("Panel");
        intro = std::make_shared<AnimationClip>();
        intro->name = "Intro";
        intro->curve("", AnimatedProperty::LocalPositionX, {{0, 0}, {length, 100}});
        auto& player = o.addComponent<Animation>();
        // Automatic play is off so that any movement comes from KLVAnimateUI alone.
        player.setPlayAutomatically(false);
        player.setClip(intro);
        player.addClip(intro);
        auto& animate = o.addComponent<KLVAnimateUI>();
        animate.introAnimation = intro;
        return animate;
    }
    float x(const KLVAnimateUI& a) { return a.transform().localPosition().x; }

    GameWorld game;
    std::shared_ptr<AnimationClip> intro;
};

TEST_F(AnimateUITest, TakesTheSameRealTimePausedOrNotAndRestsOnTheLastPose) {
    KLVAnimateUI& animate = element(0.51f);
    game.start();
    int framesAt[2] = {0, 0};
    // Scale 0 is the paused run and scale 1 the normal one; their frame counts are compared after
    // the loop.
    const float scales[2] = {0, 1};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(scales[i]);
        game.world().time().setTimeScale(scales[i]);
        animate.gameObject().setActive(false);
        animate.gameObject().setActive(true);  // playOnEnabled starts it over
        EXPECT_TRUE(animate.isAnimating);
        // The limit of 600 frames ends the loop if the animation never finishes, as it would at
        // scale 0 if it ran on scaled time.
        while (animate.isAnimating && framesAt[i] < 600) {
            game.step();
            ++framesAt[i];
            // The flag is read again after the step because the finishing frame may already rest
            // at 100, which the check after the loop covers.
            if (animate.isAnimating) {
                EXPECT_LT(x(animate), 100.0f);
            }
        }
        EXPECT_FLOAT_EQ(x(animate), 100) << "the last pose, never beyond";
        game.step(10);
        EXPECT_FLOAT_EQ(x(animate), 100) << "later frames change nothing";
    }
    EXPECT_EQ(framesAt[0], framesAt[1]);
    // With frames of 1/60 s, 0.51 s is 30.6 frames, plus 1 is 31.6, so 31 to 33 frames pass.
    EXPECT_NEAR(framesAt[0], 0.51 / game.frameTime() + 1, 1.5);
}

TEST_F(AnimateUITest, StaysIdleWithoutAnIntroOrWhenNotPlayedOnActivation) {
    KLVAnimateUI& none = element(0.5f);
    // The clip is removed before start(), so the first activation already finds none.
    none.introAnimation = nullptr;
    game.start();
    game.step(5);
    EXPECT_FALSE(none.isAnimating);
    EXPECT_FLOAT_EQ(x(none), 0);

    none.introAnimation = intro;
    none.playOnEnabled = false;
    none.gameObject().setActive(false);
    none.gameObject().setActive(true);
    EXPECT_FALSE(none.isAnimating);
    // An explicit call works even with playOnEnabled off, and it sets the flag and the zero time
    // before any frame is stepped.
    none.PlayAnimation();
    EXPECT_TRUE(none.isAnimating);
    EXPECT_FLOAT_EQ(none.animationTime, 0);
}

}  // namespace
}  // namespace Kelvane
