/*
 * Works out what a renderer is drawn with: its triangles, its world matrix and its emission.
 * Geometry set in code wins over a primitive name, and the matrix is cached against the
 * transform's change stamp. On activation the renderer joins the registry, if the world has one,
 * and a mesh name of no known kind is logged.
 */
#include "engine/render/renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/render_registry.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Renderer)

void Renderer::describe(ClassBuilder<Renderer>& c) {
    c.field<&Renderer::mesh>("mesh").field<&Renderer::material_>("material");
    c.reusableClones();
}

bool Renderer::meshIsFile() const { return mesh.find_first_of("/.") != std::string::npos; }

namespace {
glm::mat4 localMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1), t.localScale());
}
}  // namespace

const glm::mat4& Renderer::worldMatrix() const {
    const Transform& t = transform();
    const std::uint64_t stamp = t.worldChangeStamp();
    // worldKnown_ covers the first call: worldStamp_ starts at 0, so a stamp of 0 would otherwise
    // pass as current and return the initial identity matrix.
    if (worldKnown_ && stamp <= worldStamp_) return worldMatrix_;
    glm::mat4 m = localMatrix(t);
    // Each ancestor multiplies from the left, so a vertex passes through the object's own
    // placement first and the root's last.
    for (const Transform* p = t.parent(); p; p = p->parent()) m = localMatrix(*p) * m;
    worldMatrix_ = m;
    worldStamp_ = stamp;
    worldKnown_ = true;
    return worldMatrix_;
}

Color Renderer::drawnEmission() const {
    constexpr std::string_view kEmission = "_EmissionColor";
    Color e = material_.getColor(kEmission);
    // Reads the source's own material, not its drawnEmission, so sources do not chain. Alpha stays
    // this material's.
    if (const Renderer* source = materialSource_.get()) {
        Color s = source->material_.getColor(kEmission);
        e = {e.r + s.r, e.g + s.g, e.b + s.b, e.a};
    }
    return e;
}

std::shared_ptr<const MeshData> Renderer::sourceTriangles() const {
    if (geometry()) return geometry()->triangles;
    if (auto kind = primitive()) return primitiveMeshData(*kind);
    return nullptr;
}

void Renderer::onActivated() {
    if (RenderRegistry* r = world().service<RenderRegistry>()) r->rendererActivated(*this);
    if (mesh.empty() || primitive() || meshIsFile()) return;
    world().log().error("Renderer of \"" + gameObject().path() + "\": mesh \"" + mesh + "\" is neither a primitive (" +
                        primitiveMeshNames() + ") nor a mesh file path");
}

}  // namespace Kelvane::Engine
