// Where the lobby lives. The lobby records its executable in `qnvt.ini` in the system folder, which
// here is $XDG_CONFIG_HOME (default ~/.config); its folder is the base of the shared folders (portraits,
// faces, adverts, the card-image library, the per-user files).
//
// Every path comes back empty when its base is unknown, never relative: with no lobby folder nothing
// may be read from, or written to, the working directory. Callers refuse an empty path. All paths are
// system paths (GBK), for the profile functions and NativePath.
#pragma once

#include <string>

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config (the password database's home when
// HOME is unset or relative); no trailing separator. Empty when neither is known.
std::string GetSystemFolder();

// "<system folder>/qnvt.ini", or empty without a system folder.
std::string GetSystemIniPath();

// [SYSTEM] ExePath of qnvt.ini (at most 259 bytes); empty when missing.
std::string GetLobbyExePath();

// The drive and folder of the lobby's executable, with the trailing separator. Empty when the lobby's
// path is missing or not absolute (a bare file name, a relative folder, or a drive-letter path, which
// names no place on this system).
std::string GetLobbyFolder();

// The lobby folder followed by `relativePath` ('\\' or '/' separators), or empty without a lobby folder
// or with a null path.
std::string GetLobbyPath(const char* relativePath);

// "Share\advert\domain.dat" in the lobby folder: the list of domains the browser panes may show.
std::string GetAdvertDomainFile();
