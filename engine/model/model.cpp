/*
 * Turns a loaded model's node list into scene objects and connects them. Creation runs three steps
 * in order: the node tree is built recursively, the renderers in it are tied to the model object's
 * own renderer, and a collider may receive triangles. The second step searches for renderers below
 * the object, so it has to follow the build.
 */
#include "engine/model/model.h"

#include <algorithm>

#include "engine/physics/mesh_collider.h"
#include "engine/model/skinned_mesh.h"
#include "engine/render/renderer.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Model)

void Model::describe(ClassBuilder<Model>& c) {
    c.field<&Model::model>("model").field<&Model::colliderMesh>("colliderMesh");
}

void Model::onCreated() {
    // The result can be ignored: without a model no renderers are added, and giveCollider() tests
    // for the model itself.
    build();
    linkMaterials();
    giveCollider();
}

bool Model::build() {
    if (built_) return true;
    if (!model) return false;
    built_ = true;
    reportWarnings();
    for (int root : model->roots) buildNode(root, transform());
    return true;
}

void Model::reportWarnings() {
    // Once per loaded file, not once per clone.
    if (model->warningsReported) return;
    // The flag sits in the asset, so Model components that share the asset share it too.
    model->warningsReported = true;
    for (const std::string& w : model->warnings) world().log().warning("model \"" + model->path + "\": " + w);
}

// Works depth first: an object is created and placed before its children, which then take its
// transform as their parent. The index is not checked here.
void Model::buildNode(int index, Transform& parent) {
    const ModelNode& node = model->nodes[static_cast<std::size_t>(index)];
    GameObject& object = world().createObject(node.name, &parent);
    Transform& t = object.transform();
    t.setLocalPosition(node.translation);
    t.setLocalRotation(node.rotation);
    t.setLocalScale(node.scale);
    if (node.mesh >= 0) {
        const ModelMesh& mesh = model->meshes[static_cast<std::size_t>(node.mesh)];
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            GameObject& target = p == 0 ? object : world().createObject("Primitive " + std::to_string(p), &t);
            addMesh(target, node, static_cast<int>(p));
        }
    }
    for (int child : node.children) buildNode(child, t);
}

// Needs node.mesh to be 0 or more and primitive to be in range; the check and loop bound in
// buildNode() see to both.
void Model::addMesh(GameObject& object, const ModelNode& node, int primitive) {
    const ModelPrimitive& p =
        model->meshes[static_cast<std::size_t>(node.mesh)].primitives[static_cast<std::size_t>(primitive)];
    Renderer& r = object.addComponent<Renderer>();
    r.setGeometry(p.mesh);
    if (p.material >= 0) {
        // Roughness 0.3 becomes smoothness 0.7; roughness 1.2 would give -0.2 and is clamped to 0.
        // Black emission sets no emission colour.
        const ModelMaterial& m = model->materials[static_cast<std::size_t>(p.material)];
        Material& out = r.material();
        out.color = m.baseColor;
        if (m.baseColorTexture >= 0) out.texture = model->textures[static_cast<std::size_t>(m.baseColorTexture)];
        if (m.emission.r > 0 || m.emission.g > 0 || m.emission.b > 0)
            out.setColor(Material::kEmissionColor, {m.emission.r, m.emission.g, m.emission.b, 1});
        // Smoothness is the opposite of glTF's roughness; the renderer has
        // no metal term, so metallic stays in the model's material only.
        out.smoothness = std::clamp(1 - m.roughness, 0.0f, 1.0f);
    }
    // The node names the skin, but the primitive must also carry skinning data, so one mesh can
    // mix skinned and rigid primitives.
    if (node.skin >= 0 && p.mesh->skinned()) object.addComponent<SkinnedMesh>().bind(model, node.skin);
}

void Model::linkMaterials() {
    Renderer* own = gameObject().getComponent<Renderer>();
    // A renderer with geometry draws something itself, so it does not stand for the model.
    if (!own || own->geometry()) return;
    for (Renderer* r : gameObject().getComponentsInChildren<Renderer>(true))
        if (r != own) r->setMaterialSource(own);
}

void Model::giveCollider() {
    if (colliderMesh.empty() || !model) return;
    auto* collider = gameObject().getComponent<MeshCollider>();
    const ModelMesh* mesh = model->findMesh(colliderMesh);
    if (!collider || !mesh || mesh->primitives.empty()) {
        world().log().error("Model on \"" + gameObject().path() + "\": colliderMesh \"" + colliderMesh + "\" " +
                            (!collider ? "needs a MeshCollider on the same object" : "is not a mesh of the model"));
        return;
    }
    // Only the first primitive gives triangles; the check above makes sure there is one.
    collider->setMesh(mesh->primitives.front().mesh->triangles);
    // A collider that came to life first took no triangles: add it again.
    if (collider->isActiveAndEnabled()) {
        collider->setEnabled(false);
        collider->setEnabled(true);
    }
}

}  // namespace Kelvane::Engine
