// Feeds arbitrary text to the scene loader. Whatever the text, loading must
// not crash, leak or misbehave under the sanitizers; and a scene that loads
// must save to text that loads again without error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/core.h"
#include "engine/scene/scene_files.h"
#include "engine/scene/scene_writer.h"

namespace Kelvane::Engine::Fuzz {

// An asset without content. The loader registered in Harness returns one for any path it is given,
// so picture references can be resolved without decoding a file.
struct Picture : Asset {
    static constexpr const char* kAssetType = "picture";
    const char* assetType() const override { return kAssetType; }
};

// A nested record rather than a component. Everything holds one directly and a list of them, so
// both forms of nesting pass through the reader and the writer.
struct Part {
    std::string name;
    int bonus = 1;
    float scale = 1;
    std::vector<Vec3> points;
    static void describe(RecordBuilder<Part>& b) {
        b.field<&Part::name>("name").field<&Part::bonus>("bonus").field<&Part::scale>("scale");
        b.field<&Part::points>("points");
    }
};

// Gives event entries something to call: Hit takes a number and Say takes text, so both kinds of
// argument can be bound to a handler.
class Target : public Component {
    KLV_COMPONENT(Target, Component)
public:
    int hits = 0;
    void Hit(int n) { hits += n; }
    void Say(std::string_view) {}
    static void describe(ClassBuilder<Target>& c) {
        c.field<&Target::hits>("hits");
        c.handler<&Target::Hit>("Hit").handler<&Target::Say>("Say");
    }
};

// Gathers plain values, vectors, object and component references, an asset reference, a record,
// lists and an event list in one class, so a single fuzzed component can reach the reading and
// writing code of them all.
class Everything : public Component {
    KLV_COMPONENT(Everything, Component)
public:
    bool flag = true;
    int count = 7;
    float speed = 2.5f;
    std::string label;
    Vec2 point{};
    Vec3 offset{};
    Color tint{};
    Quat turn = kIdentity;
    Ref<GameObject> object;
    Ref<Transform> anchor;
    Ref<Target> target;
    AssetRef<Picture> picture;
    Part part;
    std::vector<Part> parts;
    std::vector<Ref<GameObject>> objects;
    std::vector<std::string> words;
    EventList calls;
    static void describe(ClassBuilder<Everything>& c) {
        c.field<&Everything::flag>("flag").field<&Everything::count>("count").field<&Everything::speed>("speed");
        c.field<&Everything::label>("label").field<&Everything::point>("point").field<&Everything::offset>("offset");
        c.field<&Everything::tint>("tint").field<&Everything::turn>("turn").field<&Everything::object>("object");
        c.field<&Everything::anchor>("anchor").field<&Everything::target>("target");
        c.field<&Everything::picture>("picture").field<&Everything::part>("part").field<&Everything::parts>("parts");
        c.field<&Everything::objects>("objects").field<&Everything::words>("words").field<&Everything::calls>("calls");
    }
};

KLV_DEFINE_COMPONENT(Target)
KLV_DEFINE_COMPONENT(Everything)

struct Harness {
    // The process id keeps fuzzers that run side by side in separate folders, so one that removes
    // its folder on exit does not pull files from under another.
    std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("kelvane_fuzz_" + std::to_string(::getpid()));
    // Declaration order matters: assets is built from content, and files from world and assets.
    // Destruction runs in reverse, so files goes before the two objects it was given.
    World world;
    AssetRegistry assets{content};
    SceneFiles files{world, assets};

    Harness() {
        Target::staticClass();
        Everything::staticClass();
        // The folders must exist before the files are written, since an ofstream does not create
        // them and would fail without a word.
        std::filesystem::create_directories(content / "templates");
        std::filesystem::create_directories(content / "pictures");
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete on disk before a scene can ask for it.
        std::ofstream(content / "pictures/a.pic") << "a";
        std::ofstream(content / "templates/T.json")
            << R"({"objects": [{"name": "T", "components": [{"class": "Target"}]}]})";
        // This template's own object field names the template "Loop" again, so a scene that uses
        // it confronts the loader with a reference cycle.
        std::ofstream(content / "templates/Loop.json")
            << R"({"objects": [{"name": "Loop", "components": [{"class": "Everything", "fields": {"object": {"template": "Loop"}}}]}]})";
        assets.registerLoader(Picture::kAssetType,
                              [](const std::filesystem::path&, std::string&) -> std::shared_ptr<Asset> {
                                  return std::make_shared<Picture>();
                              });
    }
    // The overload with an error code keeps a failed removal from throwing, which in a destructor
    // would end the process.
    ~Harness() {
        std::error_code ec;
        std::filesystem::remove_all(content, ec);
    }
};

// Built on the first call and kept for the whole run, so the folder is written once. The world is
// therefore shared by successive inputs, and the end of each run has to tidy it.
Harness& harness() {
    static Harness h;
    return h;
}

}  // namespace Kelvane::Engine::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Kelvane::Engine;
    Fuzz::Harness& h = Fuzz::harness();
    std::string text(reinterpret_cast<const char*>(data), size);

    // The result is dropped on purpose: text with errors is ordinary input here, and only a crash
    // or a sanitizer report counts.
    h.files.checkText(text, "fuzz.json");
    // An empty error list means the scene loaded. Rejected text skips the round trip and goes
    // straight to the clean-up step.
    if (h.files.loadText(text, "fuzz.json", "Fuzz").empty()) {
        SceneErrors saveErrors;
        std::string saved = toText(h.files.sceneJson({}, saveErrors));
        (void)h.files.dump();
        if (saveErrors.empty()) {
            // The round trip is required only of a scene that saved without errors. Any error in
            // this second load is a failure, and the saved text is printed before the abort.
            SceneErrors again = h.files.loadText(saved, "saved.json", "Saved");
            if (!again.empty()) {
                std::fprintf(stderr, "a loaded scene saved to text that does not load:\n%s\n%s",
                             describe(again).c_str(), saved.c_str());
                std::abort();
            }
        }
    }
    h.world.step(1.0 / 60);  // frees what loading replaced or left half-built
    // The world outlives this input, so its log would otherwise grow with every run.
    h.world.log().clear();
    return 0;
}
