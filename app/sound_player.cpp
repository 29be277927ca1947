/*
 * Each request goes from number to resource handle to locked bytes, and ends silently where a step
 * fails.
 */
#include "app/sound_player.h"

#include "platform/sound/sound.h"

void ResourceSoundPlayer::PlayResource(UINT id, DWORD flags) {
    if (id == IDSND_NONE) {
        PlaySound(nullptr, nullptr, 0);
        return;
    }
    // MAKEINTRESOURCE carries 16 bits, so without this test 67536 would be cut to 2000 and play
    // that sound.
    if (id > 0xFFFF) return;
    HRSRC resource = FindResource(m_module, MAKEINTRESOURCE(static_cast<WORD>(id)), kSoundResourceType);
    if (!resource) return;
    const void* bytes = LockResource(LoadResource(m_module, resource));
    if (!bytes || SizeofResource(m_module, resource) == 0) return;
    PlaySound(static_cast<LPCSTR>(bytes), nullptr, flags | kSoundMemory);
}

void InstallResourceSoundPlayer() {
    static ResourceSoundPlayer player;
    SetSoundPlayer(&player);
}
