// Random bytes from the operating system's generator, for ids and nonces.
#pragma once

#include <cstddef>

// Fills `size` bytes from the kernel's generator (getrandom, else /dev/urandom). Returns false only when
// the system refuses; the buffer's content is then unspecified.
bool FillSystemRandom(void* buffer, size_t size);
