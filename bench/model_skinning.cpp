// Models from glTF: reading a character file, and posing skinned characters.
//
// BM_LoadModel reads (from memory, as a .glb) a character of 50,000
// triangles skinned to 60 joints with 10 animations that turn every joint
// (30 keys each): tinygltf's parse plus the engine's checks and conversion.
//
// BM_PoseCharacters steps frames of a world with 200 such characters (the
// argument is the skeleton's joint count), each an Animator looping one of
// the animations over its model's node tree, then computes every skin's
// joint matrices and posed bounds as the renderer does before drawing. The
// "per_character" counter is the time per character per frame (goal: at
// most 5 µs), "allocations_per_frame" the heap allocations of a steady
// frame (goal: 0).
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"

#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/model/model.h"
#include "engine/model/skinned_mesh.h"
#include "tests/engine/model/gltf_builder.h"

using namespace Kelvane::Engine;
using Kelvane::Engine::ModelTest::GltfBuilder;

namespace {

constexpr int kCharacters = 200;
constexpr int kKeys = 30;

// Chains of ten joints from a root; each joint stands 0.1 above its parent.
std::vector<uint8_t> characterGlb(int joints, int triangles, int animations) {
    GltfBuilder b;
    std::vector<int> parent(static_cast<std::size_t>(joints));
    std::vector<float> height(static_cast<std::size_t>(joints));
    for (int j = 0; j < joints; ++j) {
        parent[static_cast<std::size_t>(j)] = j == 0 ? -1 : (j % 10 == 1 ? 0 : j - 1);
        height[static_cast<std::size_t>(j)] =
            j == 0 ? 0 : height[static_cast<std::size_t>(parent[static_cast<std::size_t>(j)])] + 0.1f;
    }
    // Quads, each on two neighbouring joints.
    const int quads = triangles / 2;
    std::vector<float> pos, weights;
    std::vector<std::uint16_t> joint, index;
    for (int q = 0; q < quads; ++q) {
        const auto j = static_cast<std::uint16_t>(q % joints);
        const auto k = static_cast<std::uint16_t>((q + 1) % joints);
        const float x = static_cast<float>(q % 100) * 0.01f, y = height[j], z = static_cast<float>(q / 100) * 0.01f;
        for (int c = 0; c < 4; ++c) {
            pos.insert(pos.end(), {x + static_cast<float>(c & 1) * 0.01f, y + static_cast<float>(c >> 1) * 0.01f, z});
            joint.insert(joint.end(), {j, k, 0, 0});
            weights.insert(weights.end(), {0.7f, 0.3f, 0, 0});
        }
    }
    // 16-bit indices reach 65,535 vertices: the quads go into meshes of at
    // most 16,000 quads each, all on the one skin.
    std::vector<int> meshes;
    const int perMesh = 16000;
    for (int first = 0; first < quads; first += perMesh) {
        const int count = std::min(perMesh, quads - first);
        std::vector<float> p(pos.begin() + first * 12, pos.begin() + (first + count) * 12);
        std::vector<float> w(weights.begin() + first * 16, weights.begin() + (first + count) * 16);
        std::vector<std::uint16_t> jt(joint.begin() + first * 16, joint.begin() + (first + count) * 16);
        index.clear();
        for (int q = 0; q < count; ++q) {
            const auto v = static_cast<std::uint16_t>(q * 4);
            index.insert(index.end(), {v, static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + 3), v,
                                       static_cast<std::uint16_t>(v + 3), static_cast<std::uint16_t>(v + 2)});
        }
        meshes.push_back(
            b.mesh("Part" + std::to_string(meshes.size()),
                   {{"POSITION", b.floats(p, 3)}, {"JOINTS_0", b.ushorts(jt, "VEC4")}, {"WEIGHTS_0", b.floats(w, 4)}},
                   b.ushorts(index, "SCALAR")));
    }
    std::vector<int> nodes(static_cast<std::size_t>(joints));
    for (int j = 0; j < joints; ++j)
        nodes[static_cast<std::size_t>(j)] =
            b.node({{"name", "Joint" + std::to_string(j)}, {"translation", {0, j == 0 ? 0 : 0.1, 0}}});
    for (int j = 1; j < joints; ++j) b.doc["nodes"][parent[static_cast<std::size_t>(j)]]["children"].push_back(j);
    std::vector<float> ibm;
    for (int j = 0; j < joints; ++j)
        ibm.insert(ibm.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -height[static_cast<std::size_t>(j)], 0, 1});
    const int skin = b.skin(nodes, b.floats(ibm, 16));
    std::vector<int> roots = {nodes[0]};
    for (int m : meshes) roots.push_back(b.node({{"name", "Mesh" + std::to_string(m)}, {"mesh", m}, {"skin", skin}}));
    b.scene(roots);
    std::vector<float> times;
    for (int k = 0; k < kKeys; ++k) times.push_back(static_cast<float>(k) / (kKeys - 1));
    const int input = b.floats(times, 1);
    for (int a = 0; a < animations; ++a) {
        std::vector<GltfBuilder::Channel> channels;
        for (int j = 0; j < joints; ++j) {
            std::vector<float> turns;
            for (int k = 0; k < kKeys; ++k) {
                const float angle = 0.5f * std::sin(static_cast<float>(k + a + j) * 0.4f);
                turns.insert(turns.end(), {std::sin(angle / 2), 0, 0, std::cos(angle / 2)});
            }
            channels.push_back({j, "rotation", input, b.floats(turns, 4)});
        }
        b.animation("Anim" + std::to_string(a), channels);
    }
    return b.glb();
}

void BM_LoadModel(benchmark::State& state) {
    const std::vector<uint8_t> bytes = characterGlb(60, 50000, 10);
    std::size_t triangles = 0;
    for (auto _ : state) {
        std::string error;
        auto model = ModelAsset::parse(bytes, "bench.glb", {}, error);
        if (!model) {
            state.SkipWithError(error.c_str());
            return;
        }
        triangles = model->triangleCount();
        benchmark::DoNotOptimize(model);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

void BM_PoseCharacters(benchmark::State& state) {
    const int joints = static_cast<int>(state.range(0));
    std::string error;
    auto model = ModelAsset::parse(characterGlb(joints, 2000, 10), "bench.glb", {}, error);
    if (!model) {
        state.SkipWithError(error.c_str());
        return;
    }
    World world;
    AnimationSystem animation;
    world.addSystem(animation);
    world.setService<AnimationSystem>(&animation);
    FrameDriver driver(world, 1.0 / 60.0);
    std::vector<const SkinnedMesh*> skins;
    for (int c = 0; c < kCharacters; ++c) {
        GameObject& o = world.createDetached("Character");
        o.transform().setPosition({static_cast<float>(c % 20), 0, static_cast<float>(c / 20)});
        o.addComponent<Model>().model = model;
        auto clip = model->animations[static_cast<std::size_t>(c) % model->animations.size()];
        clip->wrapMode = WrapMode::Loop;
        o.addComponent<Animator>().addState("Move", clip);
        world.addToScene(o);
        for (const SkinnedMesh* s : o.getComponentsInChildren<SkinnedMesh>()) skins.push_back(s);
    }
    auto frame = [&] {
        driver.step();
        for (const SkinnedMesh* s : skins) benchmark::DoNotOptimize(s->pose().data());
    };
    for (int i = 0; i < 120; ++i) frame();  // every list at its steady size
    Kelvane::Bench::stepFramesCountingAllocations(state, frame);
    state.counters["per_character"] =
        benchmark::Counter(kCharacters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["skinned_meshes"] = static_cast<double>(skins.size());
    world.setService<AnimationSystem>(nullptr);
}
BENCHMARK(BM_PoseCharacters)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
