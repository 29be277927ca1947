/*
 * Checks the wave parser and the PlaySound calls on top of it, without needing a sound card.
 * FormatChunk, Riff and Wave build whole files in memory; PlaySound gets the address of one, turns
 * it into a PcmClip and passes that to the sink chosen by SetAudioSink. The fixture installs a
 * FakeSink, which records clips and "plays" until a test drains or stops it, so waiting and
 * interrupting can be tested without real playing time. The last two tests put SDL sinks in its
 * place. The sink is process-wide, so it is set before each fixture test and replaced afterwards.
 */
#include "platform/sound/sound.h"

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/audio_sink.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Lowest byte first, as RIFF stores numbers. The count must stay at 4 or below to keep the shift
// within the value.
void Put(Bytes& b, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Chunk(Bytes& b, const char* id, const Bytes& body) {
    // Copies exactly four characters, so a shorter id needs its blank, as in "fmt ".
    b.insert(b.end(), id, id + 4);
    Put(b, static_cast<uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    // Chunks start at even offsets. The pad byte is not counted in the size written above: a body
    // of 3 says 3 and takes up 4.
    if (body.size() & 1) b.push_back(0);
}

Bytes FormatChunk(int format, int channels, int rate, int bits) {
    Bytes f;
    Put(f, static_cast<uint32_t>(format), 2);
    Put(f, static_cast<uint32_t>(channels), 2);
    Put(f, static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per sample frame: 8000 Hz mono at 16 bits gives 16000 and 2.
    Put(f, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    Put(f, static_cast<uint32_t>(channels * bits / 8), 2);
    Put(f, static_cast<uint32_t>(bits), 2);
    return f;
}

Bytes Riff(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const auto& [id, data] : chunks) Chunk(body, id, data);
    Bytes file = {'R', 'I', 'F', 'F'};
    // The RIFF size counts from "WAVE" onward, leaving out the eight bytes of id and size before
    // it.
    Put(file, static_cast<uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A 16-bit mono tone of `ms` milliseconds at 8000 Hz.
Bytes Wave(int ms, int rate = 8000) {
    // Twenty samples make one period of a square wave, which is 400 Hz at 8000 samples a second.
    // 500 ms gives 4000 samples, or 8000 bytes.
    Bytes samples;
    for (int i = 0; i < rate * ms / 1000; ++i)
        Put(samples, static_cast<uint16_t>((i % 20 < 10) ? 8000 : -8000), 2);
    return Riff({{"fmt ", FormatChunk(1, 1, rate, 16)}, {"data", samples}});
}

// With SND_MEMORY the name parameter carries the address of the image. No length goes with it, so
// the RIFF header is the only source for the size.
LPCSTR AsSound(const Bytes& wave) {
    return reinterpret_cast<LPCSTR>(wave.data());
}

// For a refused file the fields after ok are not looked at and stay 0.
struct WaveCase {
    const char* name;
    Bytes file;
    bool ok;
    int rate, channels, bits;
    size_t bytes;
};

TEST(Wave, ReadsPcmAndRefusesTheRest) {
    Bytes stereo8(10, 0x80);
    // The tag 0xFFFE says that the real format stands at the start of the sub-format GUID. The
    // chunk is 40 bytes long: the usual 16, 2 for the extension size and 22 of extension.
    Bytes extensible = FormatChunk(0xFFFE, 2, 44100, 16);
    Put(extensible, 22, 2);    // extension size
    Put(extensible, 16, 2);    // valid bits
    Put(extensible, 3, 4);     // channel mask
    Put(extensible, 1, 2);     // sub-format: PCM ...
    extensible.resize(40, 0);  // ... and the rest of its GUID
    Bytes cut = Riff({{"fmt ", FormatChunk(1, 1, 8000, 16)}, {"data", Bytes(100, 1)}});
    // 67 of the announced 100 data bytes remain. A 16-bit mono sample takes 2, so the parser has
    // to keep 66 and drop the odd one.
    cut.resize(cut.size() - 33);  // the data chunk ends early, in the middle of a sample
    const WaveCase cases[] = {
        {"mono 16", Riff({{"fmt ", FormatChunk(1, 1, 22050, 16)}, {"data", Bytes(8, 0)}}), true, 22050, 1, 16,
         8},
        {"stereo 8 after an odd chunk",
         Riff({{"LIST", Bytes(3, 'x')}, {"fmt ", FormatChunk(1, 2, 11025, 8)}, {"data", stereo8}}), true,
         11025, 2, 8, 10},
        {"extensible", Riff({{"fmt ", extensible}, {"data", Bytes(8, 0)}}), true, 44100, 2, 16, 8},
        {"data cut short", cut, true, 8000, 1, 16, 66},
        {"compressed", Riff({{"fmt ", FormatChunk(2, 1, 8000, 4)}, {"data", Bytes(8, 0)}}), false, 0, 0, 0,
         0},
        {"24 bits", Riff({{"fmt ", FormatChunk(1, 1, 8000, 24)}, {"data", Bytes(6, 0)}}), false, 0, 0, 0, 0},
        {"data before format", Riff({{"data", Bytes(8, 0)}, {"fmt ", FormatChunk(1, 1, 8000, 16)}}), false, 0,
         0, 0, 0},
        {"no data", Riff({{"fmt ", FormatChunk(1, 1, 8000, 16)}}), false, 0, 0, 0, 0},
        {"not riff", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0, 0, 0, 0},
    };
    for (const WaveCase& c : cases) {
        PcmClip clip;
        // An ASSERT, because the fields of a clip mean nothing unless the parse succeeded.
        ASSERT_EQ(ParseWave(c.file.data(), c.file.size(), &clip), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(clip.rate, c.rate) << c.name;
        EXPECT_EQ(clip.channels, c.channels) << c.name;
        EXPECT_EQ(clip.bitsPerSample, c.bits) << c.name;
        EXPECT_EQ(clip.samples.size(), c.bytes) << c.name;
    }
}

// A sink that plays until the test says it has drained.
class FakeSink : public AudioSink {
public:
    // Replaces a clip that still plays without counting a stop, so m_stops counts only calls to
    // Stop. The notification wakes WaitForStarts when PlaySound runs on another thread.
    bool Start(const PcmClip& clip) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clips.push_back(clip);
        m_playing = true;
        m_changed.notify_all();
        return true;
    }
    void Stop() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_playing = false;
        ++m_stops;
    }
    bool IsPlaying() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_playing;
    }

    // Ends the clip as if it had played out, which leaves the stop count alone.
    void Drain() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_playing = false;
    }
    bool WaitForStarts(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested under the lock before waiting, so a start that came earlier is
        // not missed. The ten-second limit turns a hang into a failure.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_clips.size() >= count; });
    }
    size_t Starts() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_clips.size();
    }
    int Stops() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stops;
    }
    PcmClip Last() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy, which stays valid after the lock is released. At least one clip must
        // have started, since back() on an empty vector is undefined.
        return m_clips.back();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<PcmClip> m_clips;
    bool m_playing = false;
    int m_stops = 0;
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sink = std::make_shared<FakeSink>();
        SetAudioSink(m_sink);
    }
    // A new fake takes over, so neither an SDL sink nor a clip still playing carries over into the
    // next test.
    void TearDown() override { SetAudioSink(std::make_shared<FakeSink>()); }

    std::shared_ptr<FakeSink> m_sink;
};

TEST_F(SoundTest, AsynchronousSoundsReturnWhilePlaying) {
    Bytes wave = Wave(500);
    EXPECT_TRUE(sndPlaySound(AsSound(wave), SND_ASYNC | SND_NODEFAULT | SND_MEMORY));
    ASSERT_EQ(m_sink->Starts(), 1u);
    EXPECT_TRUE(m_sink->IsPlaying());
    PcmClip clip = m_sink->Last();
    EXPECT_EQ(clip.rate, 8000);
    EXPECT_EQ(clip.channels, 1);
    // 4000 samples of 2 bytes; dividing the 4000 by the rate gives the 500 ms below.
    EXPECT_EQ(clip.samples.size(), 8000u);
    EXPECT_DOUBLE_EQ(clip.DurationMs(), 500.0);
}

TEST_F(SoundTest, SynchronousSoundsReturnWhenTheSinkHasDrained) {
    Bytes wave = Wave(2000);
    // Atomic because it is read while the player thread runs. The plain result is read only after
    // join, which orders the two accesses.
    std::atomic<bool> returned{false};
    BOOL result = FALSE;
    std::thread player([&] {
        result = PlaySound(AsSound(wave), nullptr, SND_SYNC | SND_MEMORY);
        returned = true;
    });
    ASSERT_TRUE(m_sink->WaitForStarts(1));
    timespec pause{0, 50 * 1000 * 1000};
    // Gives a call that fails to wait 50 ms in which to set the flag.
    nanosleep(&pause, nullptr);
    EXPECT_FALSE(returned) << "returned while the sound played";
    m_sink->Drain();
    player.join();
    EXPECT_TRUE(result);
}

TEST_F(SoundTest, NoStopRefusesWhileASoundPlays) {
    Bytes first = Wave(300), second = Wave(100);
    ASSERT_TRUE(PlaySound(AsSound(first), nullptr, SND_ASYNC | SND_MEMORY | SND_NOSTOP));
    EXPECT_FALSE(PlaySound(AsSound(second), nullptr, SND_ASYNC | SND_MEMORY | SND_NOSTOP));
    // The refused sound never reached the sink, so the first one plays on undisturbed.
    EXPECT_EQ(m_sink->Starts(), 1u);
    m_sink->Drain();
    EXPECT_TRUE(PlaySound(AsSound(second), nullptr, SND_ASYNC | SND_MEMORY | SND_NOSTOP));
    EXPECT_EQ(m_sink->Starts(), 2u);
    // 100 ms is 800 samples or 1600 bytes, which identifies the second wave; the first would have
    // 4800.
    EXPECT_EQ(m_sink->Last().samples.size(), 1600u);
}

TEST_F(SoundTest, ANewSoundCutsTheOneThatPlays) {
    Bytes first = Wave(300), second = Wave(100);
    ASSERT_TRUE(PlaySound(AsSound(first), nullptr, SND_ASYNC | SND_MEMORY));
    ASSERT_TRUE(PlaySound(AsSound(second), nullptr, SND_ASYNC | SND_MEMORY));
    // The sink was not drained in between: without SND_NOSTOP, a playing sound does not hold up
    // the next one.
    EXPECT_EQ(m_sink->Starts(), 2u);
    EXPECT_EQ(m_sink->Last().samples.size(), 1600u);
}

TEST_F(SoundTest, StopEndsTheSoundAndReleasesASynchronousCaller) {
    Bytes wave = Wave(5000);
    std::thread player([&] { PlaySound(AsSound(wave), nullptr, SND_SYNC | SND_MEMORY); });
    ASSERT_TRUE(m_sink->WaitForStarts(1));
    // A null sound starts nothing and ends whatever plays.
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
    player.join();  // returns long before the five seconds are up, without the sink draining
    EXPECT_FALSE(m_sink->IsPlaying());
    // Counted after join, so it also shows that the released caller did not stop the sink a second
    // time.
    EXPECT_EQ(m_sink->Stops(), 1);
    ASSERT_TRUE(PlaySound(AsSound(wave), nullptr, SND_ASYNC | SND_MEMORY));
    // SND_PURGE stops the sound even though a valid wave is passed along with it.
    EXPECT_TRUE(sndPlaySound(AsSound(wave), SND_PURGE));
    EXPECT_FALSE(m_sink->IsPlaying());
}

TEST_F(SoundTest, OnlyWaveImagesInMemoryPlay) {
    Bytes bad = Riff({{"fmt ", FormatChunk(2, 1, 8000, 4)}, {"data", Bytes(8, 0)}});
    EXPECT_FALSE(PlaySound(AsSound(bad), nullptr, SND_ASYNC | SND_MEMORY));
    // Without SND_MEMORY the text is a name and not an image, and names are not played.
    EXPECT_FALSE(PlaySound("ding.wav", nullptr, SND_ASYNC));
    // A proper RIFF start whose form type is not WAVE, so checking the first four bytes alone
    // would not be enough.
    const char* notWave = "RIFF\x04\x00\x00\x00JUNK";
    EXPECT_FALSE(PlaySound(notWave, nullptr, SND_ASYNC | SND_MEMORY));
    EXPECT_EQ(m_sink->Starts(), 0u);
}

double NowMs() {
    timespec now;
    // The monotonic clock is unaffected by changes to the system time, so differences between two
    // readings hold.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

TEST_F(SoundTest, SdlDummyDriverPlaysInRealTime) {
    // SDL's dummy driver takes in audio without any hardware, which lets the real sink run here.
    SetAudioSink(CreateSdlAudioSink("dummy"));
    Bytes longWave = Wave(3000, 22050), wave = Wave(300, 22050);
    EXPECT_TRUE(PlaySound(AsSound(longWave), nullptr, SND_ASYNC | SND_MEMORY));
    // The three-second wave must still be playing at this point, so the SDL sink has to report
    // that correctly.
    EXPECT_FALSE(PlaySound(AsSound(wave), nullptr, SND_ASYNC | SND_MEMORY | SND_NOSTOP));
    double start = NowMs();
    EXPECT_TRUE(PlaySound(AsSound(wave), nullptr, SND_SYNC | SND_MEMORY));
    // The synchronous call lasted about as long as its sound.
    EXPECT_GE(NowMs() - start, 200);
    // Accepted despite SND_NOSTOP, because a finished synchronous call leaves the sink idle.
    EXPECT_TRUE(PlaySound(AsSound(wave), nullptr, SND_ASYNC | SND_MEMORY | SND_NOSTOP));
}

TEST_F(SoundTest, WithoutADeviceEveryCallFailsAtOnce) {
    SetAudioSink(CreateSdlAudioSink("no-such-driver"));
    Bytes wave = Wave(60000);
    // A synchronous minute of sound: only an immediate failure lets the test end.
    EXPECT_FALSE(PlaySound(AsSound(wave), nullptr, SND_SYNC | SND_MEMORY));
    EXPECT_FALSE(PlaySound(AsSound(wave), nullptr, SND_ASYNC | SND_MEMORY));
    // Stopping succeeds even with no device, since there is nothing to end.
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
}

}  // namespace
