#pragma once
// A test component that answers the messages a shot sends to its target, and
// "EnemyDead", and keeps them in the order received.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/raycast_hit.h"

namespace Kelvane {
class KLVPlayer;
}

namespace Kelvane::Testing {

class MessageRecorder : public Engine::Component {
    KLV_COMPONENT(MessageRecorder, Engine::Component)
public:
    struct Entry {
        std::string message;
        float number = 0;               // the multiplier or the health change
        const void* subject = nullptr;  // the hitter, or the hit collider
    };
    std::vector<Entry> entries;

    void HitObject(const Engine::RaycastHit& hit) { entries.push_back({"HitObject", 0, hit.collider.get()}); }
    void SetHitter(KLVPlayer* player) { entries.push_back({"SetHitter", 0, player}); }
    void SetBonusMultiplier(int value) { entries.push_back({"SetBonusMultiplier", static_cast<float>(value)}); }
    void ChangeHealth(float value) { entries.push_back({"ChangeHealth", value}); }
    void EnemyDead() { entries.push_back({"EnemyDead"}); }

    std::vector<std::string> names() const;
    int count(const std::string& message) const;

    static void describe(Engine::ClassBuilder<MessageRecorder>& c);
};

}  // namespace Kelvane::Testing
