// The hurt feedback: the camera's jolt, the hurt picture flashed at a random
// place of the interface, and the sounds at the time scale's pitch.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/player/hurt_feedback.h"
#include "game/presentation/camera_shake.h"
#include "tests/game/fixture/level_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;

// A blow or hit starts with a random offset: hurtJolt and hitJolt turn it into camera angles, the
// controller hands these to the camera shake, and the shake wears them off frame by frame. A blow
// also places the overlay at that offset, so its test reads the position back and works out the
// expected jolt from it. A hit shows no picture, so there only bounds and proportions can be
// checked. For the offset (-300, 199) a blow gives -30 and 19.9 with a third angle of 0.3 * -30 =
// -9; a hit takes 0.3 of the first two and keeps the -9.
TEST(HurtJolt, TurnsTheCameraByATenthOfTheOffsetAndAHitByThreeTenthsOfThat) {
    struct Case {
        int x, y;
        Vec3 hurt, hit;
    };
    for (const Case c : {Case{-300, 199, {-30, 19.9f, -9}, {-9, 5.97f, -9}},
                         Case{299, -200, {29.9f, -20, 8.97f}, {8.97f, -6, 8.97f}}}) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(hurtJolt(c.x, c.y)[i], c.hurt[i], 1e-4f) << c.x << "," << c.y;
            EXPECT_NEAR(hitJolt(c.x, c.y)[i], c.hit[i], 1e-4f) << c.x << "," << c.y;
        }
    }
}

class HurtFeedback : public ::testing::Test, protected Testing::LevelRig {
protected:
    // Everything the feedback acts on is in place before the start: the tagged camera and sound
    // objects, the overlay with its animation, and two different clips that tell the sounds apart.
    // The one step afterwards lets set-up finish, so tests begin with a hidden overlay.
    HurtFeedback() {
        player->soundHurt = AudioClip::tone(300, 0.2);
        player->soundHit = AudioClip::tone(500, 0.2);
        GameObject& eye = game.object("Camera");
        eye.setTag("MainCamera");
        eye.addComponent<Camera>();
        shake = &eye.addComponent<KLVCameraShake>();
        GameObject& sound = game.object("Sound");
        sound.setTag("Sound");
        sound.addComponent<AudioSource>();
        Transform& canvas = addGameCanvas();
        overlay = &game.uiPath(canvas, "HurtEffect");
        overlay->gameObject().addComponent<Image>().setSprite(Sprite::create(4, 4));
        fade = &game.animation(overlay->gameObject(), {"Fade"});
        game.start();
        game.step();
    }
    // Later matches replace earlier ones, so this returns the latest play of the clip, or null if
    // it was not played. The record belongs to the backend's list, so use it before clearPlays().
    const HeadlessAudioBackend::PlayRecord* lastPlay(const AssetRef<AudioClip>& clip) {
        const HeadlessAudioBackend::PlayRecord* found = nullptr;
        for (const auto& play : game.runtime().audioBackend().plays())
            if (play.start.clip == clip) found = &play;
        return found;
    }

    KLVCameraShake* shake = nullptr;
    Transform* overlay = nullptr;
    Animation* fade = nullptr;
};

TEST_F(HurtFeedback, ABlowShowsThePictureWhereTheJoltPointsAndPlaysTheHurtSoundAtTheTimeScale) {
    ASSERT_FALSE(overlay->gameObject().activeSelf()) << "the set-up hides the overlay";
    auto picture = Sprite::create(8, 8);
    for (const float timeScale : {1.0f, 0.5f}) {
        game.world().time().setTimeScale(timeScale);
        for (const bool withPicture : {true, false}) {
            // The round without a picture comes second and has to clear the sprite the first one
            // set, since both use the same overlay.
            controller->HurtEffect(withPicture ? picture : AssetRef<Sprite>{});
            // The place is random, so it is read back and checked against half-open ranges: whole
            // numbers from -300 to 299 and from -200 to 199. The same two numbers then give the
            // expected jolt.
            const Vec2 at = overlay->gameObject().getComponent<RectTransform>()->anchoredPosition();
            EXPECT_TRUE(overlay->gameObject().activeSelf());
            EXPECT_GE(at.x, -300);
            EXPECT_LT(at.x, 300);
            EXPECT_GE(at.y, -200);
            EXPECT_LT(at.y, 200);
            const Vec3 expected = hurtJolt(static_cast<int>(at.x), static_cast<int>(at.y));
            for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(shake->cameraTurn[i], expected[i]);
            EXPECT_EQ(overlay->gameObject().getComponent<Image>()->sprite().get(),
                      withPicture ? picture.get() : nullptr);
            EXPECT_TRUE(fade->isPlaying("Fade"));
            const auto* play = lastPlay(player->soundHurt);
            ASSERT_NE(play, nullptr);
            // The sound slows down with the game: at a time scale of 0.5 it plays at half pitch.
            EXPECT_FLOAT_EQ(play->start.pitch, timeScale);
            // Each round plays the same clip, so without this a silent round would pass on the
            // record of the one before.
            game.runtime().audioBackend().clearPlays();
        }
    }
}

TEST_F(HurtFeedback, AHitJoltsMildlyAndPlaysTheHitSoundAndWithoutAPlayerOnlyTheJoltRemains) {
    controller->HitPlayer();
    // The first and third angles are both 0.03 of the offset's x, so they are equal whatever was
    // drawn. The bounds follow from the ranges: 0.03 * 300 = 9 and 0.03 * 200 = 6.
    EXPECT_FLOAT_EQ(shake->cameraTurn.x, shake->cameraTurn.z);
    EXPECT_LE(std::abs(shake->cameraTurn.x), 9);
    EXPECT_LE(std::abs(shake->cameraTurn.y), 6);
    EXPECT_NE(lastPlay(player->soundHit), nullptr);
    EXPECT_FALSE(overlay->gameObject().activeSelf()) << "a hit shows no picture";

    game.runtime().audioBackend().clearPlays();
    controller->playerObject = nullptr;
    // Clears the turn left by the hit above, so that a turn found afterwards comes from this call.
    shake->cameraTurn = {0, 0, 0};
    controller->HurtEffect({});
    EXPECT_GT(glm::length(shake->cameraTurn), 0);
    EXPECT_FALSE(overlay->gameObject().activeSelf());
    EXPECT_TRUE(game.runtime().audioBackend().plays().empty());
}

TEST(CameraShake, ATurnShrinksToFiveSixthsEachFrameAt60FramesPerSecondThenTheCameraIsSetExactlyLevel) {
    GameWorld game;
    GameObject& eye = game.object("Camera");
    eye.setTag("MainCamera");
    eye.addComponent<Camera>();
    KLVCameraShake& shake = eye.addComponent<KLVCameraShake>();
    game.start();
    game.step();
    shake.cameraTurn = {20, -10, 6};
    Vec3 expected = shake.cameraTurn;
    for (int frame = 0; frame < 5; ++frame) {
        game.step();
        // A turn of 20 becomes 16.67 after one frame and 13.89 after two. The camera's rotation is
        // compared with the value already shrunk, so the shake has to shrink the turn first and
        // apply it in the same frame.
        expected *= 5.0f / 6.0f;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(shake.cameraTurn[i], expected[i], 1e-4f);
        EXPECT_NEAR(Math::angle(eye.transform().localRotation(), Math::fromEuler(expected)), 0, 1e-2f);
    }
    // Shrinking by a factor only brings the turn closer to zero. Once its squared length is below
    // 1e-10, the next frame has to set the level rotation itself, which is why the comparison
    // below allows no tolerance.
    ASSERT_TRUE(game.stepUntil([&] { return glm::dot(shake.cameraTurn, shake.cameraTurn) < 1e-10f; }, 1000));
    game.step();
    EXPECT_EQ(eye.transform().localRotation(), Quat(1, 0, 0, 0));

    game.world().time().setTimeScale(0);  // paused: a turn stays where it is
    // Three frames at time scale 0 must not shrink the turn at all.
    shake.cameraTurn = {3, 0, 0};
    game.step(3);
    EXPECT_EQ(shake.cameraTurn, Vec3(3, 0, 0));
}

}  // namespace
}  // namespace Kelvane
