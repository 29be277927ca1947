// The window-message link between processes of one user: the registry of exposed windows and the frames
// that carry messages to them. Any program that talks to our windows (a lobby, a test peer) speaks this.
//
// Version 1.
//
// Registry
//   A directory of the user's own, mode 0700: "$XDG_RUNTIME_DIR/mavo-windows" when XDG_RUNTIME_DIR is an
//   absolute path, else "<temp folder>/mavo-windows-<uid>" (temp folder: $TMPDIR when absolute, else
//   /tmp). A directory that is a symbolic link, belongs to another user or has any mode but 0700 is
//   refused, never repaired.
//   Each exposed top-level window has one file "w<8 lower-case hex digits>" named by its handle: a
//   random number in 0x00010000..0x7FFFFFFF (31 bits, never in the range of command ids). The file is
//   written under a temporary name and then hard-linked to its final name, so the name is taken
//   exclusively (as O_EXCL would) and a reader never sees half an entry. Its text, one "key value" per
//   line, '\n' ended, in this order:
//       mavo-windows 1
//       pid <decimal process id>
//       start <decimal start time of the process, field 22 of /proc/<pid>/stat>
//       thread <decimal id of the window's owner thread inside its process>
//       socket <absolute path of the owner's socket>
//       class <class name>
//       title <window title>
//   Values are bytes (GBK for class and title); '%', bytes below 0x20 and 0x7F are written as "%XX"
//   (two upper-case hex digits). Unknown keys are ignored. An entry is live while its process runs with
//   the same start time; readers may delete dead entries and their sockets.
//
// Sockets
//   Each process listens on one SOCK_SEQPACKET Unix socket (its path in the entries). Both ends check
//   the peer's credentials (SO_PEERCRED): the uid must be the caller's own, and a caller also checks that
//   the listener's pid is the entry's. Other peers are disconnected without a word.
//   A post is sent on a connection that the poster keeps for that peer; each send opens a connection of
//   its own, which carries the send and its reply and is then closed. Posts on one connection are
//   queued in the order they came; sends may be answered in any order (match replies by sequence).
//
// Frame: one packet, little-endian, a 56-byte header then the data.
//     0  u32  magic 0x5049564D ("MVIP" in memory order)
//     4  u16  version (1)
//     6  u16  kind: 1 post, 2 send, 3 reply
//     8  u32  status (reply: 0 handled, 1 no such window, 2 refused); 0 otherwise
//    12  u32  sequence number, chosen by the sender; a reply repeats its send's
//    16  u32  target window handle (a registry handle)
//    20  u32  message
//    24  u64  wParam
//    32  u64  lParam; a reply carries the handler's result here
//    40  u64  dwData of WM_COPYDATA, else 0
//    48  u32  data length n: the WM_COPYDATA bytes (send only), else 0
//    52  u32  0
//    56  n    the data
//   Only integers cross: pointers in wParam or lParam mean nothing on the other side (a sender writes
//   the registry handle of its own window where it passes that window), except for
//   WM_COPYDATA, whose lParam is not sent; the receiver rebuilds a COPYDATASTRUCT around the data, valid
//   while the handler runs. WM_COPYDATA may only be sent, never posted. A frame over kMaxFrameBytes, with
//   an unknown magic, version or kind, or whose length does not match its header is ignored.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kIpcMagic = 0x5049564D;
inline constexpr uint16_t kIpcVersion = 1;
inline constexpr size_t kIpcHeaderBytes = 56;
// One packet must hold a whole frame, and a Unix packet is bounded by the socket's send buffer; the
// largest record of the lobby link is under 27 KB.
inline constexpr size_t kMaxIpcDataBytes = 128 * 1024;
inline constexpr size_t kMaxFrameBytes = kIpcHeaderBytes + kMaxIpcDataBytes;

inline constexpr uint32_t kIpcHandleMin = 0x00010000;
inline constexpr uint32_t kIpcHandleMax = 0x7FFFFFFF;

enum class IpcKind : uint16_t { Post = 1, Send = 2, Reply = 3 };
enum class IpcStatus : uint32_t { Handled = 0, NoWindow = 1, Refused = 2 };

struct IpcFrame {
    IpcKind kind = IpcKind::Post;
    IpcStatus status = IpcStatus::Handled;
    uint32_t sequence = 0;
    uint32_t target = 0;
    uint32_t message = 0;
    uint64_t wParam = 0;
    uint64_t lParam = 0;
    uint64_t dwData = 0;
    std::vector<uint8_t> data;
};

// The packet of a frame; empty when its data is over kMaxIpcDataBytes.
std::vector<uint8_t> EncodeIpcFrame(const IpcFrame& frame);
// FALSE for anything but a whole, well-formed frame of this version.
bool DecodeIpcFrame(const uint8_t* bytes, size_t length, IpcFrame* frame);

// The peer test of both ends: the same uid only.
bool IsTrustedIpcPeer(uid_t peerUid, uid_t selfUid);
// A listener reached through an entry must be that entry's process, of our own uid.
bool IsExpectedIpcListener(uid_t peerUid, pid_t peerPid, uid_t selfUid, pid_t entryPid);

struct IpcEntry {
    uint32_t handle = 0;
    pid_t pid = 0;
    uint64_t startTime = 0;
    uint32_t thread = 0;
    std::string socketPath;
    std::string className;
    std::string title;
};

std::string FormatIpcEntry(const IpcEntry& entry);
// FALSE when the first line, the pid or the socket is missing or malformed. The handle is not part of
// the text (it is the file's name).
bool ParseIpcEntry(const std::string& text, IpcEntry* entry);
// "w%08x", and back; 0 for a name that is no entry's.
std::string IpcEntryName(uint32_t handle);
uint32_t IpcEntryHandle(const char* name);
