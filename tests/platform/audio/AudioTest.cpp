/*
 * Checks the audio layer from file bytes up to playing components. WAV images built in memory,
 * plus real files, go through the header reader, which must yield format, frame count and length
 * or a reason for refusal. Clips are then looked up by name through one process-wide folder
 * setting, so a test that changes the folder sets it back. The playback tests start a source,
 * advance the engine by simulated seconds and compare its state and position with the
 * quarter-second fixture. Master volume, clip folder and play log are static, hence the resets
 * before use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// data/tick.wav: 16-bit mono at 8000 Hz, 2000 frames = 0.25 s.
const std::filesystem::path kFixtures = std::filesystem::path(SLOTS_SOURCE_DIR) / "tests/platform/audio/data";
constexpr float kTickLength = 0.25f;
// Slack added where a clip must be over, so that the run goes a full frame past its end.
constexpr float kFrame = 1.0f / 60.0f;

// Writes the low byte first, as RIFF wants, whatever the host's byte order: 8000 (0x1F40) becomes
// 40 1F 00 00.
void Put32(std::vector<char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
}
void Put16(std::vector<char>& b, std::uint16_t v) {
    b.push_back(static_cast<char>(v));
    b.push_back(static_cast<char>(v >> 8));
}
// Copies exactly four characters and no terminator, so a shorter id needs its padding blank, as in
// "fmt ".
void PutId(std::vector<char>& b, const char* id) { b.insert(b.end(), id, id + 4); }

// The defaults describe a valid 16-bit mono PCM file of 800 frames at 8000 Hz, 0.1 s long. A test
// names just the fields it changes, in declaration order, as designated initializers require.
struct WavSpec {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    std::uint32_t frames = 800;
    bool listChunkFirst = false;    // an extra chunk before "fmt "
    bool writeFmt = true;
    bool writeData = true;
    std::uint32_t declaredExtra = 0;  // "data" claims this many bytes more than follow
};

// Lays the chunks out in file order and fills in the outer size last, once the total is known.
// Inconsistent specs are written as asked, since the refusal tests depend on them.
std::vector<char> MakeWav(const WavSpec& s) {
    // Bytes per frame over all channels: 2 channels of 32 bits give 8. With zero channels it is 0
    // and the data chunk stays empty.
    const std::uint16_t block = static_cast<std::uint16_t>(s.channels * s.bits / 8);
    std::vector<char> b;
    PutId(b, "RIFF");
    Put32(b, 0);
    PutId(b, "WAVE");
    if (s.listChunkFirst) {
        PutId(b, "LIST");
        // The size field says 5 although 6 bytes follow, because RIFF chunks start at even
        // offsets. A reader that skips just 5 lands on the pad byte and misses "fmt ".
        Put32(b, 5);  // odd size: padded to 6
        b.insert(b.end(), {'I', 'N', 'F', 'O', 'x', '\0'});
    }
    if (s.writeFmt) {
        PutId(b, "fmt ");
        // The plain format body has 16 bytes: 2 + 2 + 4 + 4 + 2 + 2 for the six fields below.
        Put32(b, 16);
        Put16(b, s.format);
        Put16(b, s.channels);
        Put32(b, s.rate);
        Put32(b, s.rate * block);
        Put16(b, block);
        Put16(b, s.bits);
    }
    if (s.writeData) {
        PutId(b, "data");
        // Only the declared size grows by the extra. With 400 mono 16-bit frames and 1000 extra,
        // the header claims 1800 bytes and 800 follow.
        Put32(b, s.frames * block + s.declaredExtra);
        b.insert(b.end(), static_cast<std::size_t>(s.frames) * block, '\0');
    }
    // The RIFF size leaves out the id and the size field itself. The default file has 12 + 24 + 8
    // + 1600 = 1644 bytes, so 1636 goes over the zero written at offset 4.
    const auto riffSize = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + static_cast<std::size_t>(i)] = static_cast<char>(riffSize >> (8 * i));
    return b;
}

// Owns a scratch folder for the length of a test. It must be created inside a running test,
// because the folder's name uses the current test's info, which is null outside one.
class TempDir {
public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("slots_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before its destructor may have left under the same name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path Write(const std::string& name, const std::vector<char>& bytes) const {
        const auto p = path_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is returned. A second write under the same name replaces the first.
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }

private:
    std::filesystem::path path_;
};

class AudioSourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioClips::SetFolder(kFixtures);
        // Master volume is static and outlives a test, so each playback test begins at full
        // volume.
        AudioListener::set_volume(1.0f);
    }
    // Builds a source that starts only on an explicit Play: playOnAwake is turned off before the
    // clip is set. The tests use the returned pointer without deleting it.
    AudioSource* MakeSource(const std::string& clip, bool loop = false) {
        auto* s = Object::Create("Speaker")->AddComponent<AudioSource>();
        s->set_playOnAwake(false);
        s->set_clip(clip);
        s->set_loop(loop);
        return s;
    }
};

}  // namespace

TEST(WavHeader, FixtureGivesItsFormatAndLength) {
    const auto clip = ReadWavClip(kFixtures / "tick.wav", "tick");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "tick");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->frequency, 8000);
    EXPECT_EQ(clip->bitsPerSample, 16);
    EXPECT_EQ(clip->samples, 2000u);
    EXPECT_FLOAT_EQ(clip->length, kTickLength);
}

// The expected samples are frames, not values per channel: 11025 stereo frames at 22050 Hz last
// 0.5 s, not 1 s. In the last case the bytes present decide, 800 / 2 = 400 frames, not the size
// the header claims.
TEST(WavHeader, LengthComesFromFramesAndRateWhateverTheLayout) {
    struct Case {
        const char* what;
        WavSpec spec;
        std::uint64_t samples;
        float length;
    };
    const Case cases[] = {
        {"stereo 16-bit 22050 Hz", {.channels = 2, .rate = 22050, .frames = 11025}, 11025, 0.5f},
        {"8-bit mono", {.bits = 8, .frames = 4000}, 4000, 0.5f},
        {"float 32-bit stereo", {.format = 3, .channels = 2, .rate = 48000, .bits = 32, .frames = 12000}, 12000, 0.25f},
        {"odd-sized chunk before fmt", {.listChunkFirst = true}, 800, 0.1f},
        {"data promises more than the file holds", {.frames = 400, .declaredExtra = 1000}, 400, 0.05f},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const auto clip = ReadWavClip(dir.Write("c.wav", MakeWav(c.spec)), "c");
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->samples, c.samples) << c.what;
        EXPECT_FLOAT_EQ(clip->length, c.length) << c.what;
    }
}

// The music loops are 4-bit IMA ADPCM in blocks of 512 bytes, 1017 samples each; a file cut in
// the middle of its last block still plays what that block's bytes hold.
TEST(WavHeader, ImaAdpcmLengthComesFromItsBlocks) {
    const auto path = std::filesystem::path(SLOTS_BINARY_DIR) / "assets/sounds/music_lobby.wav";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 60 bytes ahead of the blocks are taken off before dividing. A mono block of 512 bytes
    // has a 4-byte header that carries one sample, then 508 bytes with two codes each: 1 + 1016 =
    // 1017.
    const std::uint64_t blocks = (bytes.size() - 60) / 512;
    TempDir dir;
    auto clip = ReadWavClip(dir.Write("m.wav", bytes), "m");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_EQ(clip->bitsPerSample, 4);
    EXPECT_EQ(clip->samples, blocks * 1017);
    EXPECT_NEAR(clip->length, static_cast<double>(blocks * 1017) / 22050.0, 1e-3);
    bytes.resize(bytes.size() - 100);  // 412 bytes of the last block: its header and 816 codes
    clip = ReadWavClip(dir.Write("cut.wav", bytes), "cut");
    ASSERT_TRUE(clip);
    // The header's own sample counts too, so the cut block gives 1 + 816 = 817 on top of the full
    // blocks.
    EXPECT_EQ(clip->samples, (blocks - 1) * 1017 + 817);
    // A layout other than the one its block size implies is refused.
    bytes[38] = 0x00;  // samples per block, low byte
    // 1017 is 0x03F9, so clearing the low byte leaves 0x0300 = 768, which disagrees with the
    // 512-byte block.
    EXPECT_FALSE(ReadWavClip(dir.Write("odd.wav", bytes), "odd"));
}

TEST(WavHeader, BrokenFilesAreRefusedWithAReason) {
    TempDir dir;
    std::vector<char> notRiff = MakeWav({});
    notRiff[0] = 'X';
    std::vector<char> truncated = MakeWav({});
    // Ten bytes end in the middle of the "WAVE" id.
    truncated.resize(10);
    const std::vector<std::pair<const char*, std::vector<char>>> cases = {
        {"not RIFF", notRiff},
        {"shorter than a header", truncated},
        {"no fmt chunk", MakeWav({.writeFmt = false})},
        {"no data chunk", MakeWav({.writeData = false})},
        {"compressed", MakeWav({.format = 0x55})},
        {"zero rate", MakeWav({.rate = 0})},
        {"zero channels", MakeWav({.channels = 0})},
    };
    for (const auto& [what, bytes] : cases) {
        // Declared inside the loop so that a message from one case cannot satisfy the check of the
        // next.
        std::string error;
        EXPECT_FALSE(ReadWavClip(dir.Write("bad.wav", bytes), "bad", &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    std::string error;
    EXPECT_FALSE(ReadWavClip(dir.path() / "missing.wav", "missing", &error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
}

TEST(AudioClipsFolder, FindsNamesInTheFolderAndReportsAMissOnce) {
    AudioClips::SetFolder(kFixtures);
    const auto tick = AudioClips::Find("tick");
    ASSERT_TRUE(tick);
    EXPECT_FLOAT_EQ(tick->length, kTickLength);
    EXPECT_EQ(AudioClips::Find("tick"), tick);  // cached

    LogCapture log;
    EXPECT_FALSE(AudioClips::Find("Win_9"));
    EXPECT_FALSE(AudioClips::Find("Win_9"));
    // Two failed lookups leave one line: the second miss is silent, so a sound requested over and
    // over does not flood the log.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"Win_9\""), std::string::npos);

    // Only plain names are looked up. "../data/tick" would lead from the fixture folder back to
    // the real tick.wav, and an absolute path would replace the folder when joined, yet both must
    // find nothing.
    for (const char* name : {"", "..", "../data/tick", "data/tick", "/tmp/tick"}) EXPECT_FALSE(AudioClips::Find(name)) << name;
}

TEST(AudioClipsFolder, ChangingTheFolderForgetsTheOldClips) {
    TempDir dir;
    dir.Write("tick.wav", MakeWav({.frames = 8000}));  // 1 s, unlike the fixture
    AudioClips::SetFolder(kFixtures);
    ASSERT_TRUE(AudioClips::Find("tick"));
    AudioClips::SetFolder(dir.path());
    ASSERT_TRUE(AudioClips::Find("tick"));
    EXPECT_FLOAT_EQ(AudioClips::Find("tick")->length, 1.0f);
    // Leaves the static folder setting on the fixtures before the scratch folder is deleted.
    AudioClips::SetFolder(kFixtures);
}

TEST(AudioBackends, SilentUntilADeviceIsAskedFor) {
    Audio::Close();
    EXPECT_EQ(Audio::backendName(), "silent");
    Audio::Open(false);
    EXPECT_EQ(Audio::backendName(), "silent");
}

TEST(AudioBackends, MasterVolumeIsClampedToZeroToOne) {
    // NaN must read as 0. A bare clamp would let it through, since every comparison with NaN is
    // false. The last pair leaves the volume at 1 for later tests.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::nanf(""), 0.0f}, {1.0f, 1.0f}};
    for (const auto& [set, read] : cases) {
        AudioListener::set_volume(set);
        EXPECT_EQ(AudioListener::volume(), read) << set;
    }
}

TEST_F(AudioSourceTest, PlaysForTheClipsLengthOnRealTime) {
    AudioSource* s = MakeSource("tick");
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->clipLength(), kTickLength);
    Engine::run_for(0.2f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    // In total 0.2 + 0.05 s and one frame, about 0.267 s, just past the 0.25 s clip.
    Engine::run_for(0.05f + kFrame);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, ATimeScaleOfZeroDoesNotHoldTheSound) {
    AudioSource* s = MakeSource("tick");
    s->Play();
    Time::set_timeScale(0.0f);
    Engine::run_for(0.3f);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStoppedAndWrapsItsPosition) {
    AudioSource* s = MakeSource("tick", /*loop=*/true);
    s->Play();
    Engine::run_for(1.0f);
    Engine::run_for(0.1f);  // 4.4 passes
    EXPECT_TRUE(s->isPlaying());
    // 1.1 s / 0.25 s = 4.4 passes, and 0.4 of a pass is 0.1 s into the clip.
    EXPECT_NEAR(s->time(), 0.1f, 1e-3f);
    s->set_loop(false);  // applies to the next Play only
    // Another 0.5 s is two whole passes, so a loop flag read during playback would have ended the
    // sound by now.
    Engine::run_for(0.5f);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    AudioSource* s = MakeSource("tick");
    s->Play();
    Engine::run_for(0.1f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Eight clip lengths go by while paused; a position that followed the clock would be past the
    // end.
    Engine::run_for(2.0f);
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Engine::run_for(0.1f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    Engine::run_for(0.05f + kFrame);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PauseAndUnPauseDoNothingOnAStoppedSource) {
    AudioSource* s = MakeSource("tick");
    s->Pause();
    s->UnPause();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    // The second way to be stopped is having played out, and UnPause must not revive that either.
    Engine::run_for(0.3f);  // over
    s->Pause();
    s->UnPause();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    AudioSource* s = MakeSource("tick");
    s->Play();
    Engine::run_for(0.2f);
    s->Play();
    EXPECT_EQ(s->time(), 0.0f);
    // The two runs add up to 0.4 s, more than the clip, so it still plays only because Play went
    // back to 0.
    Engine::run_for(0.2f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayLogHasNameAndGameTimeOfEveryStart) {
    // The log is shared by all sources, so entries from earlier tests have to go first.
    AudioPlayLog::Clear();
    AudioSource* s = MakeSource("tick");
    Time::set_timeScale(0.5f);
    Engine::run_for(1.0f);  // game time 0.5
    s->Play();
    Engine::run_for(1.0f);  // game time 1.0
    s->Play();
    MakeSource("no_such_sound")->Play();  // nothing played, nothing logged
    const auto played = AudioPlayLog::Take();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].name, "tick");
    EXPECT_NEAR(played[0].time, 0.5f, 1e-4f);
    EXPECT_NEAR(played[1].time, 1.0f, 1e-4f);
    // Take hands over the entries and empties the log.
    EXPECT_TRUE(AudioPlayLog::Take().empty());
}

TEST_F(AudioSourceTest, PlayLogKeepsOnlyTheLatestEntries) {
    AudioPlayLog::Clear();
    AudioSource* s = MakeSource("tick");
    for (std::size_t i = 0; i < AudioPlayLog::Capacity + 10; ++i) s->Play();
    EXPECT_EQ(AudioPlayLog::Take().size(), AudioPlayLog::Capacity);
}

TEST_F(AudioSourceTest, MissingOrEmptyClipsPlayNothing) {
    for (const char* name : {"", "no_such_sound"}) {
        AudioSource* s = MakeSource(name);
        s->Play();
        EXPECT_FALSE(s->isPlaying()) << name;
        EXPECT_EQ(s->clipLength(), 0.0f) << name;
    }
}

TEST_F(AudioSourceTest, ASourceThatIsSwitchedOffFallsSilentAndCannotStart) {
    // A loop cannot run out by itself, so silence here comes from the switching off. Both ways are
    // tried: the object inactive and the component disabled.
    AudioSource* s = MakeSource("tick", /*loop=*/true);
    s->Play();
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.contains("Can not play a disabled audio source"));
    s->gameObject()->SetActive(true);
    s->set_enabled(true);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    s->set_enabled(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStops) {
    AudioSource* s = MakeSource("tick", true);
    s->Play();
    s->set_clip("tick");  // same name: keeps playing
    EXPECT_TRUE(s->isPlaying());
    s->set_clip("other");
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSourceComesToLife) {
    Object* o = Object::Create("Jingle");
    AudioSource* s = nullptr;
    {
        // playOnAwake keeps its default here, unlike in MakeSource. The check comes after the
        // scope closes, when the clip is already set and can start.
        BuildScope build;  // settings first, hooks after, as a scene builder does
        s = o->AddComponent<AudioSource>();
        s->set_clip("tick");
    }
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, ACopyTakesTheSettingsButNotThePlayback) {
    AudioSource* s = MakeSource("tick", true);
    s->set_volume(0.25f);
    s->Play();
    Object* copy = Instantiate(*s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clip(), "tick");
    EXPECT_TRUE(c->loop());
    // 0.25 is exact in binary, so plain equality holds.
    EXPECT_EQ(c->volume(), 0.25f);
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClamped) {
    AudioSource* s = MakeSource("tick");
    s->set_volume(2.0f);
    EXPECT_EQ(s->volume(), 1.0f);
    s->set_volume(-0.5f);
    EXPECT_EQ(s->volume(), 0.0f);
}
