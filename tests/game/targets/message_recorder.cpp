/*
 * Registers a component's recording handlers under the message names by which senders reach them,
 * and gives tests two views of what was recorded: the names in order of arrival, and how often one
 * name occurs.
 */
#include "tests/game/targets/message_recorder.h"

#include "game/player/player.h"

namespace Kelvane::Testing {

using namespace Engine;

KLV_DEFINE_COMPONENT(MessageRecorder)

std::vector<std::string> MessageRecorder::names() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(e.message);
    return out;
}

int MessageRecorder::count(const std::string& message) const {
    int n = 0;
    for (const Entry& e : entries) n += e.message == message;
    return n;
}

void MessageRecorder::describe(ClassBuilder<MessageRecorder>& c) {
    // Each string equals the one its handler stores in the entry.
    c.handler<&MessageRecorder::HitObject>("HitObject")
        .handler<&MessageRecorder::SetHitter>("SetHitter")
        .handler<&MessageRecorder::SetBonusMultiplier>("SetBonusMultiplier")
        .handler<&MessageRecorder::ChangeHealth>("ChangeHealth")
        .handler<&MessageRecorder::EnemyDead>("EnemyDead");
}

}  // namespace Kelvane::Testing
