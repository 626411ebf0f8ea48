/*
 * Sends the authored calls by operation name, turning each stored argument into a message argument
 * just before the send.
 */
#include "engine/core/event_list.h"

#include "engine/core/game_object.h"

namespace Kelvane::Engine {

MessageArg EventArgument::toMessage() const {
    switch (kind) {
        case Kind::None:
            return MessageArg::none();
        case Kind::Int:
            return MessageArg::of(static_cast<std::int32_t>(i));
        case Kind::Float:
            return MessageArg::of(f);
        case Kind::Bool:
            return MessageArg::of(b);
        case Kind::String:
            // The message only points at this string's characters, so the EventArgument must
            // outlive the send. In invoke the snapshot owns it, even if a handler clears the
            // original list.
            return MessageArg::of(std::string_view(s));
        case Kind::Object:
            return MessageArg::of(object.get());
    }
    return MessageArg::none();
}

void EventList::invoke() const {
    // Copy first: a call may change the list's owner.
    std::vector<EventCall> snapshot = calls;
    for (const EventCall& call : snapshot) {
        if (GameObject* target = call.target.get())
            target->sendMessage(Name(call.operation), call.argument.toMessage(), SendMode::RequireReceiver);
    }
}

}  // namespace Kelvane::Engine
