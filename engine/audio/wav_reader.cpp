/*
 * Turns the bytes of a WAVE file into a clip of 16-bit samples. The file is read whole, then its
 * chunks are walked in order: the fmt chunk is checked and kept, unknown chunks are skipped, and
 * the first data chunk is decoded and ends the walk. A failed check returns a null clip with a
 * reason. The byte access underneath is mostly unchecked, so the size checks must come before the
 * reads they cover.
 */
#include "engine/audio/wav_reader.h"

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace Kelvane::Engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint32_t kMaxSampleRate = 384000;
// The tail of KSDATAFORMAT_SUBTYPE_PCM after its first two bytes (the format code).
constexpr std::array<unsigned char, 14> kPcmGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// A little-endian view of bytes it does not own. Apart from tag, the readers do no bounds check,
// so callers must first make sure the offset and the bytes after it lie inside the span.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::byte> bytes) : bytes_(bytes) {}
    std::size_t size() const { return bytes_.size(); }
    // The low byte comes first: 0x44 then 0xAC reads as 0xAC44, which is 44100.
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(byte(at) | (byte(at + 1) << 8)); }
    std::uint32_t u32(std::size_t at) const {
        return static_cast<std::uint32_t>(byte(at)) | (static_cast<std::uint32_t>(byte(at + 1)) << 8) |
               (static_cast<std::uint32_t>(byte(at + 2)) << 16) | (static_cast<std::uint32_t>(byte(at + 3)) << 24);
    }
    // The array of five is a four-letter literal with its ending zero, which is not compared.
    bool tag(std::size_t at, const char (&id)[5]) const {
        return at + 4 <= bytes_.size() && std::memcmp(bytes_.data() + at, id, 4) == 0;
    }
    std::string tagText(std::size_t at) const {
        std::string s;
        for (std::size_t i = 0; i < 4; ++i) {
            auto c = static_cast<unsigned char>(byte(at + i));
            // Unprintable bytes become '?', so a damaged tag cannot put control characters into
            // the error message.
            s += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
        }
        return s;
    }
    unsigned byte(std::size_t at) const { return static_cast<unsigned>(bytes_[at]); }

private:
    std::span<const std::byte> bytes_;
};

struct Format {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

WavResult failure(std::string why) { return {nullptr, std::move(why)}; }

// Returns an empty string when the format is accepted, otherwise the reason. The fields of f are
// filled before they are checked, so f can be trusted only after an empty return.
std::string readFormat(const ByteReader& r, std::size_t at, std::uint32_t size, Format& f) {
    if (size < 16) return "the fmt chunk is " + std::to_string(size) + " bytes, fewer than the 16 it needs";
    std::uint16_t code = r.u16(at);
    f.channels = r.u16(at + 2);
    f.sampleRate = r.u32(at + 4);
    f.blockAlign = r.u16(at + 12);
    f.bits = r.u16(at + 14);
    if (code == kFormatExtensible) {
        if (size < 40) return "the extensible fmt chunk is " + std::to_string(size) + " bytes, fewer than 40";
        // In the extensible form the real format code is the first two bytes of a GUID at offset
        // 24. Its other 14 bytes must match the PCM tail, ending at byte 40, which is why the size
        // was checked above.
        std::uint16_t sub = r.u16(at + 24);
        bool pcmGuid = true;
        for (std::size_t i = 0; i < kPcmGuidTail.size(); ++i)
            pcmGuid = pcmGuid && r.byte(at + 26 + i) == kPcmGuidTail[i];
        if (sub != kFormatPcm || !pcmGuid) return "the extensible format is not integer PCM";
    } else if (code != kFormatPcm) {
        return "format code " + std::to_string(code) + " is not integer PCM (1); compressed or float data is not read";
    }
    if (f.channels != 1 && f.channels != 2)
        return std::to_string(f.channels) + " channels; only mono and stereo are read";
    if (f.bits != 8 && f.bits != 16) return std::to_string(f.bits) + " bits per sample; only 8 and 16 are read";
    if (f.sampleRate == 0 || f.sampleRate > kMaxSampleRate)
        return "sample rate " + std::to_string(f.sampleRate) + " Hz is out of range (1 to 384000)";
    // For 16-bit stereo this must be 2 * 16 / 8 = 4. The earlier checks on channels and bits keep
    // the accepted value at 1 or more, so readWav can divide by it.
    if (f.blockAlign != f.channels * f.bits / 8)
        return "block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
               " channels of " + std::to_string(f.bits) + " bits";
    return {};
}

std::vector<std::int16_t> decode(const ByteReader& r, std::size_t at, std::uint32_t size, const Format& f) {
    // Counts single values, not frames: 8 bytes of 16-bit stereo give 4 values, which are 2
    // frames.
    std::size_t count = size / (f.bits / 8u);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // 8-bit samples are unsigned with silence at 128, so they are shifted and scaled: 0
        // becomes -32768, 128 becomes 0 and 255 becomes 32512.
        if (f.bits == 8)
            samples[i] = static_cast<std::int16_t>((static_cast<int>(r.byte(at + i)) - 128) * 256);
        else
            samples[i] = static_cast<std::int16_t>(r.u16(at + 2 * i));
    }
    return samples;
}

}  // namespace

WavResult readWav(std::span<const std::byte> bytes) {
    ByteReader r(bytes);
    if (r.size() < 12 || !r.tag(0, "RIFF") || !r.tag(8, "WAVE"))
        return failure("not a WAVE file (no RIFF/WAVE header)");
    // Some writers leave the RIFF size wrong; the chunks end at the file's end
    // or at the size given, whichever comes first.
    std::size_t end = std::min<std::size_t>(r.size(), std::size_t{r.u32(4)} + 8);
    Format format;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= end) {
        std::uint32_t size = r.u32(at + 4);
        std::size_t body = at + 8;
        // The loop condition keeps body at or below end, so this subtraction cannot wrap; adding
        // size to body instead could overflow where size_t is 32 bits.
        if (size > end - body) {
            return failure("the \"" + r.tagText(at) + "\" chunk at byte " + std::to_string(at) + " says " +
                           std::to_string(size) + " bytes but only " + std::to_string(end - body) +
                           " remain (truncated file?)");
        }
        if (r.tag(at, "fmt ")) {
            if (haveFormat) return failure("more than one fmt chunk");
            std::string why = readFormat(r, body, size, format);
            if (!why.empty()) return failure(why);
            haveFormat = true;
        } else if (r.tag(at, "data")) {
            // Decoding needs the sample width and frame size, so the format must already be known
            // here.
            if (!haveFormat) return failure("the data chunk comes before the fmt chunk");
            // An empty data chunk passes and gives a clip without samples.
            if (size % format.blockAlign != 0)
                return failure("the data chunk holds " + std::to_string(size) + " bytes, not a whole number of " +
                               std::to_string(format.blockAlign) + "-byte frames");
            return {std::make_shared<AudioClip>(static_cast<int>(format.sampleRate), format.channels,
                                                decode(r, body, size, format)),
                    {}};
        }
        // A 5-byte chunk whose body starts at 20 is followed by one pad byte, so the next chunk
        // starts at 26.
        at = body + size + (size & 1u);  // chunks are padded to an even size
    }
    return failure(haveFormat ? "no data chunk" : "no fmt chunk");
}

WavResult readWavFile(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return failure(file.string() + ": cannot be read: " + ec.message());
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (size > kMaxWavBytes)
        return failure(file.string() + ": " + std::to_string(size) + " bytes is larger than the " +
                       std::to_string(kMaxWavBytes) + " bytes a sound may have");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return failure(file.string() + ": cannot be read");
    WavResult result = readWav(bytes);
    if (!result.clip) result.error = file.string() + ": " + result.error;
    return result;
}

}  // namespace Kelvane::Engine
