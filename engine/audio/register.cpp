/*
 * Hooks the audio module into the engine's registries. The clip loader picks a reader by file
 * extension and hands back its clip, or null with the reader's reason copied into the caller's
 * error string.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/wav_reader.h"
#include "engine/scene/asset_registry.h"

namespace Kelvane::Engine {

void registerAudioClasses() { AudioSource::staticClass(); }

void registerAudioAssets(AssetRegistry& registry) {
    registry.registerLoader(AudioClip::kAssetType,
                            [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                                // WAV files keep their own careful reader;
                                // every other kind goes through libsndfile.
                                if (file.extension() == ".wav" || file.extension() == ".WAV") {
                                    WavResult wav = readWavFile(file);
                                    if (!wav.clip) error = wav.error;
                                    return wav.clip;
                                }
                                SoundFileResult sound = readSoundFile(file);
                                if (!sound.clip) error = sound.error;
                                return sound.clip;
                            });
}

}  // namespace Kelvane::Engine
