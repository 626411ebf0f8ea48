/*
 * Turns menu button presses into delayed scene loads, restarts and page openings, or an immediate
 * quit. LoadLevel, RestartLevel and LoadURL differ just in the operation name they give to
 * request, which handles the sound and the delay. The matching Execute method then does the work.
 */
#include "game/presentation/load_level.h"

#include "engine/audio/audio_source.h"
#include "engine/platform/application.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVLoadLevel)

void KLVLoadLevel::describe(ClassBuilder<KLVLoadLevel>& c) {
    c.field<&KLVLoadLevel::loadDelay>("loadDelay");
    c.field<&KLVLoadLevel::urlName>("urlName");
    c.field<&KLVLoadLevel::levelName>("levelName");
    c.field<&KLVLoadLevel::soundLoad>("soundLoad");
    c.field<&KLVLoadLevel::soundSourceTag>("soundSourceTag");
    c.field<&KLVLoadLevel::soundSource>("soundSource");
    c.handler<&KLVLoadLevel::LoadLevel>("LoadLevel");
    c.handler<&KLVLoadLevel::RestartLevel>("RestartLevel");
    c.handler<&KLVLoadLevel::LoadURL>("LoadURL");
    c.handler<&KLVLoadLevel::Quit>("Quit");
    // request passes these names to invoke as plain strings, so a name changed here must also
    // change where it is requested.
    c.handler<&KLVLoadLevel::ExecuteLoadLevel>("ExecuteLoadLevel");
    c.handler<&KLVLoadLevel::ExecuteLoadURL>("ExecuteLoadURL");
    c.handler<&KLVLoadLevel::ExecuteRestartLevel>("ExecuteRestartLevel");
}

void KLVLoadLevel::onStart() {
    // An authored source wins over the tag. If neither gives an object, requests still run,
    // without sound.
    if (soundSource) return;
    if (GameObject* tagged = world().findWithTag(soundSourceTag)) soundSource = tagged;
}

void KLVLoadLevel::request(const char* operation) {
    world().time().setTimeScale(1);
    if (soundSource && soundLoad) {
        if (auto* source = soundSource->getComponent<AudioSource>()) source->playOneShot(soundLoad);
    }
    // Reached whether or not a sound could be played, so a missing clip or source never holds up
    // the request.
    invoke(operation, loadDelay);
}

void KLVLoadLevel::LoadLevel() { request("ExecuteLoadLevel"); }
void KLVLoadLevel::RestartLevel() { request("ExecuteRestartLevel"); }
void KLVLoadLevel::LoadURL() { request("ExecuteLoadURL"); }

void KLVLoadLevel::Quit() {
    if (auto* app = world().service<Application>()) app->quit();
}

void KLVLoadLevel::ExecuteLoadLevel() { world().loadScene(levelName); }

// The scene name is read when the delay has run out, not when the button is pressed.
void KLVLoadLevel::ExecuteRestartLevel() { world().loadScene(world().activeSceneName()); }

void KLVLoadLevel::ExecuteLoadURL() {
    if (auto* app = world().service<Application>()) app->openURL(urlName);
}

}  // namespace Kelvane
