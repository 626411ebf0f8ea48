/*
 * Assembles WAVE files in memory and checks what the reader makes of them: a clip of 16-bit
 * samples, or an error text giving the reason. WavBytes is the builder; header() comes first, then
 * the chunks, and finish() last, as it computes the size from the bytes gathered so far. Other
 * tests read back what the writer encoded, or go through files on disk and the asset registry,
 * where the reason must still reach the caller.
 */
#include "engine/audio/wav_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/register.h"
#include "engine/audio/wav_writer.h"
#include "engine/scene/asset_registry.h"
#include "tests/engine/prefs/temp_dir.h"

using namespace Kelvane::Engine;

namespace {

// Builds WAVE files byte by byte, so each test can break one thing.
struct WavBytes {
    std::vector<std::byte> bytes;

    // Copies exactly four characters and no terminator, so shorter names need padding, as in "fmt
    // ".
    void tag(const char* t) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::byte>(t[i]));
    }
    void u16(unsigned v) {
        bytes.push_back(static_cast<std::byte>(v & 0xFF));
        bytes.push_back(static_cast<std::byte>((v >> 8) & 0xFF));
    }
    // Low half first, matching the low byte first in u16(): 0x12345678 becomes 78 56 34 12.
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Takes ints so that values above 127 can be listed without a cast at each call.
    void raw(std::initializer_list<int> values) {
        for (int v : values) bytes.push_back(static_cast<std::byte>(v));
    }
    void header() {
        tag("RIFF");
        u32(0);  // patched by finish()
        tag("WAVE");
    }
    // A block align of 0 means work it out: 2 channels of 16 bits give 2 × 16 / 8 = 4. Any other
    // value is written as it is, which lets a test store a wrong one.
    void fmt(unsigned code, unsigned channels, std::uint32_t rate, unsigned bits, unsigned blockAlign = 0) {
        if (blockAlign == 0) blockAlign = channels * bits / 8;
        tag("fmt ");
        // The size counts only the fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
        u32(16);
        u16(code);
        u16(channels);
        u32(rate);
        u32(rate * blockAlign);
        u16(blockAlign);
        u16(bits);
    }
    // The RIFF size leaves out the tag and the size field themselves, hence the 8: a 60-byte file
    // stores 52. Needs header() to have run, since with fewer than 8 bytes the subtraction wraps
    // and the copy lands outside the vector.
    void finish() {
        auto size = static_cast<std::uint32_t>(bytes.size() - 8);
        std::memcpy(bytes.data() + 4, &size, 4);  // little-endian host
    }
};

TEST(WavReader, Reads8BitStereoPastAnOddSizedChunk) {
    WavBytes w;
    w.header();
    w.fmt(1, 2, 8000, 8);
    w.tag("LIST");
    // The declared size leaves out the pad byte that keeps chunks on even offsets. A reader that
    // skipped only three bytes would look for the next tag one byte early.
    w.u32(3);
    w.raw({1, 2, 3, 0});  // three bytes and the pad byte
    w.tag("data");
    w.u32(4);
    w.raw({128, 255, 0, 128});
    w.finish();
    WavResult r = readWav(w.bytes);
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_EQ(r.clip->channels(), 2);
    EXPECT_EQ(r.clip->sampleRate(), 8000);
    EXPECT_EQ(r.clip->frameCount(), 2u);
    // 8-bit WAVE samples are unsigned with silence at 128, so each becomes (v - 128) × 256: 255
    // gives 32512 and 0 gives -32768.
    EXPECT_EQ(r.clip->samples(), (std::vector<std::int16_t>{0, 127 * 256, -128 * 256, 0}));
    EXPECT_DOUBLE_EQ(r.clip->length(), 2.0 / 8000);
}

TEST(WavReader, ReadsBackWhatTheWriterWrote) {
    auto tone = AudioClip::tone(440, 0.25, 11025);
    // Three stereo frames that include both ends of the 16-bit range, where a scaling or sign
    // error would show.
    std::vector<std::int16_t> stereo = {-32768, 32767, 1, -1, 1000, -1000};
    for (const AudioClip& clip : {*tone, AudioClip(44100, 2, stereo)}) {
        WavResult r = readWav(encodeWav(clip));
        ASSERT_TRUE(r.clip) << r.error;
        EXPECT_EQ(r.clip->channels(), clip.channels());
        EXPECT_EQ(r.clip->sampleRate(), clip.sampleRate());
        EXPECT_EQ(r.clip->samples(), clip.samples());
    }
    // 0.25 s at 11025 Hz is 2756.25 frames, so the length can only be right to within one frame.
    EXPECT_NEAR(tone->length(), 0.25, 1.0 / 11025);
}

TEST(WavReader, ReadsExtensiblePcm) {
    WavBytes w;
    w.header();
    w.tag("fmt ");
    // The 16 bytes of a plain fmt chunk, 2 for the extension size and the 22 bytes of the
    // extension.
    w.u32(40);
    // Marks the extensible layout, in which the sample format is given by the 16 bytes after the
    // channel mask. The reader has to look there to learn that this is integer PCM.
    w.u16(0xFFFE);
    w.u16(1);
    w.u32(22050);
    w.u32(44100);
    w.u16(2);
    w.u16(16);
    w.u16(22);  // extension size
    w.u16(16);  // valid bits
    w.u32(4);   // channel mask
    w.raw({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    w.tag("data");
    w.u32(2);
    w.u16(0x1234);
    w.finish();
    WavResult r = readWav(w.bytes);
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_EQ(r.clip->samples(), std::vector<std::int16_t>{0x1234});
}

struct Malformed {
    const char* what;
    std::vector<std::byte> bytes;
    // Only a part of the message, so the wording around it may change.
    const char* expected;
};

std::vector<Malformed> malformedFiles() {
    std::vector<Malformed> cases;
    auto add = [&](const char* what, const WavBytes& w, const char* expected) {
        cases.push_back({what, w.bytes, expected});
    };
    // Takes its builder by value, so one base can serve many cases. The declared size and the
    // bytes really added are separate, which is how a truncated chunk is made.
    auto withData = [](WavBytes w, std::uint32_t declared, std::size_t actual) {
        w.tag("data");
        w.u32(declared);
        for (std::size_t i = 0; i < actual; ++i) w.raw({0});
        w.finish();
        return w;
    };
    WavBytes empty;
    add("empty", empty, "not a WAVE file");
    WavBytes text;
    // Begins with a proper RIFF tag but names another form type where WAVE should stand.
    for (char c : std::string("RIFF....AVI LIST")) text.raw({c});
    add("another RIFF kind", text, "not a WAVE file");
    WavBytes base;
    base.header();
    WavBytes pcm16 = base;
    pcm16.fmt(1, 1, 22050, 16);
    add("truncated data", withData(pcm16, 1000, 10), "says 1000 bytes but only 10 remain");
    // Mono 16-bit frames are 2 bytes, so 3 bytes leave half a frame over. The declared size is
    // true here, unlike in the case above.
    add("partial frame", withData(pcm16, 3, 3), "not a whole number of 2-byte frames");
    WavBytes noData = pcm16;
    noData.finish();
    add("no data chunk", noData, "no data chunk");
    // The base has a header and no fmt chunk, so data is the first chunk met.
    add("data first", withData(base, 2, 2), "data chunk comes before the fmt chunk");
    WavBytes flt = base;
    flt.fmt(3, 1, 22050, 32);
    add("float samples", withData(flt, 4, 4), "format code 3 is not integer PCM");
    WavBytes b24 = base;
    b24.fmt(1, 1, 22050, 24);
    add("24-bit samples", withData(b24, 3, 3), "24 bits per sample");
    WavBytes six = base;
    // The data is 12 bytes, exactly one frame of six channels, which leaves the channel count as
    // the thing to refuse.
    six.fmt(1, 6, 22050, 16);
    add("six channels", withData(six, 12, 12), "6 channels");
    WavBytes align = base;
    // Two 16-bit channels need 4 bytes a frame; the explicit 2 contradicts that.
    align.fmt(1, 2, 22050, 16, 2);
    add("wrong block align", withData(align, 4, 4), "block align 2 does not match");
    WavBytes rate = base;
    rate.fmt(1, 1, 0, 16);
    add("zero sample rate", withData(rate, 2, 2), "sample rate 0 Hz");
    WavBytes shortFmt = base;
    shortFmt.tag("fmt ");
    // The two zeros fill the declared 8 bytes, so the chunk is complete but too short for the 16
    // bytes of format fields.
    shortFmt.u32(8);
    shortFmt.u32(0);
    shortFmt.u32(0);
    add("short fmt", withData(shortFmt, 2, 2), "fmt chunk is 8 bytes");
    return cases;
}

TEST(WavReader, MalformedFilesAreRefusedWithTheReason) {
    for (const Malformed& m : malformedFiles()) {
        WavResult r = readWav(m.bytes);
        EXPECT_FALSE(r.clip) << m.what;
        EXPECT_NE(r.error.find(m.expected), std::string::npos) << m.what << ": " << r.error;
    }
}

TEST(WavReader, FileErrorsNameTheFile) {
    Testing::TempDir dir;
    // The length is passed because the text holds zero bytes, at which a string built from the
    // pointer alone would end. The size of 4 covers just the WAVE tag, so the file is valid up to
    // there but has no chunks.
    Testing::writeText(dir / "bad.wav", std::string("RIFF\x04\x00\x00\x00WAVE", 12));
    WavResult bad = readWavFile(dir / "bad.wav");
    EXPECT_FALSE(bad.clip);
    EXPECT_NE(bad.error.find("bad.wav: no fmt chunk"), std::string::npos) << bad.error;
    WavResult missing = readWavFile(dir / "missing.wav");
    EXPECT_FALSE(missing.clip);
    EXPECT_NE(missing.error.find("missing.wav: cannot be read"), std::string::npos) << missing.error;
}

TEST(WavReader, AssetRegistryLoadsClipsThroughTheAudioLoader) {
    Testing::TempDir dir;
    std::string error;
    std::filesystem::create_directories(dir / "sounds");
    ASSERT_TRUE(writeWavFile(*AudioClip::tone(220, 0.5), dir / "sounds/shot.wav", error)) << error;
    Testing::writeText(dir / "sounds/broken.wav", "RIFF");
    AssetRegistry registry(dir.path());
    registerAudioAssets(registry);

    AssetRef<AudioClip> clip = registry.load<AudioClip>("sounds/shot.wav", error);
    ASSERT_TRUE(clip) << error;
    // The clip is named after its file, without folder or extension.
    EXPECT_EQ(clip->name(), "shot");
    EXPECT_NEAR(clip->length(), 0.5, 1e-3);

    // The reader's own reason has to come through the registry's error text.
    EXPECT_FALSE(registry.load<AudioClip>("sounds/broken.wav", error));
    EXPECT_NE(error.find("not a WAVE file"), std::string::npos) << error;
}

}  // namespace
