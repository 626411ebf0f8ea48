// The feedback when a player is hurt or hit: the camera's jolt, the hurt
// picture flashed at a random place of the interface, and the sounds.
#include "game/player/hurt_feedback.h"

#include "engine/animation/animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/flow/game_controller.h"
#include "game/player/player.h"
#include "game/presentation/camera_shake.h"

namespace Kelvane {

using namespace Engine;

namespace {

constexpr std::string_view kOverlay = "HurtEffect";

// The screen offset both the jolt and the overlay use.
struct Offset {
    int x, y;
};

// x is drawn before y, and the overlay's turn after both. Reordering the draws changes what a
// given random sequence produces.
Offset drawOffset(Random& random) {
    const int x = random.range(-300, 300);
    const int y = random.range(-200, 200);
    return {x, y};
}

// Without a main camera, or a KLVCameraShake on it, nothing happens. The turn is assigned, not
// added, so a second jolt replaces one still set.
void jolt(const World& world, Vec3 turn) {
    Camera* camera = Camera::main(world);
    if (!camera) return;
    if (auto* shake = camera->gameObject().getComponent<KLVCameraShake>()) shake->cameraTurn = turn;
}

// One-shot sounds follow the time scale, so slow motion lowers them too.
void playAtTimeScale(AudioSource* source, const AssetRef<AudioClip>& clip, float timeScale) {
    if (!source || !clip) return;
    source->setPitch(timeScale);
    source->playOneShot(clip);
}

}  // namespace

// The third component follows x at 30 percent, tying the roll to the sideways offset. For x 200
// and y -100 the result is (20, -10, 6).
Vec3 hurtJolt(int x, int y) {
    const auto fx = static_cast<float>(x);
    return Vec3{fx, static_cast<float>(y), 0.3f * fx} * 0.1f;
}

// Weaker than hurtJolt() in the first two components, equal in the third: x 200 and y -100 give
// (6, -3, 6).
Vec3 hitJolt(int x, int y) {
    const auto fx = static_cast<float>(x);
    return Vec3{0.3f * fx, 0.3f * static_cast<float>(y), 0.3f * fx} * 0.1f;
}

// One offset feeds both the jolt and the picture, so they agree in direction and size. The jolt
// comes before the player test and therefore happens even without a first player; the picture and
// the sound need one.
void KLVGameController::HurtEffect(const AssetRef<Sprite>& hurtEffect) {
    const Offset at = drawOffset(world().random());
    jolt(world(), hurtJolt(at.x, at.y));
    if (!playerObject) return;
    // A missing canvas or overlay skips only the picture; the sound still plays.
    if (Transform* overlay = gameCanvas ? gameCanvas->find(kOverlay) : nullptr)
        showHurtOverlay(*overlay, at.x, at.y, hurtEffect);
    playAtTimeScale(soundSource.get(), playerObject->soundHurt, world().time().timeScale());
}

void KLVGameController::showHurtOverlay(Transform& overlay, int x, int y, const AssetRef<Sprite>& picture) {
    GameObject& object = overlay.gameObject();
    // Activated before the animation is started further down, and left active by this function.
    object.setActive(true);
    const int turn = world().random().range(0, 360);
    overlay.setRotation(Math::angleAxis(static_cast<float>(turn), Math::kForward));
    if (auto* rect = object.getComponent<RectTransform>())
        rect->setAnchoredPosition({static_cast<float>(x), static_cast<float>(y)});
    if (auto* image = object.getComponent<Image>()) image->setSprite(picture);
    if (auto* fade = object.getComponent<Animation>()) {
        // A clip still running from an earlier hurt is stopped first, so that each hurt plays its
        // own flash.
        fade->stop();
        fade->play();
    }
}

// Uses the same offset range as HurtEffect(), but shows no picture and plays soundHit instead of
// soundHurt.
void KLVGameController::HitPlayer() {
    const Offset at = drawOffset(world().random());
    jolt(world(), hitJolt(at.x, at.y));
    if (!playerObject) return;
    playAtTimeScale(soundSource.get(), playerObject->soundHit, world().time().timeScale());
}

}  // namespace Kelvane
