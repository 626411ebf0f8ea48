#pragma once
// A list of calls authored in a scene: target object, operation name and an
// optional argument. Invoking it sends each operation by name to its target.
#include <string>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/name.h"
#include "engine/core/ref.h"

namespace Kelvane::Engine {

class GameObject;

struct EventArgument {
    enum class Kind { None, Int, Float, Bool, String, Object };
    Kind kind = Kind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Ref<GameObject> object;
    MessageArg toMessage() const;
};

struct EventCall {
    Ref<GameObject> target;
    std::string operation;
    EventArgument argument;
};

class EventList {
public:
    std::vector<EventCall> calls;
    // Calls whose target is gone are skipped; an operation no component of
    // the target answers is an error in the log.
    void invoke() const;
    bool empty() const { return calls.empty(); }
};

}  // namespace Kelvane::Engine
