#pragma once
// The JSON report of a run: the scene, frames and time; the controller's and
// every player's state (with its item slots and whether it hides); every
// pickup of the scene, by kind, and whether it was collected; every
// projectile in flight; every enemy of the scene with its
// state; the text of every active UI text by object path; every sound
// played (sound_list.h); and every log line.
#include <cstdint>
#include <functional>
#include <string_view>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace Kelvane {
class KLVEnemy;
class KLVGameController;
class KLVPickup;
class KLVPlayer;
}  // namespace Kelvane

namespace Kelvane::App {

struct RunSummary {
    unsigned long long frames = 0;
    std::uint64_t seed = 1;
    bool ended = false;  // the level ended and its end screen is shown
};

nlohmann::json buildReport(const Engine::World& world, const RunSummary& summary);

// Walks every scene object in tree order.
void forEachObject(const Engine::World& world, const std::function<void(Engine::GameObject&)>& visit);

// The level's controller (the first active one) and its players: the
// controller's own first, then any other in the scene.
KLVGameController* findController(const Engine::World& world);
std::vector<KLVPlayer*> findPlayers(const Engine::World& world);
nlohmann::json controllerJson(const KLVGameController& controller);
nlohmann::json playerJson(const KLVPlayer& player);
// A pickup: its object path, its kind ("weapon", "throwable", "health" or
// "bonus") and whether it was collected.
std::string_view pickupKind(const KLVPickup& pickup);
nlohmann::json pickupJson(const KLVPickup& pickup);
// The player's item slots in order: a pickup, or null for an empty slot.
nlohmann::json itemSlotsJson(const KLVPlayer& player);
// Every pickup in the scene, inactive ones too.
nlohmann::json pickupsJson(const Engine::World& world);
// An enemy: its object path, whether its object is active, isDead, health
// and currentAttack.
nlohmann::json enemyJson(const KLVEnemy& enemy);
// Every enemy in the scene, inactive ones too (waiting, dead or removed).
nlohmann::json enemiesJson(const Engine::World& world);
// Every projectile in flight: its object path, position and shooter (null
// for an enemy's).
nlohmann::json projectilesJson(const Engine::World& world);
// Active UI texts: object path → text.
nlohmann::json activeTexts(const Engine::World& world);

}  // namespace Kelvane::App
