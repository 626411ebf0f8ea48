#include "engine/audio/register.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/wav_reader.h"
#include "engine/scene/asset_registry.h"

namespace Kelvane::Engine {

void registerAudioClasses() { AudioSource::staticClass(); }

void registerAudioAssets(AssetRegistry& registry) {
    registry.registerLoader(AudioClip::kAssetType,
                            [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                                WavResult wav = readWavFile(file);
                                if (!wav.clip) error = wav.error;
                                return wav.clip;
                            });
}

}  // namespace Kelvane::Engine
