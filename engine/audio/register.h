#pragma once
// Registration of the audio module: its component classes (AudioSource) with
// the class registry, and the loader of audio clips (WAV, Ogg Vorbis, FLAC)
// with an asset registry.

namespace Kelvane::Engine {

class AssetRegistry;

void registerAudioClasses();
void registerAudioAssets(AssetRegistry& registry);

}  // namespace Kelvane::Engine
