/*
 * Keeps two volumes shared by all controls in step with the audio system, the preferences and the
 * button labels. Creation reads the stored values, applies them and writes the label; a toggle
 * flips one value, then updates label, audio and store in turn. The music object, mixer and store
 * are looked up at each use, and a missing one skips its own step alone.
 */
#include "game/presentation/audio_control.h"

#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/text.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVAudioControl)

float KLVAudioControl::currentSoundVolume = 1;
float KLVAudioControl::currentMusicVolume = 1;

void KLVAudioControl::describe(ClassBuilder<KLVAudioControl>& c) {
    c.handler<&KLVAudioControl::ToggleMusic>("ToggleMusic");
    c.handler<&KLVAudioControl::ToggleSound>("ToggleSound");
}

// Resets the values in memory without applying or storing them, so the next control created still
// reads the preferences over them.
void KLVAudioControl::resetClassWideVolumes() {
    currentSoundVolume = 1;
    currentMusicVolume = 1;
}

AudioSource* KLVAudioControl::musicSource() const {
    GameObject* music = world().findWithTag(kMusicTag);
    return music ? music->getComponent<AudioSource>() : nullptr;
}

Text* KLVAudioControl::label() const {
    Transform* child = transform().find("Text");
    return child ? child->gameObject().getComponent<Text>() : nullptr;
}

void KLVAudioControl::applyMusic() const {
    if (AudioSource* music = musicSource()) music->setVolume(currentMusicVolume);
}

void KLVAudioControl::applySound() const {
    if (auto* mixer = world().service<AudioMixer>()) mixer->setMasterVolume(currentSoundVolume);
}

void KLVAudioControl::store(const char* key, float value) const {
    if (auto* prefs = world().service<PreferenceStore>()) prefs->setFloat(key, value);
}

void KLVAudioControl::onCreated() {
    // Set before applySound changes the master volume, which would otherwise scale the music too.
    if (AudioSource* music = musicSource()) music->setIgnoreMasterVolume(true);
    const PreferenceStore* prefs = world().service<PreferenceStore>();
    // The value in memory is passed as the fallback, so a run without a stored entry keeps what it
    // has.
    if (prefs) currentMusicVolume = prefs->getFloat(kMusicKey, currentMusicVolume);
    applyMusic();
    if (prefs) currentSoundVolume = prefs->getFloat(kSoundKey, currentSoundVolume);
    applySound();

    Text* text = label();
    if (!text) return;
    // The label's present text decides which switch it shows. The new texts still contain MUSIC or
    // SOUND, so they would be recognised again; a label with neither word is left alone.
    const std::string& shown = text->text();
    if (shown.find("MUSIC") != std::string::npos)
        text->setText(currentMusicVolume > 0 ? "MUSIC:ON" : "MUSIC:OFF");
    else if (shown.find("SOUND") != std::string::npos)
        text->setText(currentSoundVolume > 0 ? "SOUND:ON" : "SOUND:OFF");
}

void KLVAudioControl::ToggleMusic() {
    // Exactly 1 switches off and anything else switches on: 1 becomes 0, while 0 or a stored 0.4
    // becomes 1. A toggle therefore leaves either 0 or 1.
    const bool on = currentMusicVolume != 1;
    currentMusicVolume = on ? 1.0f : 0.0f;
    if (Text* text = label()) text->setText(on ? "MUSIC:ON" : "MUSIC:OFF");
    applyMusic();
    store(kMusicKey, currentMusicVolume);
}

void KLVAudioControl::ToggleSound() {
    // The same rule as for music, applied to the master volume.
    const bool on = currentSoundVolume != 1;
    currentSoundVolume = on ? 1.0f : 0.0f;
    if (Text* text = label()) text->setText(on ? "SOUND:ON" : "SOUND:OFF");
    applySound();
    store(kSoundKey, currentSoundVolume);
}

}  // namespace Kelvane
