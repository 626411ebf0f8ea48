/*
 * Adds two scene checks to the engine and then calls staticClass() on the game's component classes
 * one after another. The two parts behave differently when registerGameClasses() runs again: the
 * checks sit behind a function-local static and are added only the first time, while the
 * staticClass() calls are made on every run. Nothing is returned, so a caller learns nothing about
 * the outcome.
 */
#include "game/flow/register_game_classes.h"

#include "engine/scene/scene_check.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint.h"
#include "game/flow/waypoint_arrow.h"
#include "game/player/player.h"
#include "game/player/weapon.h"
#include "game/presentation/animate_ui.h"
#include "game/presentation/audio_control.h"
#include "game/presentation/bullet_hole.h"
#include "game/presentation/camera_shake.h"
#include "game/presentation/global_music.h"
#include "game/presentation/load_level.h"
#include "game/presentation/look_at.h"
#include "game/presentation/play_sound.h"
#include "game/presentation/remove_after_time.h"
#include "game/presentation/select_button.h"
#include "game/presentation/slow_motion.h"
#include "game/targets/area_of_effect.h"
#include "game/targets/attack_type.h"
#include "game/targets/destroyable.h"
#include "game/targets/enemy.h"
#include "game/targets/enemy_checks.h"
#include "game/targets/enemy_path.h"
#include "game/targets/flier.h"
#include "game/targets/fuse.h"
#include "game/targets/hittable.h"
#include "game/targets/pickup.h"
#include "game/player/player_checks.h"
#include "game/targets/projectile.h"
#include "game/targets/throw.h"

namespace Kelvane {

void registerGameClasses() {
    // Once per program, however often the classes are registered.
    static const bool checksAdded = [] {
        // The lambda is the initialiser of a static local, which C++ runs once, even if two
        // threads arrive here together. Its return value only gives the static something to hold.
        // Moved out of the lambda, these calls would add both checks again on each registration.
        Engine::addSceneCheck(checkWavesAndEnemies);
        Engine::addSceneCheck(checkPlayers);
        return true;
    }();
    (void)checksAdded;
    // The results are dropped; the calls are made for their effect alone. A new component class
    // needs its header above and a line here.
    KLVGameController::staticClass();
    KLVWaypoint::staticClass();
    KLVWaypointArrow::staticClass();
    KLVPlayer::staticClass();
    KLVWeapon::staticClass();
    KLVHittable::staticClass();
    KLVDestroyable::staticClass();
    KLVEnemy::staticClass();
    KLVAttackType::staticClass();
    KLVEnemyPath::staticClass();
    KLVFlier::staticClass();
    KLVPickup::staticClass();
    KLVProjectile::staticClass();
    KLVThrow::staticClass();
    KLVAreaOfEffect::staticClass();
    KLVFuse::staticClass();
    KLVAudioControl::staticClass();
    KLVGlobalMusic::staticClass();
    KLVPlaySound::staticClass();
    KLVLoadLevel::staticClass();
    KLVSelectButton::staticClass();
    KLVAnimateUI::staticClass();
    KLVCameraShake::staticClass();
    KLVSlowMotion::staticClass();
    KLVBulletHole::staticClass();
    KLVLookAt::staticClass();
    KLVRemoveAfterTime::staticClass();
}

}  // namespace Kelvane
