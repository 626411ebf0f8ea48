/*
 * Gathers several triggers into one playing path. Start and click go through PlayCurrentSound with
 * the stored clip, while the event handler loads a clip by path; both end in PlaySound, which
 * picks the audio source and leaves the pitch and the start of the clip to playOn.
 */
#include "game/presentation/play_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/asset_registry.h"
#include "engine/ui/button.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVPlaySound)

void KLVPlaySound::describe(ClassBuilder<KLVPlaySound>& c) {
    c.field<&KLVPlaySound::sound>("sound");
    c.field<&KLVPlaySound::soundSourceTag>("soundSourceTag");
    c.field<&KLVPlaySound::playOnStart>("playOnStart");
    c.field<&KLVPlaySound::playOnClick>("playOnClick");
    c.field<&KLVPlaySound::pitchRange>("pitchRange");
    c.handler<&KLVPlaySound::PlayCurrentSound>("PlayCurrentSound");
    // The event name "PlaySound" is bound to PlaySoundAt, because an event brings a path and not a
    // clip reference.
    c.handler<&KLVPlaySound::PlaySoundAt>("PlaySound");
}

void KLVPlaySound::onStart() {
    if (playOnStart) PlayCurrentSound();
    if (!playOnClick) return;
    if (auto* button = gameObject().getComponent<Button>()) {
        // The listener captures a Ref instead of this, so a click that comes after the component
        // is gone finds null and does nothing.
        Ref<KLVPlaySound> self(this);
        button->addListener([self] {
            if (KLVPlaySound* s = self.get()) s->PlayCurrentSound();
        });
    }
}

void KLVPlaySound::PlayCurrentSound() { PlaySound(sound); }

AudioSource* KLVPlaySound::taggedSource() const {
    GameObject* tagged = world().findWithTag(soundSourceTag);
    return tagged ? tagged->getComponent<AudioSource>() : nullptr;
}

void KLVPlaySound::playOn(AudioSource& source, const AssetRef<AudioClip>& clip) {
    // With the default range and a time scale of 0.5, the pitch lands between 0.45 and 0.55.
    source.setPitch(world().random().range(pitchRange.x, pitchRange.y) * world().time().timeScale());
    source.playOneShot(clip);
}

void KLVPlaySound::PlaySound(const AssetRef<AudioClip>& clip) {
    if (!soundSourceTag.empty() && clip) {
        // The scene is expected to give the tagged object an audio source;
        // without one the play falls to the object's own.
        if (AudioSource* shared = taggedSource()) {
            playOn(*shared, clip);
            return;
        }
    }
    if (auto* own = gameObject().getComponent<AudioSource>()) playOn(*own, clip);
}

void KLVPlaySound::PlaySoundAt(std::string_view clipPath) {
    AssetRef<AudioClip> clip;
    if (auto* assets = world().service<AssetRegistry>()) {
        std::string error;
        clip = assets->load<AudioClip>(clipPath, error);
        if (!clip) world().log().warning("KLVPlaySound on \"" + gameObject().path() + "\": " + error);
    }
    PlaySound(clip);
}

}  // namespace Kelvane
