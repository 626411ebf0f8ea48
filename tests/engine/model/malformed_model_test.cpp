/*
 * Feeds broken glTF files to the loaders and checks that every load fails with an error naming the
 * file and the fault. Most cases start from a good model made by the builder, change one value in
 * its JSON or cut its bytes, and look for fixed words in the error text, so a reworded loader
 * message fails here. The first two tests go through the asset registry and files in the scratch
 * content folder. The last hands bytes straight to the parser and also checks the line number in
 * the error.
 */
#include <sys/stat.h>

#include <filesystem>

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

// The builder comes by value, so the edit changes a copy. It reaches only the JSON: the binary
// data stays as built, and gltf() writes the "buffers" entry after the edit, replacing whatever
// the edit put there.
std::string with(GltfBuilder b, const std::function<void(Json&)>& edit) {
    edit(b.doc);
    return b.gltf();
}

TEST_F(MalformedModel, EachFaultIsAClearErrorNamingFileAndPlace) {
    // Numbers in the messages follow from the builder's layout. The triangle's positions are 9
    // floats, 36 bytes in view 0, and its indices 3 shorts, 6 bytes in view 1, which makes the
    // buffer of 42 bytes. A view moved to offset 1000 therefore ends at byte 1036, and 30
    // positions would need 360 bytes of a 36 byte view.
    std::vector<Case> cases = {
        {"not JSON", [] { return std::string("{\"asset\": "); }, "not a readable glTF file"},
        {"cut-off binary",
         [] {
             auto glb = triangle().glb();
             // The header takes 12 bytes and the JSON chunk's own header 8, so 40 bytes keep the
             // first 20 of the JSON while the stated lengths still promise the rest.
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
             // Three positions allow the indices 0 to 2. The 7 stands at position 2 of the list,
             // which is the "at 2" of the message.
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
         "field \"bufferViews[0]\": the view ends at byte 1036, past the end of buffer 0 (42 bytes)"},
        {"sparse accessor",
         [] {
             return with(triangle(), [](Json& d) {
                 // The block itself is well formed and names views that exist, so the refusal is
                 // for being sparse and not for a bad reference.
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
         "field \"animations[0].channels[0].target.node\": node 9 does not exist (the file has nodes 0 to 2)"},
        {"too few key values",
         [] {
             // A cubic spline stores an in-tangent, a value and an out-tangent for each key, so 2
             // keys need 6 outputs where the fixture has 2.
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
        {"buffer through a link out of the folder", [] { return triangle().gltfNaming("link.bin"); },
         "lies outside the model's folder"},
        {"buffer that is a named pipe", [] { return triangle().gltfNaming("pipe.bin"); },
         "pipe.bin: it is a named pipe, not a regular file"},
    };
    // This file exists and holds 64 bytes, more than the 42 the triangle needs, so neither a
    // missing nor a short buffer can explain the refusal. It lies one level above the model's
    // folder, where both "../secret.bin" and the link lead.
    content.write("secret.bin", std::string(64, '\0'));
    std::filesystem::create_directories(content.root() / "models");
    std::filesystem::create_symlink(content.root() / "secret.bin", content.root() / "models/link.bin");
    // An ordinary open for reading waits until someone opens the pipe for writing, and nobody does
    // here. A loader that opened it before looking at its type would hang the test.
    ASSERT_EQ(::mkfifo((content.root() / "models/pipe.bin").c_str(), 0600), 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Numbered names give every case a path of its own, so no case can meet a file or a result
        // left by an earlier one.
        std::string file = "models/bad" + std::to_string(i) + ".gltf";
        content.write(file, c.file());
        std::string error;
        EXPECT_FALSE(assets.load<ModelAsset>(file, error));
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The fixture's one animation is "Bend", so "Walk" is missing both as the name after the # and as
// an entry in a clips file. The clips file goes with skin2.gltf under a separate name, which
// leaves skin.gltf to load and fail at the animation lookup.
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
          Lookup{"animation", "broken.gltf#Walk", "broken.gltf:1: not a readable glTF file: malformed JSON"},
          Lookup{"model", "skin2.gltf", "skin2.clips.json:1: Walk: no clip of that name"}}) {
        SCOPED_TRACE(l.path);
        std::string error;
        EXPECT_FALSE(assets.load(l.type, l.path, error));
        EXPECT_NE(error.find(l.message), std::string::npos) << error;
    }
}

// Faults of the JSON itself are found by the positioned reader before
// tinygltf reads the file, so they name the line of the value at fault.
TEST(GltfJson, FaultsNameTheLineAndFieldOfTheValue) {
    struct JsonCase {
        const char* what;
        std::function<void(Json&)> edit;
        // The first match in the text sets the expected line, so this must not occur anywhere
        // before the faulty value.
        std::string marker;       // text of the faulty value, after the edit
        // Serves text the JSON library would not write, such as 1e999 or a bare word: the edit
        // puts in a quoted string, which is swapped after the dump.
        std::string replacement;  // put in place of the marker, when not empty
        const char* message;
    };
    // The ranges in the messages come from twoJointSkin: one mesh, one sampler, and the nodes Tip
    // (0), Root (1) and Body (2).
    const JsonCase cases[] = {
        {"a mesh that does not exist", [](Json& d) { d["nodes"][0]["mesh"] = 77; }, "\"mesh\": 77", "",
         "field \"nodes[0].mesh\": mesh 77 does not exist (the file has meshes 0 to 0)"},
        {"a negative buffer view", [](Json& d) { d["accessors"][1]["bufferView"] = -5; }, "\"bufferView\": -5", "",
         "field \"accessors[1].bufferView\": must be a whole number from 0, not -5"},
        {"an accessor of no elements", [](Json& d) { d["accessors"][0]["count"] = 0; }, "\"count\": 0", "",
         "field \"accessors[0].count\": must be a whole number from 1, not 0"},
        {"a joint that does not exist", [](Json& d) { d["skins"][0]["joints"][1] = 66; }, "66", "",
         "field \"skins[0].joints[1]\": node 66 does not exist (the file has nodes 0 to 2)"},
        {"a sampler the animation lacks", [](Json& d) { d["animations"][0]["channels"][0]["sampler"] = 44; },
         "\"sampler\": 44", "", "sampler 44 does not exist (the animation has samplers 0 to 0)"},
        {"a number too large to hold",
         [](Json& d) {
             d["nodes"][0]["translation"] = {0, "HUGE", 0};
         },
         "\"HUGE\"", "1e999", "field \"nodes[0].translation[1]\": a number too large to hold"},
        {"malformed text", [](Json& d) { d["asset"]["generator"] = "HUGE"; }, "\"HUGE\"", "HUGE",
         "not a readable glTF file: malformed JSON"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.what);
        GltfBuilder b = twoJointSkin();
        c.edit(b.doc);
        std::string text = Json::parse(b.gltf()).dump(1);
        const std::size_t at = text.find(c.marker);
        ASSERT_NE(at, std::string::npos) << text;
        if (!c.replacement.empty()) text.replace(at, c.marker.size(), c.replacement);
        // One plus the line breaks before the marker. The replacement starts at the same place, so
        // the count holds after the swap too.
        const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
        std::string error;
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        EXPECT_FALSE(ModelAsset::parse(bytes, "bad.gltf", {}, error));
        EXPECT_EQ(error.rfind("bad.gltf:" + std::to_string(line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }

    GltfBuilder b = twoJointSkin();
    b.doc["nodes"][0]["mesh"] = 77;
    std::string error;
    EXPECT_FALSE(ModelAsset::parse(b.glb(), "bad.glb", {}, error));
    EXPECT_EQ(error.rfind("bad.glb (its JSON chunk):1: field \"nodes[0].mesh\": mesh 77 does not exist", 0), 0u)
        << error;
}

}  // namespace
}  // namespace Kelvane::Engine::ModelTest
