#pragma once
// A menu button's request: load a scene, restart the active one, open a web
// page or quit. The first three set the time scale back to 1 (so a request
// made while paused can come due), play the loading sound and act after
// loadDelay seconds through the operations invoked by name
// "ExecuteLoadLevel", "ExecuteRestartLevel" and "ExecuteLoadURL". Quit acts at
// once. Web addresses go only through the application's checked launcher.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"

namespace Kelvane {

class KLVLoadLevel : public Engine::Component {
    KLV_COMPONENT(KLVLoadLevel, Engine::Component)
public:
    float loadDelay = 1;
    std::string urlName;
    std::string levelName;
    Engine::AssetRef<Engine::AudioClip> soundLoad;
    std::string soundSourceTag = "Sound";
    Engine::Ref<Engine::GameObject> soundSource;

    void onStart() override;

    void LoadLevel();
    void RestartLevel();
    void LoadURL();
    void Quit();

    static void describe(Engine::ClassBuilder<KLVLoadLevel>& c);

private:
    void ExecuteLoadLevel();
    void ExecuteLoadURL();
    void ExecuteRestartLevel();
    // Steps shared by the delayed requests: time scale 1, the loading sound,
    // then the named operation after loadDelay.
    void request(const char* operation);
};

}  // namespace Kelvane
