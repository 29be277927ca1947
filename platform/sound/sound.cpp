/*
 * Plays WAVE images held in memory through a single player and its replaceable sink. The player's
 * mutex guards the sink and a generation counter, which goes up with each stop, each change of
 * sink and each play not refused by SND_NOSTOP. A synchronous play remembers its own number and
 * polls until the number changes, the sound ends or its time runs out.
 */
#include "platform/sound/sound.h"

#include <time.h>

#include <cstring>
#include <mutex>

#include "platform/sound/audio_sink.h"

namespace {

// A RIFF file's size is in its header; the largest sound accepted from memory.
constexpr size_t kMaxWaveBytes = 64u << 20;

// Sounds play in real time, whatever clock the process runs on.
uint64_t MonotonicMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

void SleepMs(long ms) {
    // tv_nsec must stay below one second, hence the split: 1500 ms becomes 1 s and 500000000 ns.
    timespec pause{ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
}

class Player {
public:
    void SetSink(std::shared_ptr<AudioSink> sink) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_sink) m_sink->Stop();
        ++m_generation;
        m_sink = std::move(sink);
    }

    BOOL Stop() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_sink) m_sink->Stop();
        ++m_generation;
        return TRUE;
    }

    BOOL Play(const PcmClip& clip, DWORD flags) {
        uint64_t mine;
        std::shared_ptr<AudioSink> sink;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_sink) m_sink = CreateSdlAudioSink(nullptr);
            sink = m_sink;
            // Tested before the counter moves, so a refused sound does not disturb a caller still
            // waiting for the current one.
            if ((flags & SND_NOSTOP) && sink->IsPlaying()) return FALSE;
            ++m_generation;
            if (!sink->Start(clip)) return FALSE;
            mine = m_generation;
        }
        if (flags & SND_ASYNC) return TRUE;
        // Bounded, so a device that stops draining cannot hold the caller for ever.
        uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(clip.DurationMs()) + 1000;
        while (MonotonicMs() < deadline) {
            {
                // Held for the test only and released before the sleep, so another thread can stop
                // or replace the sound meanwhile.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_generation != mine || m_sink != sink || !sink->IsPlaying()) break;
            }
            SleepMs(2);
        }
        return TRUE;
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<AudioSink> m_sink;
    uint64_t m_generation = 0;
};

Player& ThePlayer() {
    // Never deleted, so the sound functions still work when called from static destructors.
    static Player* player = new Player;
    return *player;
}

}  // namespace

void SetAudioSink(std::shared_ptr<AudioSink> sink) {
    ThePlayer().SetSink(std::move(sink));
}

BOOL PlaySound(LPCSTR sound, HMODULE, DWORD flags) {
    if (!sound || (flags & SND_PURGE)) return ThePlayer().Stop();
    if (!(flags & SND_MEMORY)) return FALSE;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(sound);
    if (memcmp(data, "RIFF", 4) != 0) return FALSE;
    // The size field leaves out the first 8 bytes: 36 there means an image of 44. The top byte is
    // widened before its shift because 0x80 << 24 does not fit an int.
    size_t size = 8 + (data[4] | (data[5] << 8) | (data[6] << 16) | (static_cast<size_t>(data[7]) << 24));
    if (size > kMaxWaveBytes) return FALSE;
    PcmClip clip;
    if (!ParseWave(data, size, &clip)) return FALSE;
    return ThePlayer().Play(clip, flags);
}

BOOL sndPlaySound(LPCSTR sound, UINT flags) {
    return PlaySound(sound, nullptr, flags);
}
