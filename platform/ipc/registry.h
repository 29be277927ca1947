// The registry directory and its entries (format in wire.h). Inside platform/ipc and its tests only.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/ipc/wire.h"

namespace ipc_detail {

// "$XDG_RUNTIME_DIR/mavo-windows", else "<temp>/mavo-windows-<uid>".
std::string DefaultRegistryDir();
// Creates the directory (mode 0700) when missing; FALSE with a reason when it is not a real directory
// of ours with mode 0700, or cannot be made.
bool EnsurePrivateDir(const std::string& path, std::string* error);

// Field 22 of /proc/<pid>/stat; 0 when unreadable. `running` is false for a process that has ended
// (gone or a zombie).
uint64_t ProcessStartTime(pid_t pid, bool* running);
// The process runs, and with that start time when `startTime` is not 0.
bool IsProcessLive(pid_t pid, uint64_t startTime);

// Publishes `entry` under a new random handle (written to entry->handle), or, when entry->handle is
// set, replaces that entry's text. FALSE when the directory refuses.
bool PublishEntry(const std::string& dir, IpcEntry* entry);
void RemoveEntry(const std::string& dir, uint32_t handle);
// FALSE when there is no such entry or it does not parse.
bool ReadEntry(const std::string& dir, uint32_t handle, IpcEntry* entry);
// The entry, when its process still runs. A dead entry is removed, with its socket when that lies in
// the directory.
bool ReadLiveEntry(const std::string& dir, uint32_t handle, IpcEntry* entry);
// Every live entry, newest first.
std::vector<IpcEntry> ListLiveEntries(const std::string& dir);
// Removes the entries and sockets that processes which are gone left behind.
void SweepDeadEntries(const std::string& dir);

}  // namespace ipc_detail
