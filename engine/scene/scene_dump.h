#pragma once
// A dump of every scene object, for the runner's --dump and for tests:
//
//   {"scene": "Level1",
//    "objects": [{"path": "Root/Child", "active": true,
//                 "position": [x, y, z],     // world
//                 "rotation": [x, y, z],     // world euler angles, degrees
//                 "scale": [x, y, z],        // local
//                 "components": [{"class": "KLVWeapon", "enabled": true,
//                                 "fields": {...every field...}}]}, ...]}
//
// Objects come in tree order (each root, then its children depth first).
// References are written as the target's path, {"template": "Name"} for a
// template, {"detached": "path"} for any other object outside the scene.
#include "engine/scene/scene_writer.h"

namespace Kelvane::Engine {

class World;

OrderedJson dumpScene(const World& world, const TemplateNamer& templateName = {});

}  // namespace Kelvane::Engine
