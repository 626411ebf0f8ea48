// Reading glTF 2.0 into a ModelAsset. tinygltf parses the file (JSON,
// binary container, data URIs, pictures); everything it leaves unchecked
// (indices, accessor bounds, node links, channel targets) is checked here.
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sstream>

#include "engine/core/read_in_blocks.h"
#include "engine/model/gltf_accessor.h"
#include "engine/model/gltf_json_check.h"
#include "engine/model/model_asset.h"
#include "engine/scene/authored_file.h"

namespace Kelvane::Engine {

using detail::AccessorView;
using detail::viewAccessor;

namespace {

// These component types are passed, with a list of allowed component counts, to viewAccessor and
// optional to say how an attribute may be stored. Anything else in the file is refused there.
constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kUInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;

// glTF's x axis points the other way (see model_asset.h).
Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Reflecting x reverses turns about y and z and leaves turns about x as they were. A quarter turn
// about y, (w 0.707, y 0.707), becomes (w 0.707, y -0.707).
Quat mirror(Quat q) { return Quat(q.w, q.x, -q.y, -q.z); }
// glTF stores a quaternion as x, y, z, w, while this constructor takes w first. The list must hold
// four numbers; readNodes checks that before calling.
Quat quatOf(const std::vector<double>& xyzw) {
    return Quat(static_cast<float>(xyzw[3]), static_cast<float>(xyzw[0]), static_cast<float>(xyzw[1]),
                static_cast<float>(xyzw[2]));
}
// The reflection is applied on both sides because input and output spaces are both mirrored. The
// first row and the first column change sign, and their shared element changes twice and so stays.
// A translation of (3, 1, 2) becomes (-3, 1, 2).
glm::mat4 mirror(const glm::mat4& m) {
    const glm::mat4 s = glm::scale(glm::mat4(1), Vec3(-1, 1, 1));
    return s * m * s;
}

// Splits a placement matrix (no shear, no projection) into its parts.
bool decompose(const glm::mat4& m, Vec3& translation, Quat& rotation, Vec3& scale) {
    // The upper 3x3 part holds rotation times scale, so the length of each column is the size of
    // the scale on that axis.
    glm::mat3 linear(m);
    scale = Vec3(glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2]));
    // Written as a negated test so that NaN fails it too. A zero scale is refused because the
    // columns are divided by it below.
    if (!(scale.x > 0 && scale.y > 0 && scale.z > 0) || !std::isfinite(scale.x + scale.y + scale.z)) return false;
    // A reflecting matrix has no quaternion, so the reflection is put into the x scale before the
    // columns are divided. For diag(-2, 3, 4) the lengths are 2, 3, 4 and the determinant is
    // negative; scale.x becomes -2, and the first column divided by -2 is (1, 0, 0), leaving the
    // identity rotation.
    if (glm::determinant(linear) < 0) scale.x = -scale.x;
    for (int c = 0; c < 3; ++c) linear[c] /= scale[c];
    rotation = glm::normalize(glm::quat_cast(linear));
    translation = Vec3(m[3]);
    return std::isfinite(translation.x + translation.y + translation.z);
}

// Where external buffers and pictures may be read from.
struct FileAccess {
    std::filesystem::path folder;  // empty: no files at all
};

// tinygltf takes the size as an unsigned int.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 30;

// Symbolic links followed, so a link cannot lead a buffer out of the folder.
bool insideFolder(const std::filesystem::path& folder, const std::string& file) {
    // An empty folder means the model came without a place on disk, so every external file is
    // refused.
    if (folder.empty()) return false;
    std::error_code ec;
    // Both paths are resolved before they are compared, so a relative path, a ".." inside it or a
    // link ends up in the same form as the folder. The weak form also accepts a path whose last
    // parts do not exist.
    const std::filesystem::path f = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    // The path as seen from the folder: "tex/a.png" is inside, "../b.png" is not. The first
    // component is compared as a whole, so a file named "..a.png" still counts as inside. The
    // result is empty when no relative path exists, for instance between two drives.
    auto rel = f.lexically_relative(base);
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

// A model, its settings, buffers and pictures are read only from regular
// files of at most kMaxFileSize bytes: a named pipe or a device would block
// or never end. The reason names the file.
template <class Byte>
bool readModelFile(const std::filesystem::path& file, std::vector<Byte>& bytes, std::string& error) {
    const std::string shown = file.generic_string();
    // Tested before the stream is opened, because merely opening a named pipe can block.
    if (std::string why = whyNotARegularFile(file); !why.empty()) {
        error = "cannot read " + shown + ": it " + why;
        return false;
    }
    std::error_code ec;
    // A size that cannot be read is no error here: the limit is then skipped and 0 is passed to
    // readInBlocks below. parse tests the model's size again on the bytes actually read.
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMaxFileSize) {
        error = "cannot read " + shown + ": it is larger than 1 GiB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + shown;
        return false;
    }
    readInBlocks(in, ec ? 0 : static_cast<std::size_t>(size) + 1, bytes);
    return true;
}

// Reading is what is refused outside the folder (readWholeFile), so that
// the error says why.
bool fileExists(const std::string& file, void*) {
    std::error_code ec;
    return std::filesystem::exists(file, ec);  // a pipe or a folder too, refused with its reason
}

// The path is handed back unchanged, so no variable or home folder is expanded and readWholeFile
// checks the very path that tinygltf put together.
std::string expandPath(const std::string& path, void*) { return path; }

// The callback through which tinygltf reads external buffers and pictures. `user` is the
// FileAccess that parse registers, which must outlive the load. Messages are appended to `err`,
// one per line, because tinygltf gathers several there and firstLine later picks the first.
bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
    const auto* access = static_cast<const FileAccess*>(user);
    if (!insideFolder(access->folder, file)) {
        if (err) *err += "\"" + file + "\" lies outside the model's folder\n";
        return false;
    }
    // readModelFile assigns its error instead of appending, so it gets its own string; otherwise
    // the messages already in `err` would be lost.
    std::string error;
    if (readModelFile(file, *out, error)) return true;
    if (err) *err += error + "\n";
    return false;
}

// Loading needs no writing, but the callback table has a slot for it, and this fills it with a
// refusal.
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed\n";
    return false;
}

// tinygltf reports several lines; the first one says it best.
std::string firstLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // Trailing newlines and spaces are gone by now, so a newline found here has more text after
    // it.
    auto nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(0, nl);
}

// Fewer than three numbers, as when the list is empty, give the fallback. Three numbers, as in an
// emissive factor, get an alpha of 1.
Color toColor(const std::vector<double>& v, Color fallback) {
    if (v.size() < 3) return fallback;
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
            v.size() > 3 ? static_cast<float>(v[3]) : 1.0f};
}

// Turns a parsed tinygltf model into a ModelAsset, one kind of object at a time. Meshes, skins,
// nodes, materials and textures keep the file's order and numbering, so an index from the file can
// be used in `out` as it stands. Both references must outlive the reader. After a failure `out` is
// left half filled and has to be dropped, as parse does.
struct Reader {
    const tinygltf::Model& in;
    ModelAsset& out;
    std::string error;

    // Keeps the first reason and returns false, so a caller can write `return fail(...)`.
    // viewAccessor writes into the same `error` itself, which is why its failures are passed on
    // with a plain `return false`.
    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    bool checkRequiredExtensions() {
        // The loop returns on its first pass, so a single required extension refuses the file.
        // Extensions the file merely uses, without requiring them, are not looked at.
        for (const std::string& e : in.extensionsRequired)
            return fail("uses the extension " + e + ", which is not supported");
        return true;
    }

    void readImages() {
        for (std::size_t i = 0; i < in.images.size(); ++i) {
            const tinygltf::Image& src = in.images[i];
            auto img = std::make_shared<Texture>();
            std::string name = src.name.empty() ? "picture " + std::to_string(i) : src.name;
            // Negative sizes count as 0, which leads to the warning below. The product is taken in
            // size_t, so large pictures do not overflow an int.
            std::size_t pixels = static_cast<std::size_t>(std::max(src.width, 0)) * std::max(src.height, 0);
            int bytes = src.bits == 16 ? 2 : 1;
            // The size is compared with what four channels per pixel need, so the copy below
            // cannot read past the data. For 16 bits, channel k sits in bytes 2k and 2k + 1, and
            // channel 3 is taken from byte 7.
            if (src.component == 4 && pixels > 0 && src.image.size() == pixels * 4 * bytes) {
                img->width = src.width;
                img->height = src.height;
                img->pixels.resize(pixels * 4);
                // 16-bit channels keep their high byte (little-endian).
                for (std::size_t k = 0; k < pixels * 4; ++k) img->pixels[k] = src.image[k * bytes + bytes - 1];
            } else {
                out.warnings.push_back(name + ": picture not decoded; drawn without it");
            }
            // Pushed even when the picture was not decoded, because textureImage uses image
            // numbers as indices into out.textures. Leaving one out would shift every later
            // picture.
            out.textures.push_back(std::move(img));
        }
    }

    // Follows a glTF texture to its picture and returns the picture's number, or -1 when there is
    // none. The bound is out.textures, so readImages has to run first.
    int textureImage(int texture) const {
        if (texture < 0 || static_cast<std::size_t>(texture) >= in.textures.size()) return -1;
        int source = in.textures[static_cast<std::size_t>(texture)].source;
        return source >= 0 && static_cast<std::size_t>(source) < out.textures.size() ? source : -1;
    }

    void readMaterials() {
        for (std::size_t i = 0; i < in.materials.size(); ++i) {
            const tinygltf::Material& src = in.materials[i];
            ModelMaterial m;
            m.name = src.name.empty() ? "material " + std::to_string(i) : src.name;
            const auto& pbr = src.pbrMetallicRoughness;
            // The material's own initial color serves as the fallback, so a factor list that is
            // too short leaves it as it was.
            m.baseColor = toColor(pbr.baseColorFactor, m.baseColor);
            m.baseColorTexture = textureImage(pbr.baseColorTexture.index);
            m.emission = toColor(src.emissiveFactor, m.emission);
            m.metallic = static_cast<float>(pbr.metallicFactor);
            m.roughness = static_cast<float>(pbr.roughnessFactor);
            // One material per glTF material, in order: readPrimitive checks a primitive's
            // material number against this list and stores it unchanged.
            out.materials.push_back(std::move(m));
        }
    }

    // Fills the vertices and the bounds. It runs before the other attributes because the vertex
    // count found here is the one they are all measured against.
    bool readPositions(const tinygltf::Primitive& p, const std::string& what, RenderMesh& mesh, MeshData& tri) {
        auto it = p.attributes.find("POSITION");
        if (it == p.attributes.end()) return fail(what + ": no POSITION attribute");
        AccessorView v;
        if (!viewAccessor(in, it->second, what + " POSITION", {3}, {kFloat}, v, error)) return false;
        // Positions are stored already mirrored, so the bounds below are those of the mirrored
        // mesh and need no conversion of their own.
        tri.vertices.resize(v.count);
        for (std::size_t i = 0; i < v.count; ++i) {
            Vec3 q = mirror(Vec3(v.real(i, 0), v.real(i, 1), v.real(i, 2)));
            if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
                return fail(what + " POSITION: vertex " + std::to_string(i) + " is not a finite point");
            tri.vertices[i] = q;
        }
        // Starting from the first vertex rather than from zero keeps the origin out of the bounds
        // when the mesh does not reach it.
        mesh.bounds = {tri.vertices[0], tri.vertices[0]};
        for (const Vec3& q : tri.vertices) {
            mesh.bounds.min = glm::min(mesh.bounds.min, q);
            mesh.bounds.max = glm::max(mesh.bounds.max, q);
        }
        return true;
    }

    // An optional attribute with one element per vertex.
    bool optional(const tinygltf::Primitive& p, const char* name, const std::string& what, std::size_t vertices,
                  std::initializer_list<int> types, std::initializer_list<int> allowed, AccessorView& v,
                  bool& present) {
        // A missing attribute is a success with `present` false, and `v` is then left untouched.
        // readPrimitive reuses one view for several attributes, so it must test `present` before
        // reading from it.
        auto it = p.attributes.find(name);
        present = it != p.attributes.end();
        if (!present) return true;
        if (!viewAccessor(in, it->second, what + " " + name, types, allowed, v, error)) return false;
        // The callers read the view by vertex number, so a shorter one would be read past its end.
        if (v.count != vertices)
            return fail(what + " " + name + ": " + std::to_string(v.count) + " elements for " +
                        std::to_string(vertices) + " vertices");
        return true;
    }

    bool readIndices(const tinygltf::Primitive& p, const std::string& what, MeshData& tri) {
        std::size_t n = tri.vertices.size();
        if (p.indices < 0) {
            // Without indices each run of three vertices is a triangle, so the count must divide
            // by 3: 6 vertices give the indices 0 to 5.
            if (n % 3) return fail(what + ": " + std::to_string(n) + " vertices without indices are no triangles");
            tri.indices.resize(n);
            for (std::size_t i = 0; i < n; ++i) tri.indices[i] = static_cast<std::uint32_t>(i);
        } else {
            AccessorView v;
            if (!viewAccessor(in, p.indices, what + " indices", {1}, {kUByte, kUShort, kUInt}, v, error)) return false;
            if (v.count % 3) return fail(what + " indices: " + std::to_string(v.count) + " is not a multiple of 3");
            tri.indices.resize(v.count);
            for (std::size_t i = 0; i < v.count; ++i) {
                // Each index is checked once here, which lets later code such as the bounds or
                // drawing side index the vertices without a check of its own.
                std::uint32_t k = v.whole(i, 0);
                if (k >= n)
                    return fail(what + " indices: index " + std::to_string(k) + " at " + std::to_string(i) +
                                " is past the " + std::to_string(n) + " vertices");
                tri.indices[i] = k;
            }
        }
        // Mirroring x turns the winding round: turn it back.
        for (std::size_t i = 0; i + 2 < tri.indices.size(); i += 3) std::swap(tri.indices[i + 1], tri.indices[i + 2]);
        return true;
    }

    // Up to eight joints per vertex in two sets; keeps the four largest
    // weights, scaled to sum to 1.
    bool readSkinning(const tinygltf::Primitive& p, const std::string& what, std::size_t n, RenderMesh& mesh,
                      bool& reduced) {
        AccessorView j0, w0, j1, w1;
        bool hasJ0, hasW0, hasJ1, hasW1;
        if (!optional(p, "JOINTS_0", what, n, {4}, {kUByte, kUShort}, j0, hasJ0) ||
            !optional(p, "WEIGHTS_0", what, n, {4}, {kFloat, kUByte, kUShort}, w0, hasW0) ||
            !optional(p, "JOINTS_1", what, n, {4}, {kUByte, kUShort}, j1, hasJ1) ||
            !optional(p, "WEIGHTS_1", what, n, {4}, {kFloat, kUByte, kUShort}, w1, hasW1))
            return false;
        // Without set 0 the mesh stays unskinned, with empty joint and weight lists.
        if (!hasJ0 && !hasW0) return true;
        // Joints without weights, or the reverse, cannot be combined, so each set has to be whole
        // or absent.
        if (hasJ0 != hasW0 || hasJ1 != hasW1) return fail(what + ": JOINTS and WEIGHTS sets do not pair up");
        mesh.joints.resize(n);
        mesh.weights.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Starts as zeros, so with one set the upper four entries carry no weight.
            std::array<std::pair<float, std::uint32_t>, 8> all{};
            for (int c = 0; c < 4; ++c) {
                all[static_cast<std::size_t>(c)] = {w0.real(i, c), j0.whole(i, c)};
                if (hasJ1) all[static_cast<std::size_t>(c + 4)] = {w1.real(i, c), j1.whole(i, c)};
            }
            if (hasJ1) {
                // Counts the influences that really pull, so eight slots with four in use cause no
                // warning. `reduced` is set but not cleared, since readMeshes shares it between
                // the primitives of a mesh.
                if (std::count_if(all.begin(), all.end(), [](auto& e) { return e.first > 0; }) > 4) reduced = true;
                // Largest first, so the first four are the ones kept. Being stable, the sort
                // leaves equal weights in file order. With a single set there is nothing to drop
                // and the file's order stays.
                std::stable_sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.first > b.first; });
            }
            float sum = 0;
            for (int c = 0; c < 4; ++c) {
                float w = all[static_cast<std::size_t>(c)].first;
                if (!std::isfinite(w) || w < 0)
                    return fail(what + " WEIGHTS: vertex " + std::to_string(i) +
                                " has a weight that is not a number at or above 0");
                sum += w;
            }
            // Dividing by the sum makes up for dropped weights. With 0.5, 0.3, 0.1, 0.05 kept out
            // of six, the sum is 0.95 and the first becomes about 0.526. A vertex whose weights
            // are all 0 is given wholly to joint 0, which avoids a division by zero.
            for (int c = 0; c < 4; ++c) {
                const auto& [w, joint] = all[static_cast<std::size_t>(c)];
                // A slot without weight gets joint 0, so a stray number in it does no harm. The
                // cast loses nothing, because joints are read from 8 or 16 bit values.
                mesh.joints[i][static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(w > 0 ? joint : 0);
                mesh.weights[i][c] = sum > 0 ? w / sum : (c == 0 ? 1.0f : 0.0f);
            }
        }
        return true;
    }

    bool readPrimitive(const tinygltf::Primitive& p, const std::string& name, const std::string& what,
                       ModelPrimitive& prim, bool& reduced) {
        // A mode of -1 means none was given, and glTF's default is triangles.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
            return fail(what + ": drawing mode " + std::to_string(p.mode) + " is not supported (triangles only)");
        // Morph targets cost a warning and not a failure: the base shape is still complete without
        // them.
        if (!p.targets.empty()) out.warnings.push_back(what + ": morph targets are not supported; drawn without them");
        auto mesh = std::make_shared<RenderMesh>();
        mesh->name = name;
        auto tri = std::make_shared<MeshData>();
        if (!readPositions(p, what, *mesh, *tri)) return false;
        std::size_t n = tri->vertices.size();
        AccessorView v;
        bool present = false;
        if (!optional(p, "NORMAL", what, n, {3}, {kFloat}, v, present)) return false;
        if (present) {
            // Normals are directions, and reflecting x acts on them just as on positions.
            mesh->normals.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                mesh->normals[i] = mirror(Vec3(v.real(i, 0), v.real(i, 1), v.real(i, 2)));
        }
        // Texture coordinates may be stored as floats or as 8 or 16 bit integers, as glTF allows.
        if (!optional(p, "TEXCOORD_0", what, n, {2}, {kFloat, kUByte, kUShort}, v, present)) return false;
        if (present) {
            mesh->uvs.resize(n);
            // glTF counts v down from the picture's top row, the engine up from its bottom.
            for (std::size_t i = 0; i < n; ++i) mesh->uvs[i] = Vec2(v.real(i, 0), 1 - v.real(i, 1));
        }
        if (!optional(p, "TANGENT", what, n, {4}, {kFloat}, v, present)) return false;
        if (present) {
            mesh->tangents.resize(n);
            // Mirroring flips the bitangent's side too.
            for (std::size_t i = 0; i < n; ++i)
                mesh->tangents[i] = Vec4(-v.real(i, 0), v.real(i, 1), v.real(i, 2), -v.real(i, 3));
        }
        if (!readSkinning(p, what, n, *mesh, reduced) || !readIndices(p, what, *tri)) return false;
        // The size is cast to int so that a negative number, meaning no material, compares as
        // smaller and passes through. Compared as unsigned it would turn into a huge index and be
        // refused. The check needs readMaterials to have run.
        if (p.material >= static_cast<int>(out.materials.size()))
            return fail(what + ": material " + std::to_string(p.material) + " does not exist");
        prim.material = p.material;
        // The triangles are handed over last, once positions and indices are both complete.
        mesh->triangles = std::move(tri);
        prim.mesh = std::move(mesh);
        return true;
    }

    bool readMeshes() {
        for (std::size_t m = 0; m < in.meshes.size(); ++m) {
            const tinygltf::Mesh& src = in.meshes[m];
            ModelMesh mesh;
            mesh.name = src.name.empty() ? "mesh " + std::to_string(m) : src.name;
            // Shared by all primitives of the mesh, so there is one warning per mesh however many
            // of them lose weights.
            bool reduced = false;
            for (std::size_t k = 0; k < src.primitives.size(); ++k) {
                ModelPrimitive prim;
                std::string what = "mesh \"" + mesh.name + "\" primitive " + std::to_string(k);
                if (!readPrimitive(src.primitives[k], mesh.name, what, prim, reduced)) return false;
                mesh.primitives.push_back(std::move(prim));
            }
            if (reduced)
                out.warnings.push_back("mesh \"" + mesh.name +
                                       "\": some vertices have more than four joint weights; kept the four largest");
            out.meshes.push_back(std::move(mesh));
        }
        return true;
    }

    bool readNodes() {
        std::size_t count = in.nodes.size();
        // All nodes are made before any is read, so that a parent can write its number into a
        // child that comes later in the file, and the reference `n` stays valid throughout the
        // loop.
        out.nodes.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const tinygltf::Node& src = in.nodes[i];
            ModelNode& n = out.nodes[i];
            n.name = src.name.empty() ? "node " + std::to_string(i) : src.name;
            std::replace(n.name.begin(), n.name.end(), '/', '_');  // '/' separates paths
            // -1 stands for no mesh and passes, thanks to the signed comparison. The same holds
            // for the skin below.
            if (src.mesh >= static_cast<int>(in.meshes.size()))
                return fail("node \"" + n.name + "\": mesh " + std::to_string(src.mesh) + " does not exist");
            if (src.skin >= static_cast<int>(in.skins.size()))
                return fail("node \"" + n.name + "\": skin " + std::to_string(src.skin) + " does not exist");
            n.mesh = src.mesh;
            // A skin means nothing without a mesh to deform, so it is dropped there.
            n.skin = src.mesh >= 0 ? src.skin : -1;
            // A full matrix takes the place of separate translation, rotation and scale. glTF and
            // glm both store columns first, so the sixteen numbers are copied in order.
            if (src.matrix.size() == 16) {
                glm::mat4 m = mirror(glm::mat4(glm::make_mat4(src.matrix.data())));
                if (!decompose(m, n.translation, n.rotation, n.scale))
                    return fail("node \"" + n.name + "\": its matrix is not a placement");
            } else {
                if (src.translation.size() == 3)
                    n.translation = mirror(Vec3(src.translation[0], src.translation[1], src.translation[2]));
                if (src.rotation.size() == 4) n.rotation = glm::normalize(mirror(quatOf(src.rotation)));
                // Scale is not mirrored: a scale along the axes is the same on both sides of the
                // reflection.
                if (src.scale.size() == 3) n.scale = Vec3(src.scale[0], src.scale[1], src.scale[2]);
            }
            for (int c : src.children) {
                if (c < 0 || static_cast<std::size_t>(c) >= count || static_cast<std::size_t>(c) == i)
                    return fail("node \"" + n.name + "\": child " + std::to_string(c) + " does not exist");
                // Refusing a second parent also catches a child listed twice. From here on each
                // node has at most one parent, on which the walks up the tree in namePaths rely.
                if (out.nodes[static_cast<std::size_t>(c)].parent >= 0)
                    return fail("node " + std::to_string(c) + " has more than one parent");
                out.nodes[static_cast<std::size_t>(c)].parent = static_cast<int>(i);
                n.children.push_back(c);
            }
        }
        // Roots are needed before paths, since namePaths starts from them.
        return readRoots() && namePaths();
    }

    bool readRoots() {
        // Without a default scene the first one is used. When that scene does not exist either,
        // every node without a parent becomes a root.
        int scene = in.defaultScene >= 0 ? in.defaultScene : 0;
        if (!in.scenes.empty() && static_cast<std::size_t>(scene) < in.scenes.size()) {
            for (int r : in.scenes[static_cast<std::size_t>(scene)].nodes) {
                if (r < 0 || static_cast<std::size_t>(r) >= out.nodes.size())
                    return fail("scene " + std::to_string(scene) + ": node " + std::to_string(r) + " does not exist");
                // A node with a parent would be reached both as a root and through that parent.
                if (out.nodes[static_cast<std::size_t>(r)].parent >= 0)
                    return fail("scene " + std::to_string(scene) + ": node " + std::to_string(r) + " is not a root");
                out.roots.push_back(r);
            }
        } else {
            for (std::size_t i = 0; i < out.nodes.size(); ++i)
                if (out.nodes[i].parent < 0) out.roots.push_back(static_cast<int>(i));
        }
        return true;
    }

    // Sibling names made unique and paths given, from the roots down. A
    // node reached twice, or never though a descendant of a root, means a
    // cycle of parents.
    bool namePaths() {
        // Filled in reverse, so that the last entry, popped first, is the first root. Children are
        // pushed in reverse for the same reason, which keeps the file's order.
        std::vector<int> stack(out.roots.rbegin(), out.roots.rend());
        std::vector<char> seen(out.nodes.size(), 0);
        auto unique = [&](const std::vector<int>& siblings) {
            for (std::size_t a = 0; a < siblings.size(); ++a) {
                ModelNode& n = out.nodes[static_cast<std::size_t>(siblings[a])];
                for (std::size_t b = 0; b < a; ++b)
                    if (out.nodes[static_cast<std::size_t>(siblings[b])].name == n.name) {
                        // Two siblings 4 and 7, both named "arm", become "arm" and "arm.7". The
                        // earlier one keeps its name.
                        n.name.append(1, '.').append(std::to_string(siblings[a]));
                        break;
                    }
            }
        };
        unique(out.roots);
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            // The old count is tested and then raised, so the first visit passes and a second one
            // fails.
            if (seen[static_cast<std::size_t>(i)]++) return fail("node " + std::to_string(i) + " is its own ancestor");
            ModelNode& n = out.nodes[static_cast<std::size_t>(i)];
            // A parent is popped before its children are pushed, so its path is ready here. Nodes
            // the walk does not reach keep an empty path, and readSkins and readChannel take that
            // as the sign of a node outside the scene.
            n.path = n.parent < 0 ? n.name : out.nodes[static_cast<std::size_t>(n.parent)].path + "/" + n.name;
            // Done before the children are visited, because their paths are built from these
            // names.
            unique(n.children);
            for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.push_back(*c);
        }
        for (std::size_t i = 0; i < out.nodes.size(); ++i)
            if (out.nodes[i].parent >= 0 && !seen[i]) {
                // Below a node outside the scene: not built, but a loop there
                // must still be refused.
                int steps = 0;
                // A chain of parents without a loop has fewer links than there are nodes. Taking
                // more steps than nodes therefore proves a loop: with two nodes that are each
                // other's parent, the third step fails.
                for (int p = out.nodes[i].parent; p >= 0; p = out.nodes[static_cast<std::size_t>(p)].parent)
                    if (++steps > static_cast<int>(out.nodes.size()))
                        return fail("node " + std::to_string(i) + " is its own ancestor");
            }
        return true;
    }

    // Needs the paths from namePaths: a joint has to be a node of the scene that is built, or
    // nothing would move it.
    bool readSkins() {
        for (std::size_t s = 0; s < in.skins.size(); ++s) {
            const tinygltf::Skin& src = in.skins[s];
            ModelSkin skin;
            skin.name = src.name.empty() ? "skin " + std::to_string(s) : src.name;
            std::string what = "skin \"" + skin.name + "\"";
            if (src.joints.empty()) return fail(what + ": no joints");
            if (src.joints.size() > ModelAsset::kMaxJoints)
                return fail(what + ": " + std::to_string(src.joints.size()) + " joints; at most " +
                            std::to_string(ModelAsset::kMaxJoints) + " are supported");
            for (int j : src.joints) {
                if (j < 0 || static_cast<std::size_t>(j) >= out.nodes.size())
                    return fail(what + ": joint node " + std::to_string(j) + " does not exist");
                if (out.nodes[static_cast<std::size_t>(j)].path.empty())
                    return fail(what + ": joint node " + std::to_string(j) + " is not in the model's scene");
                skin.joints.push_back(j);
            }
            // Identity matrices stand in when the file gives none, which is glTF's rule for a
            // missing accessor.
            skin.inverseBind.assign(skin.joints.size(), glm::mat4(1));
            if (src.inverseBindMatrices >= 0) {
                AccessorView v;
                if (!viewAccessor(in, src.inverseBindMatrices, what + " inverseBindMatrices", {16}, {kFloat}, v, error))
                    return false;
                // More matrices than joints are accepted and the extra ones ignored; fewer would
                // leave a joint without one.
                if (v.count < skin.joints.size())
                    return fail(what + " inverseBindMatrices: " + std::to_string(v.count) + " matrices for " +
                                std::to_string(skin.joints.size()) + " joints");
                for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                    glm::mat4 m;
                    // Sixteen numbers per element, columns first, go straight into glm's storage.
                    // The matrix is then mirrored like the vertices it is applied to.
                    for (int c = 0; c < 16; ++c) glm::value_ptr(m)[c] = v.real(j, c);
                    skin.inverseBind[j] = mirror(m);
                }
            }
            // The radii stay 0 until checkSkinnedMeshes measures them, so a joint that pulls no
            // vertex keeps 0.
            skin.jointRadius.assign(skin.joints.size(), 0.0f);
            out.skins.push_back(std::move(skin));
        }
        return true;
    }

    // Joint indices against the skin they are drawn with, and the reach of
    // each joint over its vertices.
    bool checkSkinnedMeshes() {
        // Goes by node, because it is the node that pairs a mesh with a skin. A mesh used with two
        // skins is checked against both, and a skin used by several meshes gathers the largest
        // reach over all of them.
        for (const ModelNode& n : out.nodes) {
            if (n.mesh < 0) continue;
            for (const ModelPrimitive& p : out.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
                const RenderMesh& mesh = *p.mesh;
                if (!mesh.skinned()) continue;
                if (n.skin < 0) continue;  // drawn unskinned
                ModelSkin& skin = out.skins[static_cast<std::size_t>(n.skin)];
                for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
                    for (int c = 0; c < 4; ++c) {
                        std::size_t j = mesh.joints[i][static_cast<std::size_t>(c)];
                        // Slots without weight do not move the vertex, so they neither count
                        // towards the reach nor need a valid joint.
                        if (mesh.weights[i][c] <= 0) continue;
                        if (j >= skin.joints.size())
                            return fail("mesh \"" + mesh.name + "\": vertex " + std::to_string(i) + " names joint " +
                                        std::to_string(j) + " of skin \"" + skin.name + "\", which has " +
                                        std::to_string(skin.joints.size()));
                        // The inverse bind matrix takes the vertex into the joint's own space,
                        // where its length is the distance from the joint. For a joint bound at
                        // (0, 2, 0) without rotation, a vertex at (0, 5, 0) becomes (0, 3, 0) and
                        // gives a radius of 3.
                        Vec3 local(skin.inverseBind[j] * Vec4(mesh.triangles->vertices[i], 1));
                        skin.jointRadius[j] = std::max(skin.jointRadius[j], glm::length(local));
                    }
                }
            }
        }
        return true;
    }

    // Turns one channel and its sampler into a track of the clip. It returns true without adding a
    // track for a channel that is left out; false fails the whole file.
    bool readChannel(const tinygltf::Animation& a, std::size_t c, const std::string& what, AnimationClip& clip) {
        const tinygltf::AnimationChannel& ch = a.channels[c];
        std::string where = what + " channel " + std::to_string(c);
        if (ch.target_path == "weights") {
            out.warnings.push_back(where + ": morph target weights are not supported; channel left out");
            return true;
        }
        TransformTrack track;
        if (ch.target_path == "translation")
            track.target = TrackTarget::Translation;
        else if (ch.target_path == "rotation")
            track.target = TrackTarget::Rotation;
        else if (ch.target_path == "scale")
            track.target = TrackTarget::Scale;
        else
            return fail(where + ": unknown target path \"" + ch.target_path + "\"");
        if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= out.nodes.size())
            return fail(where + ": targets node " + std::to_string(ch.target_node) + ", but the file has " +
                        std::to_string(out.nodes.size()) + " nodes");
        const ModelNode& node = out.nodes[static_cast<std::size_t>(ch.target_node)];
        if (node.path.empty()) return true;  // outside the scene: never built
        // Tracks name their node by path and not by number, so the names must be final by now.
        track.path = node.path;
        if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= a.samplers.size())
            return fail(where + ": sampler " + std::to_string(ch.sampler) + " does not exist");
        const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(ch.sampler)];
        if (s.interpolation == "STEP")
            track.interpolation = Interpolation::Step;
        else if (s.interpolation == "CUBICSPLINE")
            track.interpolation = Interpolation::CubicSpline;
        else if (s.interpolation == "LINEAR" || s.interpolation.empty())
            track.interpolation = Interpolation::Linear;
        else
            return fail(where + ": unknown interpolation \"" + s.interpolation + "\"");
        AccessorView times, values;
        // A rotation is a quaternion of four numbers; translation and scale have three.
        int components = track.target == TrackTarget::Rotation ? 4 : 3;
        if (!viewAccessor(in, s.input, where + " input", {1}, {kFloat}, times, error) ||
            !viewAccessor(in, s.output, where + " output", {components}, {kFloat}, values, error))
            return false;
        track.times.resize(times.count);
        for (std::size_t i = 0; i < times.count; ++i) track.times[i] = times.real(i, 0);
        // Asked after interpolation and times are set. In glTF a cubic spline stores three values
        // per key, an in-tangent, the value and an out-tangent, so 5 keys need 15; the other kinds
        // need one per key.
        std::size_t need = track.valuesNeeded();
        if (values.count != need)
            return fail(where + " output: " + std::to_string(values.count) + " values for " +
                        std::to_string(times.count) + " key times (needs " + std::to_string(need) + ")");
        track.values.resize(need);
        // Mirroring just flips signs, so it is right for spline tangents as well as for values.
        // For this reason the quaternions are not normalized here: a tangent has no unit length.
        for (std::size_t i = 0; i < need; ++i) {
            if (components == 4) {
                Quat q = mirror(Quat(values.real(i, 3), values.real(i, 0), values.real(i, 1), values.real(i, 2)));
                track.values[i] = toVec4(q);
            } else {
                Vec3 p(values.real(i, 0), values.real(i, 1), values.real(i, 2));
                // Scale keeps its signs, as in readNodes. The fourth number is unused padding for
                // both kinds.
                track.values[i] = Vec4(track.target == TrackTarget::Translation ? mirror(p) : p, 0);
            }
        }
        std::string why;
        // The track is moved away here, so the message is built from `where` and the clip's own
        // reason.
        if (!clip.addTrack(std::move(track), why)) return fail(where + ": " + why);
        return true;
    }

    bool readAnimations() {
        for (std::size_t i = 0; i < in.animations.size(); ++i) {
            const tinygltf::Animation& a = in.animations[i];
            auto clip = std::make_shared<AnimationClip>();
            clip->name = a.name.empty() ? "animation " + std::to_string(i) : a.name;
            std::string what = "animation \"" + clip->name + "\"";
            for (std::size_t c = 0; c < a.channels.size(); ++c)
                if (!readChannel(a, c, what, *clip)) return false;
            // A clip is kept even when all its channels were left out, so its name can still be
            // found.
            out.animations.push_back(std::move(clip));
        }
        return true;
    }

    // The order matters. Materials look up pictures, primitives check material numbers, skins and
    // animations need node paths, and checkSkinnedMeshes needs meshes, nodes and skins together.
    // The && chain stops at the first failure.
    bool read() {
        if (!checkRequiredExtensions()) return false;
        readImages();
        readMaterials();
        return readMeshes() && readNodes() && readSkins() && checkSkinnedMeshes() && readAnimations();
    }
};

// Goes by the four bytes a binary container starts with, not by the file's extension, so a
// misnamed file is still read as what it is.
bool isBinary(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == 'g' && bytes[1] == 'l' && bytes[2] == 'T' && bytes[3] == 'F';
}

// The caller must make sure that four bytes are there from `at`. Each byte is widened before the
// shift, since a plain byte would become a signed int and 24 places could reach its sign bit. The
// bytes 10 02 00 00 in hex give 528.
std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The JSON of a binary container: its first chunk, when the header holds
// one of type "JSON" that fits in the file; empty otherwise (tinygltf then
// says what is wrong with the container).
std::string_view jsonChunk(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kHeader = 12, kChunkHeader = 8;
    // The letters J, S, O, N as bytes 4A 53 4F 4E, read with the lowest byte first.
    constexpr std::uint32_t kJson = 0x4E4F534A;
    // The chunk's length sits at byte 12 and its type at byte 16. The size is tested first, so
    // both can be read.
    if (bytes.size() < kHeader + kChunkHeader || littleEndian32(bytes, kHeader + 4) != kJson) return {};
    const std::size_t length = littleEndian32(bytes, kHeader);
    // At least 20 bytes are known to exist, so the subtraction cannot wrap. A file of 100 bytes
    // has room for a chunk of at most 80.
    if (length > bytes.size() - kHeader - kChunkHeader) return {};
    // The view points into `bytes` and is valid only as long as they are.
    return {reinterpret_cast<const char*>(bytes.data()) + kHeader + kChunkHeader, length};
}

// The glTF JSON through the positioned reader first, so its faults name a line.
bool checkJson(std::span<const std::uint8_t> bytes, const std::string& source, std::string& error) {
    if (!isBinary(bytes))
        return checkGltfJson({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, source, error);
    const std::string_view json = jsonChunk(bytes);
    // No chunk found counts as passed, which leaves the complaint to tinygltf.
    return json.empty() || checkGltfJson(json, source + " (its JSON chunk)", error);
}

}  // namespace

// Returns the first mesh of that name, or null; names may repeat. The pointer goes into the
// asset's own list, so it ends with the asset or when the list is changed.
const ModelMesh* ModelAsset::findMesh(std::string_view name) const {
    for (const ModelMesh& m : meshes)
        if (m.name == name) return &m;
    return nullptr;
}

// The first clip of that name, or null. The caller shares ownership, so the clip can outlive the
// asset.
std::shared_ptr<AnimationClip> ModelAsset::findAnimation(std::string_view name) const {
    for (const auto& a : animations)
        if (a->name == name) return a;
    return nullptr;
}

// Counts each mesh once, however many nodes draw it. Every primitive must have its mesh and
// triangles, which readPrimitive sets.
std::size_t ModelAsset::triangleCount() const {
    std::size_t n = 0;
    for (const ModelMesh& m : meshes)
        for (const ModelPrimitive& p : m.primitives) n += p.mesh->triangles->triangleCount();
    return n;
}

std::shared_ptr<ModelAsset> ModelAsset::parse(std::span<const std::uint8_t> bytes, std::string_view source,
                                              const std::filesystem::path& folder, std::string& error) {
    std::string src(source);
    if (bytes.empty()) {
        error = src + ": empty file";
        return nullptr;
    }
    // Tested here as well as in readModelFile, because bytes may come from elsewhere. It also
    // keeps the casts to unsigned below from cutting the size short.
    if (bytes.size() > kMaxFileSize) {
        error = src + ": larger than 1 GiB";
        return nullptr;
    }
    // The error is passed on without a prefix, since the check is given the source name and puts
    // it in the message itself.
    if (!checkJson(bytes, src, error)) return nullptr;
    // Lives on this stack frame together with the loader, which keeps a pointer to it for the
    // callbacks.
    FileAccess access{folder};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&fileExists, &expandPath, &readWholeFile, &refuseWrite, &access});
    tinygltf::Model model;
    std::string err, warn;
    std::string base = folder.empty() ? std::string() : folder.string();
    bool ok =
        isBinary(bytes)
            ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()), base)
            : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<unsigned>(bytes.size()), base);
    if (!ok) {
        error = src + ": not a readable glTF file: " + (err.empty() ? "unknown reason" : firstLine(err));
        return nullptr;
    }
    auto asset = std::make_shared<ModelAsset>();
    // The asset is handed out only after a full read; on failure it is released with whatever was
    // filled in.
    Reader reader{model, *asset, {}};
    if (!reader.read()) {
        error = src + ": " + reader.error;
        return nullptr;
    }
    return asset;
}

namespace {

// The lookup that applySettings calls for a clip name, with the asset as its context. The raw
// pointer stays valid after the local share ends, because the asset still holds the clip. An
// unknown name gives null.
AnimationClip* findClip(void* context, std::string_view name) {
    auto clip = static_cast<const ModelAsset*>(context)->findAnimation(name);
    return clip.get();
}

}  // namespace

std::shared_ptr<ModelAsset> ModelAsset::loadFile(const std::filesystem::path& file, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readModelFile(file, bytes, error)) return nullptr;
    // A bare file name has no parent path, and an empty folder would tell parse to refuse all
    // external files, so the current folder is named instead.
    std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    auto asset = parse(bytes, file.string(), folder, error);
    if (!asset) return nullptr;
    std::filesystem::path settings = file;
    // For "models/a.gltf" this is "models/a.clips.json". A "models/a.glb" would use the same
    // settings.
    settings.replace_extension(".clips.json");
    std::error_code ec;
    // The settings are optional, so a missing file leaves the clips as read. Once the file is
    // there, a fault in it fails the whole load.
    if (std::filesystem::is_regular_file(settings, ec)) {
        std::vector<std::uint8_t> text;
        if (!readModelFile(settings, text, error)) return nullptr;
        std::string_view json(reinterpret_cast<const char*>(text.data()), text.size());
        if (!AnimationClip::applySettings(json, settings.string(), &findClip, asset.get(), error)) return nullptr;
    }
    return asset;
}

}  // namespace Kelvane::Engine
