#pragma once
// The animation and interface systems of a runtime, with the interface fed
// from the Input service. Installing them registers the UiSystem service and
// adds both systems to the frame (animation first, so the interface lays out
// what was posed).
#include <memory>

namespace Kelvane::Engine {

class AssetRegistry;
class Input;
class World;

class InterfaceServices {
public:
    InterfaceServices(World& world, const Input& input);
    ~InterfaceServices();
    InterfaceServices(const InterfaceServices&) = delete;
    InterfaceServices& operator=(const InterfaceServices&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

void registerInterfaceClasses();
void registerInterfaceAssets(AssetRegistry& assets);

}  // namespace Kelvane::Engine
