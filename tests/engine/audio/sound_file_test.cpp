// Ogg Vorbis, FLAC and WAV files through libsndfile: decoded whole when short,
// streamed when long, refused with the file's name when unreadable.
#include "engine/audio/sound_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

#include "engine/scene/asset_registry.h"
#include "engine/audio/register.h"
#include "tests/engine/prefs/temp_dir.h"

namespace Kelvane::Engine {
namespace {

// Writes `seconds` of a 440 Hz tone in the given libsndfile format.
void writeTone(const std::filesystem::path& file, int format, int channels, double seconds, int rate = 8000) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    // A fatal assertion leaves only this function, which must return void for it; the calling test
    // carries on with the failure recorded. With a null handle, sf_strerror tells why the last
    // open failed.
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // A frame holds one sample per channel: 0.5 s of stereo at 8000 Hz is 4000 frames but 8000
    // floats. Dividing the index by the channel count below gives all channels of a frame the same
    // value.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(6.2831853f * 440.0f * static_cast<float>(i / channels) / rate);
    // Counts frames, not samples. The file must be closed before a test reads it, since closing
    // writes out what is still pending.
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(f);
}

float peakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    // Widened to int first, because -32768 has no positive counterpart in 16 bits.
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32767.0f;
}

class SoundFiles : public ::testing::Test {
protected:
    Testing::TempDir dir;
};

TEST_F(SoundFiles, ShortSoundsDecodeWholeAndLongOnesStream) {
    struct Case {
        const char* file;
        int format;
        int channels;
        double seconds;
        bool streamed;
    };
    // The long cases are sized from kStreamAboveSeconds, so they stay just past the limit if it
    // changes.
    const Case cases[] = {
        {"short.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 0.5, false},
        {"stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 1.0, false},
        {"long.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, kStreamAboveSeconds + 1, true},
        {"long.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, kStreamAboveSeconds + 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeTone(dir / c.file, c.format, c.channels, c.seconds);
        SoundFileResult r = readSoundFile(dir / c.file);
        ASSERT_TRUE(r.clip) << r.error;
        EXPECT_EQ(r.clip->isStreamed(), c.streamed);
        EXPECT_EQ(r.clip->channels(), c.channels);
        EXPECT_EQ(r.clip->sampleRate(), 8000);
        // Allows 0.01 s, which is 80 frames at this rate.
        EXPECT_NEAR(r.clip->length(), c.seconds, 0.01);
        if (c.streamed) {
            EXPECT_TRUE(r.clip->samples().empty()) << "a streamed clip holds nothing in memory";
            EXPECT_EQ(r.clip->streamFile(), dir / c.file);
        } else {
            // The tone was written at amplitude 0.5. The margin leaves room for Vorbis, which is
            // lossy.
            EXPECT_NEAR(peakOf(r.clip->samples()), 0.5f, 0.05f);
        }
    }
}

TEST_F(SoundFiles, AStreamReadsTheWholeFileAndStartsOver) {
    writeTone(dir / "music.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 1.0);
    SoundStream stream(dir / "music.flac");
    ASSERT_TRUE(stream.isOpen()) << stream.error();
    EXPECT_EQ(stream.channels(), 2);
    // Room for 1000 stereo frames. read() takes and returns frames, so the buffer needs two
    // samples for each.
    std::vector<std::int16_t> piece(1000 * 2);
    std::size_t total = 0, got = 0;
    while ((got = stream.read(piece.data(), 1000)) > 0) total += got;
    // One second at 8000 Hz, counted in frames: the loop gets all of them and ends on the first
    // read that returns 0.
    EXPECT_EQ(total, 8000u);
    // The end is lasting: further reads give nothing until rewind() is called.
    EXPECT_EQ(stream.read(piece.data(), 1000), 0u);
    ASSERT_TRUE(stream.rewind());
    EXPECT_EQ(stream.read(piece.data(), 1000), 1000u);
    // The 1000 frames after the rewind span 55 periods of the tone, so they must reach its full
    // peak again.
    EXPECT_NEAR(peakOf(piece), 0.5f, 0.05f);
}

TEST_F(SoundFiles, UnreadableFilesAreRefusedNamingTheFile) {
    Testing::writeText(dir / "noise.ogg", "this is no sound at all");
    // A well-formed FLAC file that libsndfile can decode, so its channel count is the sole reason
    // to refuse it.
    writeTone(dir / "surround.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 3, 0.2);
    const std::pair<const char*, const char*> cases[] = {
        {"noise.ogg", "cannot be read as a sound"},
        {"missing.flac", "cannot be read as a sound"},
        {"surround.flac", "has 3 channels"},
    };
    for (const auto& [file, why] : cases) {
        SCOPED_TRACE(file);
        SoundFileResult r = readSoundFile(dir / file);
        EXPECT_FALSE(r.clip);
        EXPECT_NE(r.error.find((dir / file).string() + ": " + why), std::string::npos) << r.error;
        // Opening the same file as a stream must fail too, not just reading it whole.
        EXPECT_FALSE(SoundStream(dir / file).isOpen());
    }
}

TEST(SoundAssets, TheDemoMusicIsAStreamedOggAndSoundsStayWav) {
    // Reads the content folder of the source tree, whose path is set at compile time. The audio
    // loader has to be registered before the first load.
    AssetRegistry assets(KELVANE_SOURCE_DIR "/content");
    registerAudioAssets(assets);
    std::string error;
    auto music = assets.load<AudioClip>("sounds/music.ogg", error);
    ASSERT_TRUE(music) << error;
    EXPECT_TRUE(music->isStreamed());
    // Ties the demo music to the streaming limit: a track cut shorter than that would no longer
    // stream.
    EXPECT_GT(music->length(), kStreamAboveSeconds);
    auto shot = assets.load<AudioClip>("sounds/shoot.wav", error);
    ASSERT_TRUE(shot) << error;
    EXPECT_FALSE(shot->isStreamed());
}

}  // namespace
}  // namespace Kelvane::Engine
