#pragma once
// The music and sound switches of the menus. Both volumes are class-wide and
// kept for the whole run, across scene loads: the music volume is the volume
// of the music object's audio source (which ignores the master volume), the
// sound volume is the master volume. Each is read from the preferences store
// whenever a control is created and written back at once by its toggle. A
// control on a menu button with a child "Text" shows its switch there.
#include "engine/core/core.h"

namespace Kelvane::Engine {
class AudioSource;
class Text;
}  // namespace Kelvane::Engine

namespace Kelvane {

class KLVAudioControl : public Engine::Component {
    KLV_COMPONENT(KLVAudioControl, Engine::Component)
public:
    static constexpr const char* kMusicKey = "MusicVolume";
    static constexpr const char* kSoundKey = "SoundVolume";
    static constexpr const char* kMusicTag = "Music";

    void onCreated() override;

    void ToggleMusic();
    void ToggleSound();

    static float musicVolume() { return currentMusicVolume; }
    static float soundVolume() { return currentSoundVolume; }
    // Back to the values of a fresh start (both on); for a new run in the
    // same process, as tests make.
    static void resetClassWideVolumes();

    static void describe(Engine::ClassBuilder<KLVAudioControl>& c);

private:
    Engine::AudioSource* musicSource() const;
    Engine::Text* label() const;
    void applyMusic() const;
    void applySound() const;
    void store(const char* key, float value) const;

    static float currentSoundVolume;
    static float currentMusicVolume;
};

}  // namespace Kelvane
