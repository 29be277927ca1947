/*
 * Plays clips through SDL's audio queue. A start opens the device if needed, converts the whole
 * clip to the device's format and puts the result in the queue in place of what was there. Whether
 * a sound is playing is judged by the bytes left in that queue, and the device stays open until
 * the sink is destroyed.
 */
#include <SDL.h>

#include <string>

#include "platform/sound/audio_sink.h"

namespace {

class SdlAudioSink : public AudioSink {
public:
    explicit SdlAudioSink(const char* driver) : m_driver(driver ? driver : "") {}
    // SDL_InitSubSystem pairs with SDL_QuitSubSystem and SDL_AudioInit with SDL_AudioQuit, so the
    // driver name picks the same branch here as in Open. m_initialised can be set without a
    // device, when only the last step of opening failed.
    ~SdlAudioSink() override {
        if (m_device) SDL_CloseAudioDevice(m_device);
        if (!m_initialised) return;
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
        if (m_failed) return false;
        // Set ahead of the attempt and cleared only at its end, so a failure at any step is
        // remembered and later calls return at once.
        m_failed = true;
        // Audio is all the platform asks of SDL: signals stay the program's.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        int status = m_driver.empty() ? SDL_InitSubSystem(SDL_INIT_AUDIO) : SDL_AudioInit(m_driver.c_str());
        if (status != 0) return false;
        m_initialised = true;
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        // No allowed changes: SDL converts to whatever the hardware takes.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &m_spec, 0);
        if (!m_device) return false;
        m_failed = false;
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
    bool m_initialised = false;
    bool m_failed = false;
    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_spec{};
};

}  // namespace

std::unique_ptr<AudioSink> CreateSdlAudioSink(const char* driver) {
    return std::make_unique<SdlAudioSink>(driver);
}
