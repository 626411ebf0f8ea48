#pragma once
// A model read from a glTF 2.0 file (text .gltf with its buffers, or binary
// .glb): meshes, materials, pictures, the node tree, skins and animations
// (as animation clips). Asset type "model"; the Model component builds its
// node tree as scene objects.
//
// Axes: glTF is right-handed (+Y up, +Z forward, +X left); the engine is
// left-handed with +X right. Reading mirrors x (positions, normals,
// tangents, placements, inverse bind matrices and animation values) and
// turns each triangle round, so a model that faces +Z in its file faces +Z
// here, its left side on the left.
//
// Clip settings: a file "<stem>.clips.json" beside the model (walker.glb ->
// walker.clips.json) sets wrap modes and events of its clips by animation
// name (see AnimationClip::applySettings). Animation clips of a model are
// authored as "<model path>#<animation name>", e.g.
// "models/walker.glb#Attack".
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/core/asset.h"
#include "engine/math/types.h"
#include "engine/render/render_mesh.h"
#include "engine/render/texture.h"

namespace Kelvane::Engine {

struct ModelMaterial {
    std::string name;
    Color baseColor{1, 1, 1, 1};
    int baseColorTexture = -1;  // index into textures, or -1
    Color emission{0, 0, 0, 1};
    float metallic = 1;
    float roughness = 1;
};

struct ModelPrimitive {
    std::shared_ptr<const RenderMesh> mesh;
    int material = -1;  // index into materials, or -1 for the default material
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct ModelNode {
    std::string name;  // unique among its siblings
    std::string path;  // below the model's object: "Hips/Spine"
    int parent = -1;
    std::vector<int> children;
    Vec3 translation{0, 0, 0};
    Quat rotation = kIdentity;
    Vec3 scale{1, 1, 1};
    int mesh = -1;
    int skin = -1;
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints;             // node indices
    std::vector<glm::mat4> inverseBind;  // one per joint
    // Per joint, how far the vertices it moves lie from it (in its bind
    // space): a posed skin lies within these spheres around its joints.
    std::vector<float> jointRadius;
};

class ModelAsset : public Asset {
public:
    static constexpr const char* kAssetType = "model";
    const char* assetType() const override { return kAssetType; }

    // Skins may have at most this many joints (the GPU's joint block).
    static constexpr std::size_t kMaxJoints = 128;

    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the nodes of the file's scene, in order
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<std::shared_ptr<Texture>> textures;  // per picture of the file; invalid when not decoded
    std::vector<ModelSkin> skins;
    std::vector<std::shared_ptr<AnimationClip>> animations;
    // What was read with a loss (more than four weights per vertex, a
    // feature left out), one line each, for the log.
    std::vector<std::string> warnings;
    bool warningsReported = false;  // the warnings were put in a log

    const ModelMesh* findMesh(std::string_view name) const;
    std::shared_ptr<AnimationClip> findAnimation(std::string_view name) const;
    std::size_t triangleCount() const;

    // Reads a .gltf or .glb file and, when there is one, its clip settings.
    // On failure: nullptr and a reason naming the file, what is wrong and
    // where (mesh, accessor, animation channel, ...).
    static std::shared_ptr<ModelAsset> loadFile(const std::filesystem::path& file, std::string& error);
    // Reads a model from bytes (binary when they start with "glTF", text
    // otherwise). External buffers and pictures are read from `folder` or
    // below; with an empty folder only embedded data is accepted.
    static std::shared_ptr<ModelAsset> parse(std::span<const std::uint8_t> bytes, std::string_view source,
                                             const std::filesystem::path& folder, std::string& error);
};

}  // namespace Kelvane::Engine
