/*
 * Steps an animation by hand from the real clock instead of leaving it to scaled game time.
 * PlayAnimation zeroes the element's clock and raises isAnimating; onUpdate then poses and
 * advances until the end and lowers the flag. The posed clip is named by introAnimation, while the
 * length comes from the player's default clip.
 */
#include "game/presentation/animate_ui.h"

#include "engine/animation/animation.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVAnimateUI)

void KLVAnimateUI::describe(ClassBuilder<KLVAnimateUI>& c) {
    c.field<&KLVAnimateUI::previousTime>("previousTime");
    c.field<&KLVAnimateUI::deltaTime>("deltaTime");
    c.field<&KLVAnimateUI::introAnimation>("introAnimation");
    c.field<&KLVAnimateUI::animationObject>("animationObject");
    c.field<&KLVAnimateUI::animationTime>("animationTime");
    c.field<&KLVAnimateUI::isAnimating>("isAnimating");
    c.field<&KLVAnimateUI::playOnEnabled>("playOnEnabled");
    c.handler<&KLVAnimateUI::PlayAnimation>("PlayAnimation");
}

float KLVAnimateUI::realTime() const { return static_cast<float>(world().time().realtimeSinceStartup()); }

void KLVAnimateUI::onCreated() {
    previousTime = realTime();
    // Looked up once and kept, replacing whatever reference the field held before.
    animationObject = gameObject().getComponent<Animation>();
}

void KLVAnimateUI::onActivated() {
    if (playOnEnabled) PlayAnimation();
}

void KLVAnimateUI::PlayAnimation() {
    // pose reads the clip's name without a check, so both PlayAnimation and onUpdate stop here
    // when there is no clip.
    if (!introAnimation) return;
    animationTime = 0;
    // Without this the first step would also count the real time that passed since the clock was
    // last read.
    previousTime = realTime();
    isAnimating = true;
    if (animationObject) animationObject->play();
}

void KLVAnimateUI::pose(float seconds) {
    if (!animationObject) return;
    animationObject->setTime(introAnimation->name, seconds);
    animationObject->sample();
}

float KLVAnimateUI::defaultClipLength() const {
    if (!animationObject || !animationObject->clip()) return 0;
    return animationObject->clip()->length();
}

void KLVAnimateUI::onUpdate() {
    if (!introAnimation || !isAnimating) return;
    const float now = realTime();
    deltaTime = now - previousTime;
    previousTime = now;
    // Posing comes before advancing, so a run starts at time 0. With a 0.5 s clip and 0.2 s frames
    // the poses are 0, 0.2 and 0.4; the clock then reaches 0.6, and the pose at 0.5 replaces the
    // one at 0.4.
    pose(animationTime);
    animationTime += deltaTime;
    const float length = defaultClipLength();
    // With no player or default clip the length is 0, so the run ends on its first update.
    if (animationTime >= length) {
        pose(length);
        isAnimating = false;
    }
}

}  // namespace Kelvane
