#pragma once
// How an animated property group reaches a component that animation does not
// know. The module that owns the component registers a writer for the group
// (the interface module does so for colours, fill amounts and rectangle
// placement); a group with no writer is skipped. Placement and the active
// flag belong to every object and are written by animation itself.
#include "engine/animation/animated_property.h"

namespace Kelvane::Engine {

class GameObject;

// The value of one component of the group at the sampled time, or `current`
// when the clip leaves that component alone.
class GroupSample {
public:
    virtual float value(int component, float current) const = 0;

protected:
    ~GroupSample() = default;
};

using PropertyWriter = void (*)(GameObject& target, const GroupSample& sample);

void registerPropertyWriter(PropertyGroup group, PropertyWriter writer);
PropertyWriter propertyWriter(PropertyGroup group);

}  // namespace Kelvane::Engine
