#include "tests/engine/model/model_fixtures.h"

namespace Kelvane::Engine::ModelTest {
namespace {

using Json = GltfBuilder::Json;
using MalformedModel = ModelWorld;

// Each case breaks one thing in a good file and names the words the error
// must hold (besides the file's name).
struct Case {
    const char* what;
    std::function<std::string()> file;  // the text or bytes of bad.gltf
    const char* message;
};

std::string with(GltfBuilder b, const std::function<void(Json&)>& edit) {
    edit(b.doc);
    return b.gltf();
}

TEST_F(MalformedModel, EachFaultIsAClearErrorNamingFileAndPlace) {
    std::vector<Case> cases = {
        {"not JSON", [] { return std::string("{\"asset\": "); }, "not a readable glTF file"},
        {"cut-off binary",
         [] {
             auto glb = triangle().glb();
             return std::string(glb.begin(), glb.begin() + 40);
         },
         "not a readable glTF file"},
        {"required extension",
         [] { return with(triangle(), [](Json& d) { d["extensionsRequired"] = {"KHR_draco_mesh_compression"}; }); },
         "uses the extension KHR_draco_mesh_compression, which is not supported"},
        {"index past the vertices",
         [] {
             GltfBuilder b;
             int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3);
             int idx = b.ushorts({0, 1, 7}, "SCALAR");
             b.scene({b.node({{"mesh", b.mesh("Tri", {{"POSITION", pos}}, idx)}})});
             return b.gltf();
         },
         "mesh \"Tri\" primitive 0 indices: index 7 at 2 is past the 3 vertices"},
        {"accessor longer than its view",
         [] { return with(triangle(), [](Json& d) { d["accessors"][0]["count"] = 30; }); },
         "mesh \"Tri\" primitive 0 POSITION: accessor 0 reads past the end of buffer view 0"},
        {"view past its buffer",
         [] { return with(triangle(), [](Json& d) { d["bufferViews"][0]["byteOffset"] = 1000; }); },
         "mesh \"Tri\" primitive 0 POSITION: accessor 0 reads buffer view 0, which lies past the end of buffer 0"},
        {"sparse accessor",
         [] {
             return with(triangle(), [](Json& d) {
                 d["accessors"][0]["sparse"] = {{"count", 1},
                                                {"indices", {{"bufferView", 1}, {"componentType", 5123}}},
                                                {"values", {{"bufferView", 0}}}};
             });
         },
         "sparse accessors are not supported"},
        {"lines", [] { return with(triangle(), [](Json& d) { d["meshes"][0]["primitives"][0]["mode"] = 1; }); },
         "drawing mode 1 is not supported (triangles only)"},
        {"animation of a missing node",
         [] { return with(twoJointSkin(), [](Json& d) { d["animations"][0]["channels"][0]["target"]["node"] = 9; }); },
         "animation \"Bend\" channel 0: targets node 9, but the file has 3 nodes"},
        {"too few key values",
         [] {
             return with(twoJointSkin(),
                         [](Json& d) { d["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; });
         },
         "animation \"Bend\" channel 0 output: 2 values for 2 key times (needs 6)"},
        {"joint past the skin", [] { return with(twoJointSkin(), [](Json& d) { d["skins"][0]["joints"] = {0}; }); },
         "mesh \"Body\": vertex 1 names joint 1 of skin \"skin 0\", which has 1"},
        {"node with two parents", [] { return with(twoJointSkin(), [](Json& d) { d["nodes"][2]["children"] = {0}; }); },
         "node 0 has more than one parent"},
        {"buffer outside the folder", [] { return triangle().gltfNaming("../secret.bin"); },
         "lies outside the model's folder"},
    };
    content.write("secret.bin", std::string(64, '\0'));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        std::string file = "models/bad" + std::to_string(i) + ".gltf";
        content.write(file, c.file());
        std::string error;
        EXPECT_FALSE(assets.load<ModelAsset>(file, error));
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(MalformedModel, MissingFilesAndClipsSayWhatIsMissing) {
    GltfBuilder::write(content.root() / "skin.gltf", twoJointSkin().gltf());
    content.write("broken.gltf", "]");
    content.write("skin2.clips.json", R"({"Walk": {"wrapMode": "Loop"}})");
    GltfBuilder::write(content.root() / "skin2.gltf", twoJointSkin().gltf());
    struct Lookup {
        const char* type;
        const char* path;
        const char* message;
    };
    for (Lookup l :
         {Lookup{"model", "walker.glb", "missing asset \"walker.glb\""},
          Lookup{"animation", "skin.gltf#Walk", "model \"skin.gltf\" has no animation \"Walk\" (it has Bend)"},
          Lookup{"animation", "broken.gltf#Walk", "broken.gltf: not a readable glTF file"},
          Lookup{"model", "skin2.gltf", "skin2.clips.json:1: Walk: no clip of that name"}}) {
        SCOPED_TRACE(l.path);
        std::string error;
        EXPECT_FALSE(assets.load(l.type, l.path, error));
        EXPECT_NE(error.find(l.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Kelvane::Engine::ModelTest
