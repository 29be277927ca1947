/*
 * Turns frames into bytes and registry entries into text, and back again. The functions keep no
 * state. Frames have a fixed header with little-endian fields followed by the data; entries are
 * lines of a key, a blank and an escaped value. Both decoders check their whole input before they
 * write to the caller's object, so a refused frame or entry leaves it as it was.
 */
#include "platform/ipc/wire.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Shifts fix the byte order whatever the host uses: 0x1234 is stored as 34 12. The helpers check
// no bounds; callers must supply enough bytes.
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | p[i];
    return v;
}
uint64_t Get64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// Escaping line ends is what keeps a value on one line of the entry, and escaping '%' keeps the
// result reversible: "50%" plus a line feed becomes "50%25%0A". Blanks stay, because the parser
// splits only at the first one. The loop variable is unsigned so that bytes from 0x80 up, as in
// UTF-8, pass unchanged.
void AppendEscaped(std::string* out, const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7F || c == '%') {
            out->push_back('%');
            out->push_back(kHex[c >> 4]);
            out->push_back(kHex[c & 15]);
        } else {
            out->push_back(static_cast<char>(c));
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unescape(const std::string& value, std::string* out) {
    out->clear();
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out->push_back(value[i]);
            continue;
        }
        // Both digits must be present: "%41" has size 3 and passes with i = 0, while "%4" fails.
        // *out may be partly filled after a failure.
        if (i + 2 >= value.size()) return false;
        int hi = HexDigit(value[i + 1]), lo = HexDigit(value[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<char>(hi << 4 | lo));
        i += 2;
    }
    return true;
}

// A whole decimal number without sign, within `max`.
bool ParseNumber(const std::string& text, uint64_t max, uint64_t* value) {
    // UINT64_MAX has 20 digits, so longer text is refused even if it only has leading zeros.
    if (text.empty() || text.size() > 20) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so v cannot overflow. With max 2147483647 and v = 214748364, a
        // digit 7 gives the bound 214748364 and passes; a digit 8 gives 214748363 and fails.
        if (v > (max - digit) / 10) return false;
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeIpcFrame(const IpcFrame& frame) {
    // An empty result means failure, as a real frame has at least its header.
    if (frame.data.size() > kMaxIpcDataBytes) return {};
    // Zero filling also sets the word at offset 52, which the decoder requires to be 0.
    std::vector<uint8_t> bytes(kIpcHeaderBytes + frame.data.size(), 0);
    uint8_t* p = bytes.data();
    Put32(p + 0, kIpcMagic);
    Put16(p + 4, kIpcVersion);
    Put16(p + 6, static_cast<uint16_t>(frame.kind));
    Put32(p + 8, static_cast<uint32_t>(frame.status));
    Put32(p + 12, frame.sequence);
    Put32(p + 16, frame.target);
    Put32(p + 20, frame.message);
    Put64(p + 24, frame.wParam);
    Put64(p + 32, frame.lParam);
    Put64(p + 40, frame.dwData);
    Put32(p + 48, static_cast<uint32_t>(frame.data.size()));
    if (!frame.data.empty()) memcpy(p + kIpcHeaderBytes, frame.data.data(), frame.data.size());
    return bytes;
}

bool DecodeIpcFrame(const uint8_t* bytes, size_t length, IpcFrame* frame) {
    if (!bytes || !frame || length < kIpcHeaderBytes || length > kMaxFrameBytes) return false;
    if (Get32(bytes) != kIpcMagic || Get16(bytes + 4) != kIpcVersion) return false;
    uint16_t kind = Get16(bytes + 6);
    if (kind < 1 || kind > 3) return false;
    uint32_t status = Get32(bytes + 8);
    // Only kind 3 may carry a status other than 0.
    if (status > 2 || (kind != 3 && status != 0)) return false;
    uint32_t dataLength = Get32(bytes + 48);
    // The stated length must match the bytes received exactly, so both truncated frames and
    // trailing bytes are refused. The subtraction cannot wrap, since length was checked against
    // the header size above.
    if (dataLength > kMaxIpcDataBytes || dataLength != length - kIpcHeaderBytes) return false;
    if (kind != static_cast<uint16_t>(IpcKind::Send) && dataLength != 0) return false;
    if (Get32(bytes + 52) != 0) return false;
    frame->kind = static_cast<IpcKind>(kind);
    frame->status = static_cast<IpcStatus>(status);
    frame->sequence = Get32(bytes + 12);
    frame->target = Get32(bytes + 16);
    frame->message = Get32(bytes + 20);
    frame->wParam = Get64(bytes + 24);
    frame->lParam = Get64(bytes + 32);
    frame->dwData = Get64(bytes + 40);
    frame->data.assign(bytes + kIpcHeaderBytes, bytes + length);
    return true;
}

// Equality alone decides, so root is refused as well unless this process runs as root.
bool IsTrustedIpcPeer(uid_t peerUid, uid_t selfUid) {
    return peerUid == selfUid;
}

// The same user is not enough: the process at the other end must be the one the entry names. An
// entry pid of 0 or less matches nothing.
bool IsExpectedIpcListener(uid_t peerUid, pid_t peerPid, uid_t selfUid, pid_t entryPid) {
    return IsTrustedIpcPeer(peerUid, selfUid) && entryPid > 0 && peerPid == entryPid;
}

// The first line must stay first, since the parser checks it before anything else; the other lines
// may come in any order. The handle is left out because the file name carries it.
std::string FormatIpcEntry(const IpcEntry& entry) {
    std::string text = "mavo-windows 1\n";
    text += "pid " + std::to_string(entry.pid) + "\n";
    text += "start " + std::to_string(entry.startTime) + "\n";
    text += "thread " + std::to_string(entry.thread) + "\n";
    text += "socket ";
    AppendEscaped(&text, entry.socketPath);
    text += "\nclass ";
    AppendEscaped(&text, entry.className);
    text += "\ntitle ";
    AppendEscaped(&text, entry.title);
    text += "\n";
    return text;
}

bool ParseIpcEntry(const std::string& text, IpcEntry* entry) {
    if (!entry) return false;
    IpcEntry parsed;
    bool first = true, havePid = false, haveSocket = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without its end is half written or broken.
        if (end == std::string::npos) return false;
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Without a blank the whole line is the key and the value is empty. Further blanks belong
        // to the value, so a title may begin with one.
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string raw = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (first) {
            if (key != "mavo-windows" || raw != "1") return false;
            first = false;
            continue;
        }
        // Unknown keys are passed over, but their values must still unescape properly. When a key
        // is repeated, the last line wins.
        std::string value;
        if (!Unescape(raw, &value)) return false;
        uint64_t number = 0;
        if (key == "pid") {
            if (!ParseNumber(value, 0x7FFFFFFF, &number) || number == 0) return false;
            parsed.pid = static_cast<pid_t>(number);
            havePid = true;
        } else if (key == "start") {
            if (!ParseNumber(value, UINT64_MAX, &number)) return false;
            parsed.startTime = number;
        } else if (key == "thread") {
            if (!ParseNumber(value, UINT32_MAX, &number)) return false;
            parsed.thread = static_cast<uint32_t>(number);
        } else if (key == "socket") {
            // "%00" unescapes to a zero byte, which would end the path early in C calls.
            if (value.empty() || value[0] != '/' || value.find('\0') != std::string::npos) return false;
            parsed.socketPath = value;
            haveSocket = true;
        } else if (key == "class") {
            parsed.className = value;
        } else if (key == "title") {
            parsed.title = value;
        }
    }
    // `first` is still set for empty text. Missing start, thread, class or title lines are
    // accepted and leave the defaults of IpcEntry.
    if (first || !havePid || !haveSocket) return false;
    parsed.handle = entry->handle;
    *entry = parsed;
    return true;
}

std::string IpcEntryName(uint32_t handle) {
    char name[16];
    snprintf(name, sizeof name, "w%08x", handle);
    return name;
}

// Accepts just the spelling IpcEntryName produces, such as "w000012ab" for 0x12AB. Upper-case
// digits are refused, so no two names stand for one handle, and 0 tells a listing to skip the
// name.
uint32_t IpcEntryHandle(const char* name) {
    if (!name || name[0] != 'w' || strlen(name) != 9) return 0;
    uint32_t v = 0;
    for (int i = 1; i < 9; ++i) {
        char c = name[i];
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (d < 0) return 0;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    return v >= kIpcHandleMin && v <= kIpcHandleMax ? v : 0;
}
