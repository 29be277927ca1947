// Opening web addresses in the user's browser. Only http and https addresses are opened, by starting
// `xdg-open` with the address as its one argument (an argument vector, never a shell). Addresses may
// carry a user's sign, so nothing here writes them anywhere: not to a log, and not to this process's
// output through the opener's messages, whose output goes to /dev/null.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

// TRUE for "http://" or "https://" (ASCII case ignored) followed by at least one character, with no
// control character (below 0x20, or 0x7F) anywhere in the text.
BOOL IsWebUrl(const char* url);

// Starts a program from an argument vector (argv[0] is looked up in PATH) without waiting for it; true
// when it was started.
using UrlSpawner = std::function<bool(const std::vector<std::string>& argv)>;

// Replaces the spawner (tests pass one that records the vector) and returns the previous one; an empty
// function restores the real one, which uses posix_spawnp and reaps the child on a thread of its own.
UrlSpawner SetUrlSpawner(UrlSpawner spawner);

// Opens a web address (GBK) in the external browser: {"xdg-open", address in UTF-8}. FALSE, with nothing
// started, when the address is not IsWebUrl; otherwise the spawner's answer. Thread-safe.
BOOL OpenUrlInBrowser(const char* url);

// Opens a local file or folder with the desktop's opener: {"xdg-open", path}, the path as it is (a
// native path, already in the file system's encoding). FALSE, with nothing started, for an empty or
// relative path or one with a control character; otherwise the spawner's answer. The caller decides
// which paths may be opened at all. Thread-safe.
BOOL OpenPathOnDesktop(const char* nativePath);
