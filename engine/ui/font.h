#pragma once
// A TrueType or OpenType font by path (asset type "font"). Loading checks that
// the file is a font; its bytes are read the first time a renderer asks for
// them. Headless runs never rasterise text.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace Kelvane::Engine {

class Font : public Asset {
public:
    static constexpr const char* kAssetType = "font";
    const char* assetType() const override { return kAssetType; }

    explicit Font(std::filesystem::path file) : file_(std::move(file)) {}
    // Checks the file's signature; on failure nullptr and the reason.
    static std::shared_ptr<Font> open(const std::filesystem::path& file, std::string& error);

    const std::filesystem::path& file() const { return file_; }
    bool loaded() const { return loaded_; }
    // The font file's bytes, read on first use; empty with a reason in
    // `error` when the file cannot be read any more.
    const std::vector<std::uint8_t>& data(std::string& error) const;

private:
    std::filesystem::path file_;
    mutable std::vector<std::uint8_t> bytes_;
    mutable bool loaded_ = false;
};

}  // namespace Kelvane::Engine
