// What the scene check reports about waves and enemies, by file, line,
// object and field, and that a well-made enemy passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/scene/scene_files.h"
#include "tests/game/fixture/game_world.h"

namespace Kelvane {
namespace {

using namespace Engine;

constexpr const char* kScene = R"({"objects": [
  {"name": "Route", "children": [
    {"name": "Wave", "components": [{"class": "KLVWaypoint", "fields": {
      "nextWaypoint": [], "enemies": [{"enemy": "Enemies/Good", "spawnDelay": 1}, {"spawnDelay": 2}]}}]}]},
  {"name": "Enemies", "children": [
    {"name": "Good", "components": [
      {"class": "KLVEnemy", "fields": {"attackTypes": ["Enemies/Good/Claw", "Enemies/Good/Hurl"],
                                       "muzzles": ["Enemies/Good/Hand"]}},
      {"class": "Animator", "fields": {"states": [{"name": "Attack", "clip": "models/walker.glb#Attack"},
                                                  {"name": "Throw", "clip": "models/brute.glb#Attack"}]}}],
     "children": [
      {"name": "Hand"},
      {"name": "Claw", "components": [{"class": "KLVAttackType"}]},
      {"name": "Hurl", "components": [{"class": "KLVAttackType", "fields": {
        "attackAnimation": "Throw", "projectile": {"template": "Fireball"}}}]}]},
    {"name": "NoAttacks", "components": [{"class": "KLVEnemy"}]},
    {"name": "NoMuzzles", "components": [
      {"class": "KLVEnemy", "fields": {"attackTypes": ["Enemies/NoMuzzles/Hurl"]}}],
     "children": [
      {"name": "Look", "components": [{"class": "Animator", "fields": {"states": [
        {"name": "Idle", "clip": "models/walker.glb#Idle"}]}}]},
      {"name": "Hurl", "components": [{"class": "KLVAttackType", "fields": {
        "attackAnimation": "Throw", "projectile": {"template": "Fireball"}}}]}]},
    {"name": "NoAnimator", "components": [
      {"class": "KLVEnemy", "fields": {"attackTypes": ["Enemies/NoAnimator/Claw"]}}],
     "children": [{"name": "Claw", "components": [{"class": "KLVAttackType"}]}]}]}
]})";

TEST(EnemyChecks, ReportEachFaultyWaveEntryAttackListMuzzleAndAnimatorStateByObjectAndField) {
    Testing::GameWorld game;
    const SceneErrors errors = game.runtime().sceneFiles().checkText(kScene, "waves.json");
    // A set of object, line and field, so the order in which the check reports its findings does
    // not matter.
    std::set<std::tuple<std::string, int, std::string>> where;
    for (const SceneError& e : errors) {
        EXPECT_EQ(e.file, "waves.json");
        where.emplace(e.object, e.line, e.field);
    }
    // The line of the object's entry: where its name stands in the text.
    auto line = [](std::string_view name) {
        const std::string_view text = kScene;
        // The closing quote and the exact spacing are part of the search, and the first match
        // wins. A name passed here must therefore be unique in the scene, which Claw and Hurl are
        // not.
        const auto at = text.find("\"name\": \"" + std::string(name) + "\"");
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    };
    // Indexes count from 0, so enemies[1] is the entry that has only a spawnDelay. Comparing whole
    // sets also proves that nothing is reported for Good or for the first wave entry.
    const std::set<std::tuple<std::string, int, std::string>> expected{
        {"Route/Wave", line("Wave"), "KLVWaypoint.enemies[1].enemy"},
        {"Enemies/NoAttacks", line("NoAttacks"), "KLVEnemy.attackTypes"},
        {"Enemies/NoMuzzles", line("NoMuzzles"), "KLVEnemy.muzzles"},
        {"Enemies/NoMuzzles", line("NoMuzzles"), "KLVEnemy.attackTypes[0]"},
        {"Enemies/NoAnimator", line("NoAnimator"), "KLVEnemy.attackTypes[0]"},
    };
    EXPECT_EQ(where, expected) << describe(errors);
    const std::string text = describe(errors);
    EXPECT_NE(text.find("names no enemy"), std::string::npos);
    EXPECT_NE(text.find("attack list is empty"), std::string::npos);
    EXPECT_NE(text.find("throws a projectile, but the enemy has no muzzles"), std::string::npos);
    EXPECT_NE(text.find("\"Throw\", which the animator on \"Enemies/NoMuzzles/Look\" lacks"), std::string::npos);
    EXPECT_NE(text.find("no animator"), std::string::npos);
}

}  // namespace
}  // namespace Kelvane
