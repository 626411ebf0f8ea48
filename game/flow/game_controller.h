#pragma once
// The one controller of a level: it holds the players, the route and the
// interface canvases, prepares the level before the first frame and runs the
// frame loop that turns the players' input into play. Operations that work
// on a player (aiming, shooting) are the controller's too; they live beside
// the player code.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/types/rank.h"

namespace Kelvane::Engine {
class Animation;
class AnimationClip;
class AudioSource;
class Sprite;
}  // namespace Kelvane::Engine

namespace Kelvane {

class KLVEnemy;
class KLVPlayer;
class KLVWaypoint;
class KLVWaypointArrow;

class KLVGameController : public Engine::Component {
    KLV_COMPONENT(KLVGameController, Engine::Component)
public:
    Engine::Ref<KLVPlayer> playerObject;
    Engine::Ref<Engine::Animation> playerAnimation;
    Engine::Ref<KLVPlayer> player2Object;
    bool playerMoving = false;
    Engine::Ref<KLVWaypoint> currentWaypoint;
    Engine::Ref<KLVWaypointArrow> waypointArrow;  // template
    int enemiesLeft = 0;
    float startDelay = 1;
    bool isMobile = false;
    Engine::Ref<Engine::Transform> gameCanvas;
    Engine::Ref<Engine::Transform> pauseCanvas;
    Engine::Ref<Engine::Transform> gameOverCanvas;
    Engine::Ref<Engine::Transform> victoryCanvas;
    bool isGameOver = false;
    std::string mainMenuLevelName = "StartMenu";
    std::string pauseButton = "Cancel";
    bool isPaused = false;
    std::string soundSourceTag = "Sound";
    Engine::Ref<Engine::AudioSource> soundSource;
    std::string confirmButton = "Submit";
    int index = 0;
    float accuracyBonus = 10000;
    float healthBonus = 5000;
    float completionBonus = 10000;
    std::vector<Types::Rank> gameEndRanks;

    // Lifecycle: set-up (game_controller.cpp) and the frame loop (frame_loop.cpp).
    void onCreated() override;
    void onStart() override;
    void onUpdate() override;
    void onSettingChanged() override;

    void Pause(bool showMenu);
    void Unpause();

    // Route (route.cpp).
    void WaypointReached();
    Engine::Routine MoveToWaypoint(Engine::Ref<KLVWaypoint> targetWaypoint);
    // Starts the timed routine MoveToWaypoint; the answer to "MoveToWaypoint".
    void startMoveToWaypoint(KLVWaypoint* targetWaypoint);

    // Enemy waves (enemy_waves.cpp).
    Engine::Routine SpawnEnemy(Engine::Ref<KLVEnemy> spawnedEnemy, float activateDelay);
    Engine::Routine DespawnEnemy(Engine::Ref<Engine::GameObject> deactivatedObject, float deactivateDelay);
    // Whether the wave-end test has fired for the wave of the waypoint
    // reached last.
    bool waveEnded() const { return waveEnded_; }

    // Hurt feedback (game/player/hurt_feedback.cpp): a blow that reached
    // player 1, with the attack's picture (may be none), and a hit that
    // cost no health.
    void HurtEffect(const Engine::AssetRef<Engine::Sprite>& hurtEffect);
    void HitPlayer();

    // Level end (game/presentation/level_end.cpp).
    void FinalScore(Engine::Transform* scoreCanvas);
    // Starts the timed routine GameOver with the delay; the answer to "GameOver".
    void startGameOver(float delay);
    void startVictory(float delay);

    // Aiming and shooting (game/player/aiming.cpp, game/player/shooting.cpp).
    void Aiming(KLVPlayer* player);
    void Shoot(KLVPlayer* player);
    // The pick-up ray (game/player/pick_up_item.cpp).
    void PickUpItem(KLVPlayer* player);

    // Cover (game/player/cover.cpp): timed routines, always started by the
    // names "StartHiding" and "StopHiding" so that each stops the other.
    Engine::Routine StartHiding();
    Engine::Routine StopHiding();

    static void describe(Engine::ClassBuilder<KLVGameController>& c);

private:
    void Restart();

    // Set-up steps, in order.
    void placeCrosshairs();
    void bindGameCanvas();
    void findSoundSource();
    void placePlayerOnRoute();

    // Frame-loop steps, in order (frame_loop.cpp). The steps of aiming, the
    // fire-rate counters, the trigger test with reload and the next weapon
    // are defined beside the weapon code; items, cover and the wave-end test
    // join at their places in onUpdate.
    bool countDownStartDelay();
    void serveLevelEnd();
    void lookAtEnemies();
    void aimPlayers();
    void freeLook();
    void countFireRates();
    bool pointerOverInterface() const;
    void serveTriggers();
    void serveCover();
    void useItems();
    void nextItems();
    void switchWeapons();
    void testWaveEnd();
    void servePauseButton();
    Engine::Transform& viewOf(KLVPlayer& player) const;
    bool playerOneHiding() const;

    // Movement along the route (route.cpp).
    void offerBranches(KLVWaypoint& waypoint);
    void removeBranchArrows();
    void stepTowards(KLVWaypoint& leaving, KLVWaypoint& target);
    bool movementGoesOn(const KLVWaypoint& leaving, const KLVWaypoint& target) const;
    void playOnPlayer(const Engine::AssetRef<Engine::AnimationClip>& clip);
    void stopPlayerAnimation();

    // Cover (game/player/cover.cpp).
    void offerCover(KLVWaypoint& waypoint);
    void startHidingRoutine();
    void stopHidingRoutine();
    // One step of a glide toward the goal; false once the glide is over.
    bool glideStep(const Engine::Transform& goal, float& timeout);
    static bool coverUp(const KLVWaypoint& waypoint);
    Engine::Transform* hideButton() const;
    void setHideButtonActive(bool active);
    void setHideButtonScale(Engine::Vec3 scale);
    void clearHideListeners();
    void addHideListener(bool startsHiding);

    // Enemy waves (enemy_waves.cpp).
    void startWave(KLVWaypoint& waypoint);
    void leaveAfterWave(KLVWaypoint& waypoint);
    void reviveEnemy(KLVEnemy& enemy);

    // Hurt feedback (hurt_feedback.cpp).
    void showHurtOverlay(Engine::Transform& overlay, int x, int y, const Engine::AssetRef<Engine::Sprite>& picture);

    // Level end (level_end.cpp).
    Engine::Routine GameOver(float delay);
    Engine::Routine Victory(float delay);
    // The first end to start wins; false when the level has already ended.
    bool beginLevelEnd();

    // The arrows of the branch on offer, removed together once one is taken.
    std::vector<Engine::Ref<KLVWaypointArrow>> branchArrows_;
    // The current wave's end has been served: the test fires once per wave.
    bool waveEnded_ = false;
};

}  // namespace Kelvane
