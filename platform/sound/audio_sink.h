// Where sounds go: the SDL2 audio device, or a sink a test puts in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Interleaved little-endian PCM: 8-bit unsigned, 16- or 32-bit signed.
struct PcmClip {
    int rate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::vector<uint8_t> samples;

    double DurationMs() const {
        size_t frame = static_cast<size_t>(channels) * (bitsPerSample / 8);
        return frame && rate ? samples.size() / frame * 1000.0 / rate : 0;
    }
};

// Called by the sound functions under one lock, so a sink needs no locking of its own for them.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Starts the clip, cutting what played. False when nothing can play (no device).
    virtual bool Start(const PcmClip& clip) = 0;
    virtual void Stop() = 0;
    // True while the clip started last has samples left to play.
    virtual bool IsPlaying() = 0;
};

// The SDL2 sink. Its first Start opens the audio device on a thread of its own and waits for it at most
// 300 ms (SDL may block far longer, on the session bus); Starts fail until the device is open, and for
// good once it could not be opened. `driver` names an SDL audio driver ("dummy" in tests);
// nullptr lets SDL choose (SDL_AUDIODRIVER is honoured). One SDL sink per process at a time.
std::unique_ptr<AudioSink> CreateSdlAudioSink(const char* driver = nullptr);

// Replaces the sink of the sound functions (stopping what plays); nullptr goes back to an SDL sink,
// made when next needed.
void SetAudioSink(std::shared_ptr<AudioSink> sink);

// Reads a RIFF WAVE image of `size` bytes. False for anything but uncompressed PCM of 8, 16 or 32 bits
// and 1 to 8 channels.
bool ParseWave(const uint8_t* data, size_t size, PcmClip* clip);
