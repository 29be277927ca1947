/*
 * Compresses and expands whole buffers through zlib, one input block at a time. For each input
 * block the output is drained into a growing buffer until zlib leaves room in the output block,
 * and at the end the collected bytes are copied into a malloc'ed block for the caller. A failure
 * inside the loops only clears `ok`, so the zlib state is released on one common path before the
 * result is decided.
 */
#include "net/compress.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "net/util.h"

namespace {

constexpr int kDeflateInBlock = 32768;
constexpr int kDeflateOutBlock = 4096;
constexpr int kInflateInBlock = 4096;
constexpr int kInflateOutBlock = 32768;

BOOL HandOut(const CByteBuffer& collected, BYTE** output, int* outLength) {
    int length = collected.GetLength();
    // Empty output counts as failure. The caller's pointers are written only after the copy, so on
    // failure they keep the null and 0 set at the start.
    if (length <= 0) return FALSE;
    auto* block = static_cast<BYTE*>(std::malloc(static_cast<size_t>(length)));
    if (!block) return FALSE;
    std::memcpy(block, collected.GetAt(0), static_cast<size_t>(length));
    *output = block;
    *outLength = length;
    return TRUE;
}

}  // namespace

BOOL ZlibCompress(const BYTE* input, int length, BYTE** output, int* outLength) {
    if (!output || !outLength) return FALSE;
    *output = nullptr;
    *outLength = 0;
    if (!input || length <= 0) return FALSE;

    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return FALSE;
    CByteBuffer collected;
    BYTE block[kDeflateOutBlock];
    bool ok = true;
    for (int position = 0; ok && position < length;) {
        int n = length - position < kDeflateInBlock ? length - position : kDeflateInBlock;
        stream.next_in = const_cast<Bytef*>(input + position);
        stream.avail_in = static_cast<uInt>(n);
        position += n;
        // A full output block may mean that more is waiting, so the call is repeated with an empty
        // block until some room is left over.
        do {
            stream.next_out = block;
            stream.avail_out = sizeof(block);
            // Flushing at each input block lets the receiver inflate everything fed so far without
            // a stream end. An input of 40000 bytes is flushed after 32768 bytes and again after
            // the remaining 7232.
            int result = deflate(&stream, Z_SYNC_FLUSH);
            // Z_BUF_ERROR only says that this call had nothing left to do.
            if (result != Z_OK && result != Z_BUF_ERROR) {
                ok = false;
                break;
            }
            int produced = static_cast<int>(sizeof(block) - stream.avail_out);
            if (produced > 0 && collected.Append(block, produced) != produced) ok = false;
        } while (ok && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return ok ? HandOut(collected, output, outLength) : FALSE;
}

BOOL ZlibDecompress(const BYTE* input, int length, BYTE** output, int* outLength) {
    if (!output || !outLength) return FALSE;
    *output = nullptr;
    *outLength = 0;
    if (!input || length <= 0) return FALSE;

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return FALSE;
    CByteBuffer collected;
    // Heap, not stack: 32 KB is a lot for a socket thread's frame.
    auto* block = static_cast<BYTE*>(std::malloc(kInflateOutBlock));
    bool ok = block != nullptr;
    bool ended = false;
    for (int position = 0; ok && !ended && position < length;) {
        int n = length - position < kInflateInBlock ? length - position : kInflateInBlock;
        stream.next_in = const_cast<Bytef*>(input + position);
        stream.avail_in = static_cast<uInt>(n);
        position += n;
        do {
            stream.next_out = block;
            stream.avail_out = kInflateOutBlock;
            int result = inflate(&stream, Z_SYNC_FLUSH);
            if (result == Z_STREAM_END) {
                ended = true;
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                ok = false;  // corrupt data, a preset dictionary, no memory
                break;
            }
            int produced = static_cast<int>(kInflateOutBlock - stream.avail_out);
            // Checked before appending, and by subtraction so that no sum can overflow: with
            // 1040000 bytes collected, 8576 more are accepted and 8577 fail.
            if (produced > kInflateLimit - collected.GetLength()) {
                ok = false;
                break;
            }
            if (produced > 0 && collected.Append(block, produced) != produced) ok = false;
        } while (ok && !ended && stream.avail_out == 0);
    }
    inflateEnd(&stream);
    std::free(block);
    return ok ? HandOut(collected, output, outLength) : FALSE;
}
