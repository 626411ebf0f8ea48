/*
 * Checks the JSON part of a glTF file before it is used: numbers must be finite, and the
 * references it looks at must name entries that exist. checkGltfJson parses the text and runs one
 * GltfJsonCheck over the document. That walks the top-level lists in a fixed order and stops at
 * the first fault, whose message names the field, such as nodes[2].mesh. Absent members pass, so
 * the check does not prove that a required member is there. Whether an accessor fits inside its
 * buffer view is not tested here; viewAccessor does that when the data is read.
 */
#include "engine/model/gltf_json_check.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/scene/json_document.h"

namespace Kelvane::Engine {

namespace {

// Builds the path of an element for messages: at("nodes", 3) gives nodes[3].
std::string at(const std::string& field, std::size_t i) { return field + "[" + std::to_string(i) + "]"; }

// One run over one document. The checks return true to go on and false to stop; fail has by then
// stored the message, so a caller just passes the false along.
class GltfJsonCheck {
public:
    explicit GltfJsonCheck(const JsonDocument& doc) : doc_(doc), root_(doc.root()) {}

    bool run() {
        if (!root_.isObject()) return fail(root_, "", "a glTF file is a JSON object, not " + preview(root_));
        // These lists are tested before any pass runs, because count takes their sizes and
        // insideBuffer indexes into buffers. Cameras and samplers have no pass of their own; they
        // are here since nodes and textures refer to them by index.
        for (const char* top : {"scenes", "nodes", "meshes", "accessors", "bufferViews", "buffers", "skins",
                                "animations", "materials", "textures", "images", "samplers", "cameras"}) {
            const JsonValue* list = root_.find(top);
            if (list && !list->isArray()) return fail(*list, top, "must be an array, not " + preview(*list));
        }
        // The chain stops at the first false, so error_ keeps the first fault found. Finite
        // numbers come first, ahead of the tests that read particular fields.
        return finite(root_) && index(root_.find("scene"), "scene", "scenes", "scene") && scenes() && nodes() &&
               meshes() && accessors() && bufferViews() && buffers() && skins() && animations() && textures() &&
               images() && materials();
    }

    const std::string& error() const { return error_; }

private:
    // Returns false in every case, so a check can report and stop in one statement.
    bool fail(const JsonValue& value, const std::string& field, std::string message) {
        error_ = doc_.errorAt(&value, "", field, std::move(message)).text();
        return false;
    }

    // The reader keeps a number too large to hold as infinity. The walk that
    // names the field runs only once a fault is known to be there.
    static bool allFinite(const JsonValue& value) {
        if (value.isFloat() && !std::isfinite(value.asDouble())) return false;
        if (value.isArray())
            for (const JsonValue& element : value)
                if (!allFinite(element)) return false;
        for (JsonMember m : value.members())
            if (!allFinite(m.value())) return false;
        return true;
    }
    bool finite(const JsonValue& value) { return allFinite(value) || finite(value, ""); }
    // Repeats the tests of allFinite while building the path, for instance
    // nodes[2].translation[0], so that fail can name the number at fault.
    bool finite(const JsonValue& value, const std::string& field) {
        if (value.isFloat() && !std::isfinite(value.asDouble()))
            return fail(value, field, "a number too large to hold");
        if (value.isArray()) {
            std::size_t i = 0;
            for (const JsonValue& element : value)
                if (!finite(element, at(field, i++))) return false;
        }
        // At the root the path is still empty, and the key then stands without a leading dot.
        for (JsonMember m : value.members())
            if (!finite(m.value(), field.empty() ? std::string(m.key()) : field + "." + std::string(m.key())))
                return false;
        return true;
    }

    // An absent list counts as empty, so any index into it is refused. The size is a number of
    // entries because run has made sure that the list is an array.
    std::size_t count(const char* top) const {
        const JsonValue* list = root_.find(top);
        return list ? list->size() : 0;
    }

    // Each entry of a top-level array, which must be an object.
    bool each(const char* top, const std::function<bool(const JsonValue&, const std::string&)>& check) {
        // A file may leave out any of these lists, which then has nothing to check. The callback
        // gets each entry with its path and can call find on it, as it is known to be an object.
        const JsonValue* list = root_.find(top);
        if (!list) return true;
        std::size_t i = 0;
        for (const JsonValue& entry : *list) {
            const std::string field = at(top, i++);
            if (!entry.isObject()) return fail(entry, field, "must be an object, not " + preview(entry));
            if (!check(entry, field)) return false;
        }
        return true;
    }

    // The type is tested before the value is read as an integer. The callers pass 0 as the least
    // for indices and offsets, and 1 for counts and lengths.
    bool wholeNumber(const JsonValue& value, const std::string& field, std::int64_t least) {
        if (value.isInteger() && value.asInteger() >= least) return true;
        return fail(value, field, "must be a whole number from " + std::to_string(least) + ", not " + preview(value));
    }

    // `owner` says whose list it is: "the file", "the animation".
    bool index(const JsonValue* value, const std::string& field, std::size_t entries, const char* what,
               const std::string& owner, const char* list) {
        // An absent reference passes; callers hand over the result of find without testing it.
        if (!value) return true;
        if (!wholeNumber(*value, field, 0)) return false;
        // wholeNumber has ruled out negative values, so the cast keeps the number as it is.
        if (static_cast<std::uint64_t>(value->asInteger()) < entries) return true;
        // With three meshes, index 5 gives "mesh 5 does not exist (the file has meshes 0 to 2)".
        // The empty list has its own wording because entries - 1 would wrap around.
        const std::string has = entries == 0 ? "has no " + std::string(list)
                                             : "has " + std::string(list) + " 0 to " + std::to_string(entries - 1);
        return fail(*value, field,
                    std::string(what) + " " + std::to_string(value->asInteger()) + " does not exist (" + owner + " " +
                        has + ")");
    }
    // For references into a top-level list; its key serves both to count the entries and to name
    // the list in the message.
    bool index(const JsonValue* value, const std::string& field, const char* top, const char* what) {
        return index(value, field, count(top), what, "the file", top);
    }

    // Every element of an array member is an index into `top`.
    bool indices(const JsonValue& owner, const char* key, const std::string& field, const char* top, const char* what) {
        // Here an absent member passes, but one that is present must be an array, unlike a single
        // reference, which goes straight to index.
        const JsonValue* list = owner.find(key);
        if (!list) return true;
        const std::string name = field + "." + key;
        if (!list->isArray()) return fail(*list, name, "must be an array of indices, not " + preview(*list));
        std::size_t i = 0;
        for (const JsonValue& element : *list)
            if (!index(&element, at(name, i++), top, what)) return false;
        return true;
    }

    // Every member of an object member (a primitive's attributes) is an accessor.
    bool accessorMap(const JsonValue& map, const std::string& field) {
        // The keys, such as POSITION, are not judged; they serve to name the field if an index is
        // wrong.
        if (!map.isObject()) return fail(map, field, "must be an object of accessor indices, not " + preview(map));
        for (JsonMember m : map.members())
            if (!index(&m.value(), field + "." + std::string(m.key()), "accessors", "accessor")) return false;
        return true;
    }

    bool scenes() {
        return each("scenes",
                    [&](const JsonValue& s, const std::string& f) { return indices(s, "nodes", f, "nodes", "node"); });
    }

    // The children refer back into the nodes list itself. This shows that each child exists, not
    // that the nodes form a tree.
    bool nodes() {
        return each("nodes", [&](const JsonValue& n, const std::string& f) {
            return indices(n, "children", f, "nodes", "node") && index(n.find("mesh"), f + ".mesh", "meshes", "mesh") &&
                   index(n.find("skin"), f + ".skin", "skins", "skin") &&
                   index(n.find("camera"), f + ".camera", "cameras", "camera");
        });
    }

    // Attributes and each morph target have the same shape, a map from names to accessor indices,
    // so accessorMap checks both.
    bool primitive(const JsonValue& p, const std::string& f) {
        if (!p.isObject()) return fail(p, f, "must be an object, not " + preview(p));
        if (const JsonValue* attributes = p.find("attributes"))
            if (!accessorMap(*attributes, f + ".attributes")) return false;
        if (const JsonValue* targets = p.find("targets")) {
            std::size_t i = 0;
            for (const JsonValue& target : *targets)
                if (!accessorMap(target, at(f + ".targets", i++))) return false;
        }
        return index(p.find("indices"), f + ".indices", "accessors", "accessor") &&
               index(p.find("material"), f + ".material", "materials", "material");
    }

    bool meshes() {
        return each("meshes", [&](const JsonValue& m, const std::string& f) {
            // A mesh without primitives passes here.
            const JsonValue* list = m.find("primitives");
            if (!list) return true;
            if (!list->isArray()) return fail(*list, f + ".primitives", "must be an array, not " + preview(*list));
            std::size_t i = 0;
            for (const JsonValue& p : *list)
                if (!primitive(p, at(f + ".primitives", i++))) return false;
            return true;
        });
    }

    // The indices and values of a sparse accessor each name a buffer view of their own.
    // viewAccessor refuses sparse accessors, but their references are still checked here.
    bool sparsePart(const JsonValue& sparse, const char* part, const std::string& f) {
        const JsonValue* p = sparse.find(part);
        return !p || index(p->find("bufferView"), f + "." + part + ".bufferView", "bufferViews", "buffer view");
    }

    // The offset may be 0, but the count must be at least 1, which matches viewAccessor's refusal
    // of empty accessors.
    bool accessors() {
        return each("accessors", [&](const JsonValue& a, const std::string& f) {
            const JsonValue* offset = a.find("byteOffset");
            const JsonValue* entries = a.find("count");
            if (offset && !wholeNumber(*offset, f + ".byteOffset", 0)) return false;
            if (entries && !wholeNumber(*entries, f + ".count", 1)) return false;
            if (const JsonValue* sparse = a.find("sparse"))
                if (!sparsePart(*sparse, "indices", f + ".sparse") || !sparsePart(*sparse, "values", f + ".sparse"))
                    return false;
            return index(a.find("bufferView"), f + ".bufferView", "bufferViews", "buffer view");
        });
    }

    // A view must lie inside its buffer, when the buffer's length is known.
    bool insideBuffer(const JsonValue& view, const std::string& f) {
        // Call this after the view's offset, length and buffer index have passed their own tests,
        // as bufferViews does. Without that, the lookup in buffers could miss and the integers
        // read below could be negative or no integers at all.
        const JsonValue* buffer = view.find("buffer");
        const JsonValue* length = view.find("byteLength");
        const JsonValue* offset = view.find("byteOffset");
        if (!buffer || !length) return true;
        const JsonValue& b = (*root_.find("buffers"))[static_cast<std::size_t>(buffer->asInteger())];
        // The buffers pass runs later, so the entry may still be something other than an object,
        // or hold a length of the wrong type. Those cases pass here and are reported there.
        const JsonValue* held = b.isObject() ? b.find("byteLength") : nullptr;
        if (!held || !held->isInteger()) return true;
        // Both are whole numbers from 0, so the sum cannot wrap in 64 bits unsigned.
        const std::uint64_t end = static_cast<std::uint64_t>(offset ? offset->asInteger() : 0) +
                                  static_cast<std::uint64_t>(length->asInteger());
        // Offset 100 and length 50 end at byte 150, which a buffer of 150 bytes holds and one of
        // 120 does not. A negative buffer length turns huge in the cast and passes here; the
        // buffers pass then refuses it.
        if (end <= static_cast<std::uint64_t>(held->asInteger())) return true;
        return fail(view, f,
                    "the view ends at byte " + std::to_string(end) + ", past the end of buffer " +
                        std::to_string(buffer->asInteger()) + " (" + std::to_string(held->asInteger()) + " bytes)");
    }

    bool bufferViews() {
        return each("bufferViews", [&](const JsonValue& v, const std::string& f) {
            const JsonValue* offset = v.find("byteOffset");
            const JsonValue* length = v.find("byteLength");
            if (offset && !wholeNumber(*offset, f + ".byteOffset", 0)) return false;
            if (length && !wholeNumber(*length, f + ".byteLength", 1)) return false;
            // The order matters: insideBuffer relies on the index test before it, and the && skips
            // it when that fails.
            return index(v.find("buffer"), f + ".buffer", "buffers", "buffer") && insideBuffer(v, f);
        });
    }

    // Tests the declared length alone; the bytes themselves are not looked at.
    bool buffers() {
        return each("buffers", [&](const JsonValue& b, const std::string& f) {
            const JsonValue* length = b.find("byteLength");
            return !length || wholeNumber(*length, f + ".byteLength", 1);
        });
    }

    // Joints and the skeleton root are nodes, while the inverse bind matrices are a single
    // accessor.
    bool skins() {
        return each("skins", [&](const JsonValue& s, const std::string& f) {
            return index(s.find("inverseBindMatrices"), f + ".inverseBindMatrices", "accessors", "accessor") &&
                   index(s.find("skeleton"), f + ".skeleton", "nodes", "node") &&
                   indices(s, "joints", f, "nodes", "node");
        });
    }

    bool animation(const JsonValue& a, const std::string& f) {
        const JsonValue* samplers = a.find("samplers");
        // Samplers belong to their animation, so channels are checked against this count and not
        // against the top-level samplers, which are for textures.
        const std::size_t samplerCount = samplers && samplers->isArray() ? samplers->size() : 0;
        if (samplers) {
            std::size_t i = 0;
            for (const JsonValue& s : *samplers) {
                const std::string sf = at(f + ".samplers", i++);
                if (!s.isObject()) return fail(s, sf, "must be an object, not " + preview(s));
                if (!index(s.find("input"), sf + ".input", "accessors", "accessor") ||
                    !index(s.find("output"), sf + ".output", "accessors", "accessor"))
                    return false;
            }
        }
        const JsonValue* channels = a.find("channels");
        if (!channels) return true;
        std::size_t i = 0;
        for (const JsonValue& c : *channels) {
            const std::string cf = at(f + ".channels", i++);
            if (!c.isObject()) return fail(c, cf, "must be an object, not " + preview(c));
            // With two samplers, a channel naming sampler 2 gets "sampler 2 does not exist (the
            // animation has samplers 0 to 1)".
            if (!index(c.find("sampler"), cf + ".sampler", samplerCount, "sampler", "the animation", "samplers"))
                return false;
            // A channel may lack a target, or have one without a node; both pass.
            const JsonValue* target = c.find("target");
            if (target && !index(target->find("node"), cf + ".target.node", "nodes", "node")) return false;
        }
        return true;
    }

    bool animations() {
        return each("animations", [&](const JsonValue& a, const std::string& f) { return animation(a, f); });
    }

    // The sampler here is an entry of the top-level samplers list, unlike the one an animation
    // channel names.
    bool textures() {
        return each("textures", [&](const JsonValue& t, const std::string& f) {
            return index(t.find("source"), f + ".source", "images", "image") &&
                   index(t.find("sampler"), f + ".sampler", "samplers", "sampler");
        });
    }

    // An image that names no buffer view, such as one given by a uri, passes.
    bool images() {
        return each("images", [&](const JsonValue& i, const std::string& f) {
            return index(i.find("bufferView"), f + ".bufferView", "bufferViews", "buffer view");
        });
    }

    // The texture number lies one level down, in the index member of the reference. A null owner
    // stands for an absent parent object and passes, which lets materials hand over pbr untested.
    bool textureRef(const JsonValue* owner, const char* key, const std::string& f) {
        const JsonValue* ref = owner ? owner->find(key) : nullptr;
        return !ref || index(ref->find("index"), f + "." + key + ".index", "textures", "texture");
    }

    bool materials() {
        return each("materials", [&](const JsonValue& m, const std::string& f) {
            // The base colour and metallic-roughness textures sit inside this optional object; the
            // other three hang on the material itself, hence the two path prefixes.
            const JsonValue* pbr = m.find("pbrMetallicRoughness");
            const std::string pf = f + ".pbrMetallicRoughness";
            return textureRef(pbr, "baseColorTexture", pf) && textureRef(pbr, "metallicRoughnessTexture", pf) &&
                   textureRef(&m, "normalTexture", f) && textureRef(&m, "occlusionTexture", f) &&
                   textureRef(&m, "emissiveTexture", f);
        });
    }

    // Both refer into the caller's document, which must outlive this object. In checkGltfJson the
    // document is declared first and so is destroyed last.
    const JsonDocument& doc_;
    const JsonValue& root_;
    std::string error_;
};

}  // namespace

bool checkGltfJson(std::string_view json, const std::string& file, std::string& error) {
    JsonDocument doc(file);
    SceneError parseError;
    // Parsing needs its own copy of the text as a string. A syntax error ends the check here,
    // since there is no tree to walk.
    if (!doc.parse(std::string(json), parseError)) {
        parseError.message = "not a readable glTF file: " + parseError.message;
        error = parseError.text();
        return false;
    }
    GltfJsonCheck check(doc);
    // On success error is left as the caller passed it, so the return value is what tells the
    // outcome.
    if (check.run()) return true;
    error = check.error();
    return false;
}

}  // namespace Kelvane::Engine
