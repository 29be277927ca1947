// The real sound player: a sound resource found in a module and played from memory through the
// platform's PlaySound.
#pragma once

#include "app/sounds.h"
#include "platform/res/resource.h"

class ResourceSoundPlayer : public ISoundPlayer {
public:
    // nullptr: the program's own resources.
    explicit ResourceSoundPlayer(HMODULE module = nullptr) : m_module(module) {}
    void PlayResource(UINT id, DWORD flags) override;

private:
    HMODULE m_module;
};

// Installs one ResourceSoundPlayer for the program's resources, for the whole process (idempotent).
void InstallResourceSoundPlayer();
