#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sound/audio_sink.h"

namespace {

// Opening the device can block for a long time: SDL may ask the session bus, and without one libdbus
// starts its own through the X display, which can hang. It is opened on a thread of its own, and the
// caller (the user-interface thread, most often) waits for it a short while only; until it is open,
// sounds are dropped.
struct DeviceOpening {
    enum State { kIdle, kOpening, kReady, kFailed };
    std::mutex lock;
    std::condition_variable done;
    State state = kIdle;
    bool initialised = false;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
};

constexpr auto kOpenWait = std::chrono::milliseconds(300);

void OpenDevice(const std::shared_ptr<DeviceOpening>& opening, const std::string& driver) {
    // Audio is all the platform asks of SDL: signals stay the program's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool initialised = (driver.empty() ? SDL_InitSubSystem(SDL_INIT_AUDIO) : SDL_AudioInit(driver.c_str())) == 0;
    SDL_AudioSpec want{}, got{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    // No allowed changes: SDL converts to whatever the hardware takes.
    SDL_AudioDeviceID device = initialised ? SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0) : 0;
    // What SDL keeps for this thread goes with it.
    SDL_TLSCleanup();
    std::lock_guard<std::mutex> guard(opening->lock);
    opening->initialised = initialised;
    opening->device = device;
    opening->spec = got;
    opening->state = device ? DeviceOpening::kReady : DeviceOpening::kFailed;
    opening->done.notify_all();
}

class SdlAudioSink : public AudioSink {
public:
    explicit SdlAudioSink(const char* driver)
        : m_driver(driver ? driver : ""), m_opening(std::make_shared<DeviceOpening>()) {}
    ~SdlAudioSink() override {
        std::lock_guard<std::mutex> guard(m_opening->lock);
        // An opening still under way keeps its state alive and leaves what it opens to the process's end.
        if (m_opening->state == DeviceOpening::kOpening) return;
        if (m_opening->device) SDL_CloseAudioDevice(m_opening->device);
        if (!m_opening->initialised) return;
        if (m_driver.empty())
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        else
            SDL_AudioQuit();
    }

    bool Start(const PcmClip& clip) override {
        if (!Open()) return false;
        std::vector<uint8_t> converted;
        // Converting comes before clearing, so a clip that cannot be converted leaves the current
        // sound playing.
        if (!Convert(clip, &converted)) return false;
        SDL_ClearQueuedAudio(m_device);
        if (!converted.empty() &&
            SDL_QueueAudio(m_device, converted.data(), static_cast<Uint32>(converted.size())) != 0)
            return false;
        // SDL opens a device paused; without this the first clip would sit in the queue unheard.
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    void Stop() override {
        if (m_device) SDL_ClearQueuedAudio(m_device);
    }

    bool IsPlaying() override { return m_device && SDL_GetQueuedAudioSize(m_device) > 0; }

private:
    bool Open() {
        if (m_device) return true;
        std::unique_lock<std::mutex> guard(m_opening->lock);
        if (m_opening->state == DeviceOpening::kIdle) {
            m_opening->state = DeviceOpening::kOpening;
            std::thread(OpenDevice, m_opening, m_driver).detach();
        }
        m_opening->done.wait_for(guard, kOpenWait, [&] { return m_opening->state != DeviceOpening::kOpening; });
        if (m_opening->state != DeviceOpening::kReady) return false;
        m_device = m_opening->device;
        m_spec = m_opening->spec;
        return true;
    }

    bool Convert(const PcmClip& clip, std::vector<uint8_t>* out) {
        SDL_AudioFormat format = clip.bitsPerSample == 8    ? AUDIO_U8
                                 : clip.bitsPerSample == 16 ? AUDIO_S16LSB
                                                            : AUDIO_S32LSB;
        SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(clip.channels), clip.rate,
                                                     m_spec.format, m_spec.channels, m_spec.freq);
        if (!stream) return false;
        bool ok = clip.samples.empty() ||
                  SDL_AudioStreamPut(stream, clip.samples.data(), static_cast<int>(clip.samples.size())) == 0;
        // The stream may hold back samples while resampling; without the flush the size read below
        // could miss the clip's end.
        ok = ok && SDL_AudioStreamFlush(stream) == 0;
        if (ok) {
            // One second of 8-bit mono at 22050 Hz is 22050 bytes and grows to about 176400 as
            // 16-bit stereo at 44100 Hz.
            out->resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
            int got =
                out->empty() ? 0 : SDL_AudioStreamGet(stream, out->data(), static_cast<int>(out->size()));
            ok = got >= 0;
            if (ok) out->resize(static_cast<size_t>(got));
        }
        SDL_FreeAudioStream(stream);
        return ok;
    }

    std::string m_driver;
    std::shared_ptr<DeviceOpening> m_opening;
    // The opened device, copied once it is ready.
    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_spec{};
};

}  // namespace

std::unique_ptr<AudioSink> CreateSdlAudioSink(const char* driver) {
    return std::make_unique<SdlAudioSink>(driver);
}
