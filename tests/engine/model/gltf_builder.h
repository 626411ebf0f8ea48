#pragma once
// Writes small glTF files for tests and benchmarks: accessors over one
// binary buffer, meshes, nodes, skins and animations, as text (.gltf with
// the buffer as a data URI, or an external .bin) or binary (.glb). Values
// are given in glTF's own axes.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kelvane::Engine::ModelTest {

class GltfBuilder {
public:
    using Json = nlohmann::json;
    Json doc = {{"asset", {{"version", "2.0"}}}};

    // A float accessor of `components` per element (1, 2, 3, 4 or 16).
    int floats(const std::vector<float>& data, int components) {
        static const char* kTypes[] = {"", "SCALAR", "VEC2", "VEC3", "VEC4"};
        int view = addView(data.data(), data.size() * 4);
        Json a = {{"bufferView", view},
                  {"componentType", 5126},
                  {"count", data.size() / static_cast<std::size_t>(components)},
                  {"type", components == 16 ? "MAT4" : kTypes[components]}};
        if (components == 3) {  // positions need their bounds
            std::vector<float> lo(3, 1e30f), hi(3, -1e30f);
            for (std::size_t i = 0; i < data.size(); ++i) {
                lo[i % 3] = std::min(lo[i % 3], data[i]);
                hi[i % 3] = std::max(hi[i % 3], data[i]);
            }
            a["min"] = lo;
            a["max"] = hi;
        }
        return push("accessors", a);
    }
    // Unsigned shorts: "SCALAR" indices or "VEC4" joints.
    int ushorts(const std::vector<std::uint16_t>& data, const char* type) {
        int view = addView(data.data(), data.size() * 2);
        std::size_t per = std::string(type) == "VEC4" ? 4 : 1;
        return push("accessors",
                    {{"bufferView", view}, {"componentType", 5123}, {"count", data.size() / per}, {"type", type}});
    }

    int material(const std::vector<float>& baseColor, const std::vector<float>& emission = {0, 0, 0}) {
        return push("materials", {{"name", "material " + std::to_string(size("materials"))},
                                  {"pbrMetallicRoughness", {{"baseColorFactor", baseColor}, {"roughnessFactor", 0.5}}},
                                  {"emissiveFactor", emission}});
    }
    // A mesh of one primitive; `attributes` maps names to accessors.
    int mesh(const std::string& name, Json attributes, int indices = -1, int materialIndex = -1) {
        Json prim = {{"attributes", std::move(attributes)}};
        if (indices >= 0) prim["indices"] = indices;
        if (materialIndex >= 0) prim["material"] = materialIndex;
        return push("meshes", {{"name", name}, {"primitives", Json::array({prim})}});
    }
    int node(Json fields) { return push("nodes", std::move(fields)); }
    void scene(const std::vector<int>& roots) {
        doc["scenes"] = Json::array({{{"nodes", roots}}});
        doc["scene"] = 0;
    }
    // Without inverse bind matrices (-1) every joint's is the identity.
    int skin(const std::vector<int>& joints, int inverseBind) {
        Json s = {{"joints", joints}};
        if (inverseBind >= 0) s["inverseBindMatrices"] = inverseBind;
        return push("skins", s);
    }
    // Joints "Root" at the origin and "Root/Tip" one unit up, each at rest
    // under its inverse bind matrix (column-major: Root's the identity, Tip's
    // one unit down): the root node and the skin.
    struct TwoJoints {
        int root, skin;
    };
    TwoJoints rootAndTip() {
        const int inverseBind = floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,  //
                                        1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                                       16);
        const int tip = node({{"name", "Tip"}, {"translation", {0, 1, 0}}});
        const int root = node({{"name", "Root"}, {"children", {tip}}});
        return {root, skin({root, tip}, inverseBind)};
    }
    // An animation; channels are {node, path, input, output, interpolation}.
    struct Channel {
        int node;
        const char* path;
        int input, output;
        const char* interpolation = "LINEAR";
    };
    int animation(const std::string& name, const std::vector<Channel>& channels) {
        Json a = {{"name", name}, {"channels", Json::array()}, {"samplers", Json::array()}};
        for (const Channel& c : channels) {
            a["samplers"].push_back({{"input", c.input}, {"output", c.output}, {"interpolation", c.interpolation}});
            a["channels"].push_back(
                {{"sampler", a["samplers"].size() - 1}, {"target", {{"node", c.node}, {"path", c.path}}}});
        }
        return push("animations", a);
    }

    // The text form with the buffer inside as a data URI.
    std::string gltf() const {
        Json d = withBuffer("data:application/octet-stream;base64," + base64(bin_));
        return d.dump();
    }
    // The text form naming an external buffer file.
    std::string gltfNaming(const std::string& uri) const { return withBuffer(uri).dump(); }
    const std::vector<std::uint8_t>& buffer() const { return bin_; }
    // The binary container: JSON chunk and BIN chunk.
    std::vector<std::uint8_t> glb() const {
        Json d = withBuffer("");
        d["buffers"][0].erase("uri");
        std::string json = d.dump();
        while (json.size() % 4) json += ' ';
        std::vector<std::uint8_t> bin = bin_;
        while (bin.size() % 4) bin.push_back(0);
        std::vector<std::uint8_t> out(4);
        std::memcpy(out.data(), "glTF", 4);
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        u32(2);
        u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        u32(static_cast<std::uint32_t>(json.size()));
        u32(0x4E4F534A);  // "JSON"
        out.insert(out.end(), json.begin(), json.end());
        u32(static_cast<std::uint32_t>(bin.size()));
        u32(0x004E4942);  // "BIN\0"
        out.insert(out.end(), bin.begin(), bin.end());
        return out;
    }

    static void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }
    static void write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    int addView(const void* data, std::size_t bytes) {
        while (bin_.size() % 4) bin_.push_back(0);
        std::size_t offset = bin_.size();
        bin_.resize(offset + bytes);
        std::memcpy(bin_.data() + offset, data, bytes);
        return push("bufferViews", {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
    }
    int push(const char* list, Json item) {
        doc[list].push_back(std::move(item));
        return static_cast<int>(doc[list].size() - 1);
    }
    std::size_t size(const char* list) const { return doc.contains(list) ? doc[list].size() : 0; }
    Json withBuffer(const std::string& uri) const {
        Json d = doc;
        d["buffers"] = Json::array({{{"byteLength", bin_.size()}, {"uri", uri}}});
        return d;
    }

public:
    static std::string base64(const std::vector<std::uint8_t>& in) {
        static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (std::size_t i = 0; i < in.size(); i += 3) {
            std::uint32_t v = static_cast<std::uint32_t>(in[i]) << 16;
            if (i + 1 < in.size()) v |= static_cast<std::uint32_t>(in[i + 1]) << 8;
            if (i + 2 < in.size()) v |= in[i + 2];
            out += k[(v >> 18) & 63];
            out += k[(v >> 12) & 63];
            out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
            out += i + 2 < in.size() ? k[v & 63] : '=';
        }
        return out;
    }

private:
    std::vector<std::uint8_t> bin_;
};

}  // namespace Kelvane::Engine::ModelTest
