// Playing sounds from memory, as sndPlaySound and PlaySound do: one sound at a time per process, a new
// one cutting the one that plays. Sounds reach an audio sink (audio_sink.h): SDL2 audio unless a test
// installs its own. When no audio device can be opened every call returns at once with FALSE.
#pragma once

#include "platform/base/types.h"
#include "platform/res/resource.h"

inline constexpr UINT SND_SYNC = 0x0000;       // return when the sound has ended
inline constexpr UINT SND_ASYNC = 0x0001;      // return once it has started
inline constexpr UINT SND_NODEFAULT = 0x0002;  // there is no default sound: always the case here
inline constexpr UINT SND_MEMORY = 0x0004;     // the argument is a RIFF WAVE image in memory
inline constexpr UINT SND_NOSTOP = 0x0010;     // fail instead of cutting a sound that plays
inline constexpr UINT SND_PURGE = 0x0040;      // stop what plays

// `sound` is a RIFF WAVE image (PCM, 8, 16 or 32 bits) with SND_MEMORY; its length comes from its RIFF
// header, and it is copied, so it may go away once the call returns. nullptr, or SND_PURGE, stops the
// sound that plays and returns TRUE. A synchronous call returns when its sound ends, is cut by another
// call, or at the latest a second after its length. Sounds by file or alias name are not supported.
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);
BOOL sndPlaySound(LPCSTR sound, UINT flags);
