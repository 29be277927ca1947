// The records of received messages: decoding a joined reassembly buffer, copying and freeing.
#include <cstdlib>
#include <cstring>

#include "net/msg_socket.h"
#include "net/packet_codec.h"

namespace {

// Null means either no data or a failed allocation, so callers test the length first. The block
// comes from malloc because FreeMsgRecordData releases it with free.
BYTE* DuplicateBlock(const BYTE* data, DWORD length) {
    if (length == 0) return nullptr;
    BYTE* copy = static_cast<BYTE*>(std::malloc(length));
    if (copy) std::memcpy(copy, data, length);
    return copy;
}

}  // namespace

// Frees the data but not the record, which may be embedded, as in PEER_RECORD. Clearing the
// pointer makes a second call harmless.
void FreeMsgRecordData(MSG_RECORD* record) {
    if (!record) return;
    std::free(record->data);
    record->data = nullptr;
}

BOOL CopyMsgRecord(MSG_RECORD* destination, const MSG_RECORD* source) {
    *destination = *source;
    // The assignment above also copied the source's pointer; left in place, both records would
    // free one block.
    destination->data = nullptr;
    if (source->dataLength == 0 || !source->data) return TRUE;
    destination->data = DuplicateBlock(source->data, source->dataLength);
    if (!destination->data) {
        *destination = MSG_RECORD{};
        return FALSE;
    }
    return TRUE;
}

// On success the caller owns both results; on failure both stay null.
BOOL DecodeMessage(const BYTE* buffer, int length, MSG_CONTEXT** context, MSG_RECORD** record,
                   const BYTE* key, int keyBits, int cipherMode, int compressMode, int maxFragment) {
    *context = nullptr;
    *record = nullptr;
    if (!buffer || length < static_cast<int>(sizeof(MSG_CONTEXT))) return FALSE;
    CScratchBuffer stream(CScratchBuffer::DECODE_STREAM);
    int rest = length - static_cast<int>(sizeof(MSG_CONTEXT));
    if (rest <= 0 || DecomposeBytes(buffer + sizeof(MSG_CONTEXT), rest, *stream, maxFragment, nullptr) <= 0)
        return FALSE;
    CPacketCodec codec(key, keyBits, cipherMode, compressMode);
    if (!codec.Transform(*stream, CODEC_DECODE)) return FALSE;
    int plain = stream->GetLength();
    if (plain < static_cast<int>(sizeof(MSG_HEADER)) + 4) return FALSE;
    const BYTE* bytes = stream->GetAt(0);
    DWORD dataLength = ReadLe32(bytes + sizeof(MSG_HEADER));
    // The check above keeps this subtraction from wrapping. With a 24-byte header, 40 plain bytes
    // leave room for 12, so a stated length of 13 is refused.
    if (dataLength > static_cast<DWORD>(plain) - sizeof(MSG_HEADER) - 4) return FALSE;

    auto* ctx = new MSG_CONTEXT{};
    DWORD* words = &ctx->socket;
    // Relies on the context's six DWORDs keeping the order in which AppendPiece writes them.
    for (int i = 0; i < 6; ++i) words[i] = ReadLe32(buffer + 4 * i);
    auto* rec = new MSG_RECORD{};
    DWORD* headerWords = &rec->header.reserved0;
    for (int i = 0; i < 6; ++i) headerWords[i] = ReadLe32(bytes + 4 * i);
    rec->dataLength = dataLength;
    if (dataLength > 0) {
        rec->data = DuplicateBlock(bytes + sizeof(MSG_HEADER) + 4, dataLength);
        if (!rec->data) {
            delete rec;
            delete ctx;
            return FALSE;
        }
    }
    *context = ctx;
    *record = rec;
    return TRUE;
}

// Post passes this as the deleter for messages that never reach their receiver.
void FreeSocketMessage(UINT /*message*/, WPARAM wParam, LPARAM lParam) {
    delete reinterpret_cast<MSG_CONTEXT*>(wParam);
    auto* record = reinterpret_cast<MSG_RECORD*>(lParam);
    FreeMsgRecordData(record);
    delete record;
}
