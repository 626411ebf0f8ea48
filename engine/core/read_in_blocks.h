#pragma once
// Reads a stream to its end in blocks rather than byte by byte.
#include <cstddef>
#include <istream>
#include <vector>

namespace Kelvane::Engine {

inline constexpr std::size_t kReadBlockBytes = std::size_t{1} << 16;

// `firstBlock` is where to start (the file's size as told, plus one so that
// the end is seen at once; 0 when unknown): a file that grew since is still
// read to its end.
template <class Byte>
void readInBlocks(std::istream& in, std::size_t firstBlock, std::vector<Byte>& bytes) {
    static_assert(sizeof(Byte) == 1);
    bytes.clear();
    std::size_t have = 0;
    std::size_t block = firstBlock ? firstBlock : kReadBlockBytes;
    for (;;) {
        bytes.resize(have + block);
        in.read(reinterpret_cast<char*>(bytes.data() + have), static_cast<std::streamsize>(block));
        const auto got = static_cast<std::size_t>(in.gcount());
        have += got;
        if (got < block) break;
        block = kReadBlockBytes;
    }
    bytes.resize(have);
}

}  // namespace Kelvane::Engine
