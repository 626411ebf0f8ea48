#include "engine/render/renderer.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Renderer)

void Renderer::describe(ClassBuilder<Renderer>& c) {
    c.field<&Renderer::mesh>("mesh").field<&Renderer::material_>("material");
}

bool Renderer::meshIsFile() const { return mesh.find_first_of("/.") != std::string::npos; }

void Renderer::onActivated() {
    if (mesh.empty() || primitive() || meshIsFile()) return;
    world().log().error("Renderer of \"" + gameObject().path() + "\": mesh \"" + mesh +
                        "\" is neither a primitive (" + primitiveMeshNames() + ") nor a mesh file path");
}

}  // namespace Kelvane::Engine
