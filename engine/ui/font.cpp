/*
 * Opens a font in two steps. open() reads four bytes to turn away files that are not fonts, and
 * data() reads the whole file on the first request and keeps it in mutable members, so later calls
 * do not touch the disk.
 */
#include "engine/ui/font.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Kelvane::Engine {

namespace {
// The first four bytes of TrueType, OpenType (CFF), Apple TrueType and font
// collection files.
bool isFontSignature(const char (&tag)[4]) {
    static const char kSignatures[][4] = {
        {0, 1, 0, 0}, {'O', 'T', 'T', 'O'}, {'t', 'r', 'u', 'e'}, {'t', 't', 'c', 'f'}};
    for (const auto& s : kSignatures)
        if (std::memcmp(tag, s, 4) == 0) return true;
    return false;
}
}  // namespace

std::shared_ptr<Font> Font::open(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return nullptr;
    }
    char tag[4] = {};
    // A file shorter than four bytes fails the read and gets the same error as a wrong signature.
    if (!in.read(tag, 4) || !isFontSignature(tag)) {
        error = "not a TrueType or OpenType font";
        return nullptr;
    }
    return std::make_shared<Font>(file);
}

const std::vector<std::uint8_t>& Font::data(std::string& error) const {
    if (loaded_) return bytes_;
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        error = "cannot open " + file_.string();
        return bytes_;
    }
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Set only once the file has opened, so after a failure the next call tries again.
    loaded_ = true;
    return bytes_;
}

}  // namespace Kelvane::Engine
