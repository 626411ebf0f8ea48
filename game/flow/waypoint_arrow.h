#pragma once
// A shootable arrow that offers one branch of the route. Cloned by the
// controller at a branching waypoint; choosing it (the pick-up ray sends
// "Pickup") starts the movement toward its target waypoint.
#include "engine/core/core.h"

namespace Kelvane {

class KLVGameController;
class KLVWaypoint;

class KLVWaypointArrow : public Engine::Component {
    KLV_COMPONENT(KLVWaypointArrow, Engine::Component)
public:
    Engine::Ref<Engine::Transform> thisTransform;
    Engine::Ref<KLVWaypoint> targetWaypoint;
    bool isPickedup = false;
    Engine::Ref<Engine::GameObject> pickupEffect;  // template
    bool lookAtCamera = false;

    void onStart() override;
    void onUpdate() override;

    // Answers "Pickup"; the player sent along with it is not needed here.
    void Pickup();

    static void describe(Engine::ClassBuilder<KLVWaypointArrow>& c);

private:
    // Shared by every arrow and kept across scenes; looked up again when gone.
    static Engine::Ref<KLVGameController> gameController;
    static Engine::Ref<Engine::Transform> cameraObject;
};

}  // namespace Kelvane
