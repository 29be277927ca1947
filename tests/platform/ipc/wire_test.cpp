/*
 * Pins down the binary frame, the text form of a registry entry and the checks on who is at the
 * other end of a connection. Frames go through EncodeIpcFrame and DecodeIpcFrame, with SampleSend
 * as the common starting point; most malformed cases spoil one aspect of a good frame, so a
 * refusal can be put down to it. Entries go through FormatIpcEntry and ParseIpcEntry, while the
 * handle is carried by the file name that IpcEntryName builds. Everything runs on plain values,
 * with no socket or folder involved.
 */
#include "platform/ipc/wire.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The numbers are made of differing bytes, so a reversed byte order or two swapped fields would
// show. lParam is -2 when read as signed, which reveals a lost upper half.
IpcFrame SampleSend() {
    IpcFrame frame;
    frame.kind = IpcKind::Send;
    frame.sequence = 0x01020304;
    frame.target = 0x7ABCDEF1;
    frame.message = 0x004A;
    frame.wParam = 0x1122334455667788ull;
    frame.lParam = 0xFFFFFFFFFFFFFFFEull;
    frame.dwData = 14;
    // The cast keeps the low byte: index 36 gives 252 and index 37 gives 259, stored as 3. The
    // length 300 is chosen to need more than one byte in the header.
    for (int i = 0; i < 300; ++i) frame.data.push_back(static_cast<uint8_t>(i * 7));
    return frame;
}

TEST(IpcFrame, HeaderBytesAreTheWrittenLayout) {
    IpcFrame frame = SampleSend();
    std::vector<uint8_t> bytes = EncodeIpcFrame(frame);
    ASSERT_EQ(bytes.size(), kIpcHeaderBytes + 300);
    // Numbers are little-endian whatever the host: 300 is 0x012C and is written 2C 01. The offsets
    // used by the malformed cases can be read off here: version at 4, kind at 6, status at 8,
    // length at 48 and the zero field at 52.
    const uint8_t expected[] = {
        'M',  'V',  'I',  'P',  1,    0,    2,    0,     // magic, version, kind
        0,    0,    0,    0,    4,    3,    2,    1,     // status, sequence
        0xF1, 0xDE, 0xBC, 0x7A, 0x4A, 0,    0,    0,     // target, message
        0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  // wParam
        0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // lParam
        14,   0,    0,    0,    0,    0,    0,    0,     // dwData
        0x2C, 1,    0,    0,    0,    0,    0,    0};    // length 300, zero
    EXPECT_EQ(0, memcmp(bytes.data(), expected, sizeof expected));
    EXPECT_EQ(0, memcmp(bytes.data() + kIpcHeaderBytes, frame.data.data(), 300));
}

TEST(IpcFrame, RoundTripsEveryKind) {
    for (IpcKind kind : {IpcKind::Post, IpcKind::Send, IpcKind::Reply}) {
        IpcFrame frame = SampleSend();
        frame.kind = kind;
        // A post with data is refused by the decoder, so the sample bytes must go before encoding.
        if (kind != IpcKind::Send) frame.data.clear();
        // A send with a nonzero status is refused too, so only the reply carries one here.
        if (kind == IpcKind::Reply) frame.status = IpcStatus::NoWindow;
        std::vector<uint8_t> bytes = EncodeIpcFrame(frame);
        IpcFrame back;
        ASSERT_TRUE(DecodeIpcFrame(bytes.data(), bytes.size(), &back)) << static_cast<int>(kind);
        EXPECT_EQ(back.kind, kind);
        EXPECT_EQ(back.status, frame.status);
        EXPECT_EQ(back.sequence, frame.sequence);
        EXPECT_EQ(back.target, frame.target);
        EXPECT_EQ(back.message, frame.message);
        EXPECT_EQ(back.wParam, frame.wParam);
        EXPECT_EQ(back.lParam, frame.lParam);
        EXPECT_EQ(back.dwData, frame.dwData);
        EXPECT_EQ(back.data, frame.data);
    }
}

TEST(IpcFrame, TheLargestDataFitsAndOneMoreByteDoesNot) {
    IpcFrame frame = SampleSend();
    frame.data.assign(kMaxIpcDataBytes, 0x5A);
    std::vector<uint8_t> bytes = EncodeIpcFrame(frame);
    // The frame limit is exactly the header plus the data limit, so encoder and decoder agree on
    // the largest frame.
    ASSERT_EQ(bytes.size(), kMaxFrameBytes);
    IpcFrame back;
    EXPECT_TRUE(DecodeIpcFrame(bytes.data(), bytes.size(), &back));
    frame.data.push_back(1);
    // The encoder reports oversized data by an empty result, which a caller has to check before
    // sending.
    EXPECT_TRUE(EncodeIpcFrame(frame).empty());
}

TEST(IpcFrame, MalformedFramesAreRefused) {
    const std::vector<uint8_t> good = EncodeIpcFrame(SampleSend());
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"magic", 0, 'X'},          {"version", 4, 2},     {"kind 0", 6, 0},   {"kind 4", 6, 4},
        {"status on a send", 8, 1}, {"length", 48, 0x2D}, {"reserved", 52, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        // One byte changes per case. For the length, 0x2D turns 0x012C into 0x012D, which claims
        // 301 bytes where 300 follow.
        bytes[c.offset] = c.value;
        IpcFrame frame;
        EXPECT_FALSE(DecodeIpcFrame(bytes.data(), bytes.size(), &frame)) << c.what;
    }
    IpcFrame frame;
    EXPECT_FALSE(DecodeIpcFrame(good.data(), kIpcHeaderBytes - 1, &frame)) << "short header";
    // The buffer must be exactly the header plus the stated length. One byte less fails, and one
    // byte more is not taken as the start of another frame.
    EXPECT_FALSE(DecodeIpcFrame(good.data(), good.size() - 1, &frame)) << "cut data";
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(DecodeIpcFrame(longer.data(), longer.size(), &frame)) << "trailing byte";
    // A post carries no data.
    std::vector<uint8_t> post = good;
    // Kind 1 is a post; the 300 data bytes of the send are still attached.
    post[6] = 1;
    EXPECT_FALSE(DecodeIpcFrame(post.data(), post.size(), &frame)) << "post with data";
    // A reply's status is bounded.
    IpcFrame reply;
    reply.kind = IpcKind::Reply;
    std::vector<uint8_t> replyBytes = EncodeIpcFrame(reply);
    replyBytes[8] = 3;
    EXPECT_FALSE(DecodeIpcFrame(replyBytes.data(), replyBytes.size(), &frame)) << "status 3";
    std::vector<uint8_t> huge(kMaxFrameBytes + 1, 0);
    memcpy(huge.data(), good.data(), kIpcHeaderBytes);
    EXPECT_FALSE(DecodeIpcFrame(huge.data(), huge.size(), &frame)) << "oversized";
    // Has to be refused by size before any byte is read.
    EXPECT_FALSE(DecodeIpcFrame(nullptr, 0, &frame));
}

TEST(IpcPeer, OnlyTheSameUserIsTrusted) {
    struct Case {
        uid_t peer, self;
        bool trusted;
    } cases[] = {{1000, 1000, true}, {0, 1000, false}, {1001, 1000, false}, {1000, 0, false}, {0, 0, true}};
    // The two ids must be equal, and root gets no exception on either side: peer 0 is refused by
    // user 1000, and peer 1000 by user 0.
    for (const Case& c : cases) EXPECT_EQ(IsTrustedIpcPeer(c.peer, c.self), c.trusted) << c.peer << " " << c.self;
}

TEST(IpcPeer, AListenerMustBeTheEntrysProcessOfOurUser) {
    EXPECT_TRUE(IsExpectedIpcListener(1000, 4321, 1000, 4321));
    EXPECT_FALSE(IsExpectedIpcListener(1000, 4322, 1000, 4321)) << "another process";
    EXPECT_FALSE(IsExpectedIpcListener(1001, 4321, 1000, 4321)) << "another user";
    // The pids are equal here and still refused: 0 means that no pid is known, and two unknowns
    // must not count as a match.
    EXPECT_FALSE(IsExpectedIpcListener(1000, 0, 1000, 0)) << "no pid";
}

TEST(IpcEntryText, RoundTripsWithEscapedBytes) {
    IpcEntry entry;
    entry.handle = 0x12345678;
    entry.pid = 4242;
    entry.startTime = 987654321012ull;
    entry.thread = 17;
    entry.socketPath = "/run/user/1000/mavo-windows/s-4242-0000abcd";
    entry.className = "VoruDiruFrame";
    // Percent, newline and 0x7F are escaped, since a raw newline would end the field and a bare
    // percent would read as an escape. Bytes above 0x7F pass unchanged, so no character set is
    // assumed.
    entry.title = "\xB4\xF3\xCC\xFC 100%\nnext\x7F line";
    std::string text = FormatIpcEntry(entry);
    EXPECT_EQ(text.find("title \xB4\xF3\xCC\xFC 100%25%0Anext%7F line\n") != std::string::npos, true) << text;
    IpcEntry back;
    // Set by the caller because parsing does not supply it; the last check shows that parsing
    // leaves it alone.
    back.handle = entry.handle;
    ASSERT_TRUE(ParseIpcEntry(text, &back));
    EXPECT_EQ(back.pid, entry.pid);
    EXPECT_EQ(back.startTime, entry.startTime);
    EXPECT_EQ(back.thread, entry.thread);
    EXPECT_EQ(back.socketPath, entry.socketPath);
    EXPECT_EQ(back.className, entry.className);
    EXPECT_EQ(back.title, entry.title);
    EXPECT_EQ(back.handle, entry.handle);
}

TEST(IpcEntryText, BrokenEntriesAreRefused) {
    // The first line must be the name with version 1, and both pid and socket are required. A pid
    // must be positive and fit its type, a socket path must be absolute, and an escape needs two
    // hex digits. %00 is refused because a zero byte would cut the path short as a C string.
    const char* cases[] = {
        "",
        "mavo-windows 2\npid 1\nsocket /s\n",
        "pid 1\nsocket /s\n",
        "mavo-windows 1\nsocket /s\n",
        "mavo-windows 1\npid 1\n",
        "mavo-windows 1\npid 0\nsocket /s\n",
        "mavo-windows 1\npid -5\nsocket /s\n",
        "mavo-windows 1\npid 99999999999\nsocket /s\n",
        "mavo-windows 1\npid 1\nsocket relative\n",
        "mavo-windows 1\npid 1\nsocket /s\nclass bad%4",
        "mavo-windows 1\npid 1\nsocket /s\nclass bad%G0\n",
        "mavo-windows 1\npid 1\nsocket /s%00x\n",
    };
    for (const char* text : cases) {
        IpcEntry entry;
        EXPECT_FALSE(ParseIpcEntry(text, &entry)) << text;
    }
    IpcEntry entry;
    // Unknown keys are skipped, so an entry with additional lines can still be read.
    EXPECT_TRUE(ParseIpcEntry("mavo-windows 1\npid 1\nsocket /s\nfuture thing\n", &entry));
}

TEST(IpcEntryText, NamesMapToHandlesInTheRegistryRange) {
    EXPECT_EQ(IpcEntryName(0x0001abcd), "w0001abcd");
    EXPECT_EQ(IpcEntryHandle("w0001abcd"), 0x0001abcdu);
    EXPECT_EQ(IpcEntryHandle("w7fffffff"), 0x7fffffffu);
    // w0000ffff lies below the range and w80000000 just above it. Capitals and other digit counts
    // are refused, so a handle has one spelling. Temporary files and sockets have names of their
    // own and must not pass for entries. The answer 0 can mean "no entry" because it is outside
    // the range.
    for (const char* name : {"w0000ffff", "w80000000", "w0001ABCD", "x0001abcd", "w0001abc", "w0001abcde",
                             "tmp-1-2", "s-1-2"})
        EXPECT_EQ(IpcEntryHandle(name), 0u) << name;
}

}  // namespace
