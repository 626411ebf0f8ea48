#pragma once
// Choices authored as text ("UpperLeft", "WorldSpace", ...): a table of the
// names a field accepts, the look-up, and the error line for a bad one.
#include <span>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

template <class E>
struct OptionName {
    E value;
    const char* name;
};

// The value named `text`, or the first entry (the default) when no name
// matches.
template <class E>
E optionValue(std::string_view text, std::span<const OptionName<E>> options) {
    for (const auto& o : options)
        if (text == o.name) return o.value;
    return options.front().value;
}

template <class E>
const char* optionName(E value, std::span<const OptionName<E>> options) {
    for (const auto& o : options)
        if (o.value == value) return o.name;
    return options.front().name;
}

// Logs an error naming the object, the class, the field and the accepted
// names when `text` is none of them; true when it is fine.
template <class E>
bool checkOption(const Component& owner, std::string_view field, std::string_view text,
                 std::span<const OptionName<E>> options) {
    for (const auto& o : options)
        if (text == o.name) return true;
    std::string accepted;
    for (const auto& o : options) {
        if (!accepted.empty()) accepted += ", ";
        accepted += o.name;
    }
    owner.world().log().error(owner.classInfo().name + " on \"" + owner.gameObject().path() + "\": field " +
                              std::string(field) + " is \"" + std::string(text) + "\", expected one of " + accepted +
                              "; using " + options.front().name);
    return false;
}

}  // namespace Kelvane::Engine
