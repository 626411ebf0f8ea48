#pragma once
// Plays a clip before its object's first frame or whenever its button is
// clicked: through the audio source of the object tagged soundSourceTag (the
// scene's shared sound object) or, without one, through its own audio
// source. Each play draws a pitch from pitchRange and multiplies it by the
// time scale, so a sound played while paused (time scale 0) is silent.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"

namespace Kelvane::Engine {
class AudioSource;
}

namespace Kelvane {

class KLVPlaySound : public Engine::Component {
    KLV_COMPONENT(KLVPlaySound, Engine::Component)
public:
    Engine::AssetRef<Engine::AudioClip> sound;
    std::string soundSourceTag = "Sound";
    bool playOnStart = true;
    bool playOnClick = false;
    Engine::Vec2 pitchRange{0.9f, 1.1f};

    void onStart() override;

    void PlayCurrentSound();
    void PlaySound(const Engine::AssetRef<Engine::AudioClip>& clip);

    static void describe(Engine::ClassBuilder<KLVPlaySound>& c);

private:
    // "PlaySound" from an event list: the clip by its content path.
    void PlaySoundAt(std::string_view clipPath);
    Engine::AudioSource* taggedSource() const;
    void playOn(Engine::AudioSource& source, const Engine::AssetRef<Engine::AudioClip>& clip);
};

}  // namespace Kelvane
