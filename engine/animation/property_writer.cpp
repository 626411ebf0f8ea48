/*
 * Holds one function pointer per property group in a table indexed by the enum value; an
 * unregistered group reads as null, and registering again replaces the earlier writer.
 */
#include "engine/animation/property_writer.h"

#include <array>
#include <cstddef>

namespace Kelvane::Engine {

namespace {
// A group numbered above Active would index past the table.
constexpr std::size_t kGroups = static_cast<std::size_t>(PropertyGroup::Active) + 1;

std::array<PropertyWriter, kGroups>& writers() {
    static std::array<PropertyWriter, kGroups> table{};
    return table;
}
}  // namespace

void registerPropertyWriter(PropertyGroup group, PropertyWriter writer) {
    writers()[static_cast<std::size_t>(group)] = writer;
}

PropertyWriter propertyWriter(PropertyGroup group) { return writers()[static_cast<std::size_t>(group)]; }

}  // namespace Kelvane::Engine
