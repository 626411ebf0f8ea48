#pragma once
// A glTF file's JSON (the whole .gltf, or the JSON chunk of a .glb) read
// through the positioned JSON reader before tinygltf sees it, so that a
// fault of the JSON itself is an error naming the file's line: malformed
// text, a number too large to hold, an index to nothing (a node's mesh, an
// accessor's buffer view, an animation channel's node...), a negative or
// empty size, a buffer view past the end of its buffer.
#include <string>
#include <string_view>

namespace Kelvane::Engine {

// False with `error` ("models/a.gltf:12: field \"nodes[2].mesh\": mesh 7
// does not exist (the file has 2)") at the first fault found.
bool checkGltfJson(std::string_view json, const std::string& file, std::string& error);

}  // namespace Kelvane::Engine
