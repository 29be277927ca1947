/*
 * Passes each sound request, with its fixed flags added, to the one player installed for the
 * process.
 */
#include "app/sounds.h"

#include <atomic>

namespace {

std::atomic<ISoundPlayer*> g_player{nullptr};

void Play(UINT id, DWORD flags) {
    // Loaded once, so the null test and the call use the same pointer even if another thread swaps
    // players.
    if (ISoundPlayer* player = g_player.load()) player->PlayResource(id, flags);
}

}  // namespace

ISoundPlayer* SetSoundPlayer(ISoundPlayer* player) {
    return g_player.exchange(player);
}

void PlaySoundRes(UINT id) {
    Play(id, kSoundAsync | kSoundNoDefault | kSoundMemory | kSoundNoStop);
}

void PlaySoundResEx(UINT id, DWORD flags) {
    Play(id, flags | kSoundNoDefault | kSoundMemory);
}
