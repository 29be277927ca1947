// zlib streams for the message compression layer.
#pragma once

#include "platform/base/types.h"

// The most a compressed body may inflate to. The largest body of the protocol is a few KB; the cap keeps
// a hostile stream from filling memory.
inline constexpr int kInflateLimit = 1 << 20;

// Deflates at the default level into a zlib stream (with its header) that ends at a sync-flush point and
// is never finished, reading 32768 input bytes and writing 4096 output bytes at a time. On success
// (non-empty output) *output is a new block (release it with free()) of *outLength bytes; otherwise 0 with
// *output null and *outLength 0.
BOOL ZlibCompress(const BYTE* input, int length, BYTE** output, int* outLength);

// Inflates a zlib stream, finished or ended at a sync flush, reading 4096 input bytes and writing 32768
// output bytes at a time and stopping at the stream's end. Fails on corrupt data, on output beyond
// kInflateLimit and on empty output; success as for ZlibCompress.
BOOL ZlibDecompress(const BYTE* input, int length, BYTE** output, int* outLength);
