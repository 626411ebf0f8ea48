#pragma once
// Templates by name: the file <content>/templates/<Name>.json (same format as
// a scene, with exactly one root object), loaded on first use and kept as a
// detached tree in the world: never in the scene, its hooks never run. The
// game clones it with World::instantiate.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/scene_builder.h"

namespace Kelvane::Engine {

class TemplateLibrary final : public TemplateSource {
public:
    TemplateLibrary(World& world, AssetRegistry& assets) : world_(world), assets_(assets) {}

    // The template's root, loading its file on first use. A template that
    // failed is not retried until forgetFailures(), so one load reports its
    // errors once.
    GameObject* templateRoot(std::string_view name, SceneErrors& fileErrors, std::string& error) override;
    void forgetFailures() { failed_.clear(); }

    // The name of a loaded template's root; empty for any other object.
    std::string nameOf(const GameObject& root) const;
    // The file a template name stands for, or empty with a reason when the
    // name is not a plain name.
    std::filesystem::path fileOf(std::string_view name, std::string& error) const;

private:
    World& world_;
    AssetRegistry& assets_;
    std::unordered_map<std::string, Ref<GameObject>> loaded_;
    std::unordered_map<const GameObject*, std::string> names_;
    std::vector<std::string> failed_;
    std::vector<std::string> loading_;  // the chain of templates being loaded, to find cycles
};

}  // namespace Kelvane::Engine
