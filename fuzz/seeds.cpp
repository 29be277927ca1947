// mavo_fuzz_seeds OUT [FILE|FOLDER...]: writes the fuzz targets' first inputs under OUT/<target>/, made
// with the project's own encoders; the files named after OUT (the default skin's pictures and skin.ini)
// are copied to the image and skin targets as they are.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/game_requester.h"
#include "app/lobby_command_line.h"
#include "app/lobby_messages.h"
#include "app/lobby_records.h"
#include "fuzz/frames.h"
#include "app/advert_domains.h"
#include "platform/gdi/image.h"
#include "platform/ipc/wire.h"
#include "rules/records.h"
#include "tests/support/bmp_file.h"
#include "tests/support/notify_seeds.h"

namespace {

// Builds one folder of inputs for each fuzz target, in the byte layout that target reads: often a
// leading selector byte, then a body made by an encoder or laid out by hand. The seed functions
// build their inputs in memory and pass them to the Write overloads, which all end in the one
// taking a pointer and a size. The output folder held here is the state they share, so main sets
// and creates it before calling them. The seed functions don't depend on one another; CopyFiles
// runs last and replaces a seed of the same name.
std::filesystem::path g_out;

// Opening the stream truncates an existing file, so a rerun replaces its seeds instead of
// appending to them. A size of 0 leaves an empty file.
void Write(const std::string& target, const std::string& name, const void* bytes, size_t size) {
    std::filesystem::path dir = g_out / target;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}
void Write(const std::string& target, const std::string& name, const std::vector<BYTE>& bytes) {
    Write(target, name, bytes.data(), bytes.size());
}
// Goes by size(), not by a terminator, so NUL bytes inside the text reach the file. Texts with
// such bytes must arrive as a std::string built with its length; a plain literal would be cut at
// the first NUL.
void Write(const std::string& target, const std::string& name, const std::string& text) {
    Write(target, name, text.data(), text.size());
}

// The same size gives the same bytes on every run. The values go 3, 10, 17 and so on, and wrap in
// the cast: index 36 gives 255, index 37 gives 262, stored as 6. Since 7 is odd, all 256 values
// occur before the sequence repeats.
std::vector<BYTE> Pattern(size_t n) {
    std::vector<BYTE> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>(i * 7 + 3);
    return bytes;
}

// Frames [u32 length][body] as the socket target takes them: [u16 length][body].
std::vector<BYTE> AsPackets(const std::vector<BYTE>& frames) {
    std::vector<BYTE> out;
    // Walks the frames by their own lengths, so the input must consist of whole frames. A tail of
    // fewer than 4 bytes ends the loop.
    for (size_t at = 0; at + 4 <= frames.size();) {
        size_t n = ReadLe32(frames.data() + at);
        // Only the low 16 bits of the length are kept, low byte first: a body of 300 bytes (0x12C)
        // becomes 2C 01. A body must therefore stay below 65536 bytes.
        out.push_back(static_cast<BYTE>(n));
        out.push_back(static_cast<BYTE>(n >> 8));
        out.insert(out.end(), frames.begin() + static_cast<long>(at) + 4, frames.begin() + static_cast<long>(at + 4 + n));
        at += 4 + n;
    }
    return out;
}

// Each message in the table is written twice: as a bare encoded stream for the codec target and as
// complete message frames for the socket target.
void CodecAndSocketSeeds() {
    struct Message {
        const char* name;
        DWORD kind, id, appId;
        size_t size;
        int compress;
    } messages[] = {
        {"notify-small", MSG_KIND_MESSAGE, 7, 211040, 336, 0},
        {"reply", MSG_KIND_REPLY, 1, 10, 136, 0},
        {"notify-three-fragments", MSG_KIND_MESSAGE, 8, 221170, 9000, 0},
        {"notify-compressed", MSG_KIND_MESSAGE, 9, 211080, 1332, CODEC_ZLIB},
        {"empty", MSG_KIND_MESSAGE, 10, 225110, 0, 0},
    };
    for (const Message& m : messages) {
        // The pattern repeats after 256 bytes, so the 1332-byte body marked for zlib holds five
        // full repeats that can be compressed.
        std::vector<BYTE> data = Pattern(m.size);
        CByteBuffer stream;
        // A message that the encoder refuses gets no codec seed, but its socket seed is still
        // written below.
        if (fuzz::EncodeStream(m.appId, data.data(), static_cast<int>(data.size()), m.compress, stream))
            Write("packet_codec", m.name, stream.GetAt(0), static_cast<size_t>(stream.GetLength()));
        Write("msg_socket", m.name, AsPackets(fuzz::MessageFrames(m.kind, m.id, m.appId, data, m.compress)));
    }
    // Two messages in one read, the second a reply.
    std::vector<BYTE> both = fuzz::MessageFrames(MSG_KIND_MESSAGE, 3, 201160, Pattern(16));
    std::vector<BYTE> reply = fuzz::MessageFrames(MSG_KIND_REPLY, 1, 10, Pattern(40));
    // The frames are joined while they still carry 32-bit lengths, because AsPackets finds the
    // start of the second one from the length of the first.
    both.insert(both.end(), reply.begin(), reply.end());
    Write("msg_socket", "message-and-reply", AsPackets(both));
}

void LobbySeeds() {
    SESSION_ARGS args;
    args.gameId = 12;
    std::strcpy(args.serverHost, "127.0.0.1");
    args.roomId = 3;
    args.lobbyWnd = 65537;
    args.userId = 777;
    args.tableNo = 4;
    args.chairNo = 2;
    std::strcpy(args.title, "测试房间");
    args.port = 6000;
    std::string line = BuildRelaunchCommandLine(args);
    // The leading zero is built with a count, as the literal "\0" would convert to an empty string
    // and the byte would be lost.
    Write("lobby", "command-line", std::string(1, '\0') + line);
    Write("lobby", "command-line-quoted", std::string(1, '\0') + "\"" + line + "\"");

    LOBBY_SNAPSHOT snapshot;
    // Four players with ids 9000 to 9003 sit on chairs 0 to 3. Value-initialising each record
    // keeps the fields not set here at zero, so the seed bytes don't vary between runs.
    for (int chair = 0; chair < 4; ++chair) {
        USER_RECORD user{};
        user.userId = 9000 + chair;
        user.chair = chair;
        std::snprintf(user.userName, sizeof user.userName, "玩家%d", chair);
        snapshot.players.push_back(user);
    }
    USER_RECORD watcher{};
    watcher.userId = 42;
    // The same chair as player 9001, so the snapshot holds a player and an onlooker who share a
    // seat number.
    watcher.chair = 1;
    watcher.onlooker = 1;
    snapshot.onlookers.push_back(watcher);
    std::vector<BYTE> plain = WriteLobbySnapshot(snapshot);
    // The first byte picks the kind: 0 the snapshot, 2 a watcher, 4 a user who left, 7 a sign reply.
    auto sealed = [](BYTE index, UINT_PTR kind, const std::vector<BYTE>& body) {
        // The selector goes in first and stays in the clear; only the body after it is enciphered,
        // and only for the kinds that IsEncipheredLobbyKind names.
        std::vector<BYTE> out{index};
        std::vector<BYTE> bytes = IsEncipheredLobbyKind(kind) ? EncodeLobbyRecord(kind, body.data(), body.size()) : body;
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    };
    Write("lobby", "snapshot", sealed(0, CD_LOBBY_SNAPSHOT, plain));
    Write("lobby", "watcher", sealed(2, CD_WATCHER_JOINED, RecordBytes(watcher)));
    LOBBY_USER_LEFT left{};
    Write("lobby", "user-left", sealed(4, CD_USER_LEFT, RecordBytes(left)));
    SIGN_REPLY sign{};
    std::strcpy(sign.text, "http://example.org/?sign=1");
    Write("lobby", "sign-reply", sealed(7, CD_SIGN_REPLY, RecordBytes(sign)));
}

// Covers three texts of the window messaging layer: a frame that keeps the default kind, a Send
// frame with a data block, and a registry entry in its text form.
void IpcSeeds() {
    IpcFrame post;
    post.sequence = 1;
    post.target = 0x12345;
    post.message = 0x9105;
    post.wParam = 0x23456;
    post.lParam = 4;
    Write("ipc", "post", EncodeIpcFrame(post));
    IpcFrame copy;
    copy.kind = IpcKind::Send;
    copy.sequence = 2;
    copy.target = 0x12345;
    copy.message = 0x4A;  // WM_COPYDATA
    copy.dwData = 1;
    // 300 bytes, so the length of the block doesn't fit in a single byte.
    copy.data = Pattern(300);
    Write("ipc", "copydata", EncodeIpcFrame(copy));
    IpcEntry entry;
    entry.handle = 0x12345;
    entry.pid = 4242;
    entry.startTime = 99;
    entry.thread = 7;
    entry.socketPath = "/run/user/0/mavo-windows/s-4242-00000001";
    entry.className = "VoruDiruFrame";
    entry.title = "游戏大厅";
    Write("ipc", "entry", FormatIpcEntry(entry));
}

void ImageSeeds() {
    // Five pixels of 3 bytes make 15, so every row needs one byte of padding to reach the multiple
    // of 4 that BMP rows require.
    std::string bmp = Bmp24File(5, 3, false, [](int x, int y) { return static_cast<uint32_t>(x * 0x400000 + y * 0x50); });
    Write("image", "small.bmp", bmp);
    // The same format with its rows stored from the top. Three pixels take 9 bytes, so here the
    // padding is 3 bytes.
    Write("image", "top-down.bmp", Bmp24File(3, 4, true, [](int x, int) { return x ? 0xFF00FFu : 0x123456u; }));
    std::vector<DWORD> pixels(16 * 8);
    // The last index, 127, gives 0x7FFF7D, which stays within 24 bits, so the colour never carries
    // into the opaque alpha byte.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<DWORD>(i * 0x010203);
    CxImage image;
    // Save works on a path, so the picture is first written straight into the output folder, which
    // must already exist, and then moved to the target's folder. If making or saving it fails,
    // this seed is left out and the others are still written.
    std::string jpeg = (g_out / "image.jpg").string();
    if (image.CreateFromPixels(16, 8, pixels.data()) && image.Save(jpeg.c_str(), CXIMAGE_FORMAT_JPG)) {
        std::filesystem::create_directories(g_out / "image");
        std::filesystem::rename(jpeg, g_out / "image" / "small.jpg");
    }
    // An icon file: one 2x2 32-bit DIB with its AND mask.
    std::string ico("\0\0\1\0\1\0\2\2\0\0\1\0\x20\0", 14);
    std::string dib;
    auto le = [](std::string& to, uint32_t v, int n) {
        // Appends the low n bytes, lowest first: 22 in 4 bytes becomes 16 00 00 00.
        for (int i = 0; i < n; ++i) to += static_cast<char>(v >> (8 * i));
    };
    // The height is 4 for a picture 2 pixels high, because an icon's DIB header counts the colour
    // rows and the mask rows together.
    le(dib, 40, 4), le(dib, 2, 4), le(dib, 4, 4), le(dib, 1, 2), le(dib, 32, 2);
    // The fields above take 16 bytes; these six zero words bring the header to the 40 bytes it
    // declares.
    for (int i = 0; i < 6; ++i) le(dib, 0, 4);
    for (uint32_t p : {0xFF102030u, 0x80FFFFFFu, 0u, 0xFF0000FFu}) le(dib, p, 4);
    // Each mask row has one bit per pixel but is padded to 4 bytes, so two rows take 8 bytes.
    le(dib, 0x40000000u, 4), le(dib, 0, 4);
    // The size can only be added once the DIB is complete: 40 bytes of header, 16 of pixels and 8
    // of mask make 64.
    le(ico, static_cast<uint32_t>(dib.size()), 4);
    // The offset of the DIB: a 6-byte file header and one 16-byte directory entry.
    le(ico, 22, 4);
    Write("image", "small.ico", ico + dib);
}

void IniSeeds() {
    Write("ini", "gameset", std::string("[GAMESET]\r\nSilence=0\r\nAutoPlay=1\r\n\r\n[SKIN]\r\nPath=skins\\skin1\\skin.ini\r\n"));
    Write("ini", "gbk", std::string("[玩家]\nname=小明\n[S]\nk=v\r"));
    // Malformed on purpose: an unclosed section, an empty key, a blank section name, a doubled
    // bracket and a doubled equals sign.
    Write("ini", "broken", std::string("[open\nkey=1\n=2\n[ ]\n[a]]\nx==y\n"));
    Write("skin_ini", "minimal", std::string("[SKIN]\nName=skin1\n[SkinColors]\nColor0=255,0,255\n"));
}

// Steps cut at NUL bytes; the first byte of each, modulo 5, picks the step (0 append, 1 paste,
// 2 format, 3 delete, 4 read and draw), as the rich_text target reads them.
void RichTextSeeds() {
    using namespace std::string_literals;
    // The s suffix keeps the NUL bytes that separate the steps. The first bytes 5, 7 and 9 give 0,
    // 2 and 4 modulo 5: append, format, then read and draw.
    Write("rich_text", "chat", "\x05 张三说：大家好\r\n\0\x07\x01\x05\xE8\x01\x05宋体\0\x09\x01\x03"s);
    // First bytes 5, 8 and 9: append, delete, then read and draw, so text with links in it is cut
    // before it is drawn.
    Write("rich_text", "links", "\x05 看 http://example.com/a 和 file:///C:/截图/\r\n\0\x08\x02\x04\0\x09\x01\xFF"s);
    // First bytes 6, 5 and 9: paste, append, then read and draw.
    Write("rich_text", "paste", "\x06\x01\x01别的程序\xE2\x82\xAC\n两行\0\x05\xB0\0\x09\x01\x10"s);
}

// [max size and links flag][markup], as the chat markup target reads them.
void ChatMarkupSeeds() {
    // The markup is a std::string because the last entry has a NUL in the middle. That entry also
    // leaves tags open and ends on 0xD6, a GBK lead byte with no second byte.
    const struct {
        const char* name;
        unsigned char flags;
        std::string markup;
    } lines[] = {
        {"round", 0x0C, "【第3局】打<c=255>5 <>基础分<c=255>20<>分\r\n"},
        {"welcome", 0x0C, " 欢迎来到<s=180,c=10715996,e=b>新手区\r\n<> 您的位置：一号房 第3桌\r\n"},
        {"link", 0x80 | 0x4C, "<s=200,c=16711680,e=ul,l=http://example.com/a?b=1,f=黑体>点此查看<>"},
        {"face", 0x0C, " 小明说：<c=8421440><><z=12> 好<z=kv系统通知>"},
        {"hostile", 0x85, std::string("<<s=<c=,,<l=x?s=1,s=200>") + std::string(1, '\0') + "<f=" + std::string(40, 'a') + "\xD6"},
    };
    for (const auto& line : lines) Write("chat_markup", line.name, std::string(1, static_cast<char>(line.flags)) + line.markup);
}

// [sender][code index][4 code bytes][data], as the replies target reads them.
void Reply(const std::string& name, BYTE sender, BYTE codeIndex, const std::vector<BYTE>& data) {
    std::vector<BYTE> bytes{sender, codeIndex, 0, 0, 0, 0};
    bytes.insert(bytes.end(), data.begin(), data.end());
    Write("replies", name, bytes);
}

// Little-endian words followed by zeros up to the wanted size: Words({1}, 8) gives 01 and seven
// zero bytes. If the words need more room than that, the result grows to fit them, so the loop
// can't write past the end.
std::vector<BYTE> Words(std::initializer_list<int> words, size_t size) {
    std::vector<BYTE> bytes(std::max(size, 4 * words.size()), 0);
    size_t at = 0;
    for (int w : words) WriteLe32(bytes.data() + 4 * at++, static_cast<DWORD>(w));
    return bytes;
}

// The target tests the lowest bit of the first byte: the addresses get 0 in front, the domain
// records 1.
void UrlCommandSeeds() {
    const char* urls[] = {"kvoold://www.listed.test/page?x=1", "KVONEW:http://allowed.test/a", "kvoapp://changeclothing/",
                          "kvoapp://memberclose", "about:blank", "http://evil.example?.allowed.test/",
                          "https://user@www.listed.test:81/", "file:///etc/passwd", "javascript:alert(1)"};
    int n = 0;
    // Files are numbered by position, url0 to url8, so inserting an address renames the ones after
    // it.
    for (const char* url : urls) Write("url_command", "url" + std::to_string(n++), std::string(1, '\0') + url);
    // Must use the key the target decodes with, or the records would turn into noise there.
    std::vector<BYTE> records = EncodeDomainRecords({"allowed.test", "a.b.c.d"}, kDefaultDomainKey);
    records.insert(records.begin(), 1);
    Write("url_command", "domains", records);
}

void ReplySeeds() {
    // Code indexes: 0 RC_OK, 1 RC_TEXT, 5 RC_ENTERED, 7 RC_CONFIRM_EXIT, 14 RC_PLAY_CORRECTED.
    Reply("version", 0, 0, Words({3, 4}, 28));
    Reply("enter", 1, 5, Words({102, 0, 4}, 244));
    std::string refusal = "余额不足";
    // The text is sent without a terminator, so its end is known only from the length of the data.
    Reply("text", 6, 1, std::vector<BYTE>(refusal.begin(), refusal.end()));
    Reply("query-exit", 4, 7, Words({1}, 8));
    Reply("table-state", 5, 0, Pattern(TABLE_SNAPSHOT_SIZE));
    // 32 bytes is the least that SendBankOpen accepts with RC_OK.
    Reply("bank-open", 8, 0, Pattern(32));
    // 124 bytes is the least that SendGetSubsidyConfig accepts with RC_OK.
    Reply("subsidy-config", 12, 0, Pattern(124));
    std::vector<BYTE> play = Words({2, 1}, 136);
    Reply("play", 128, 0, play);
    Reply("play-corrected", 128, 14, Words({0, 0, 0, 0, 2, 10, 11}, 160));
    Reply("bury", 129, 0, {});
    Reply("game-table-state", 132, 0, Pattern(TABLE_SNAPSHOT_SIZE));
}

void RosterSeeds() {
    // [which][body]: 0 table players (count at 8, user ids from 12, entries from 64), 3 names, 4 silver.
    std::vector<BYTE> assign(64 + 4 * sizeof(PLAYER_ENTRY), 0);
    WriteLe32(assign.data() + 4, 4);
    WriteLe32(assign.data() + 8, 4);
    // Each user id appears twice, in the list from offset 12 and at the start of the matching
    // entry, so 100 to 103 agree in both places.
    for (int i = 0; i < 4; ++i) {
        WriteLe32(assign.data() + 12 + 4 * i, static_cast<DWORD>(100 + i));
        WriteLe32(assign.data() + 64 + sizeof(PLAYER_ENTRY) * i, static_cast<DWORD>(100 + i));
    }
    // The selector goes in last, because the offsets used above count from the start of the body.
    assign.insert(assign.begin(), 0);
    Write("roster", "table-players", assign);
    std::vector<BYTE> move(68 + 4 * sizeof(PLAYER_ENTRY), 0);
    WriteLe32(move.data() + 8, 5);
    WriteLe32(move.data() + 12, 2);
    WriteLe32(move.data() + 16, 4);
    move.insert(move.begin(), 1);
    Write("roster", "moved-table", move);
    // Here the selector is part of the buffer from the start: 1 byte and four records of 52 make
    // 209.
    std::vector<BYTE> names(1 + 4 * 52, 0);
    names[0] = 3;
    Write("roster", "names", names);
    std::vector<BYTE> wealth = Words({102, 1, 0, 12, 0, 0, 5000}, 160);
    // Lies past the 28 bytes that the seven words fill, so it is written on its own before the
    // selector shifts everything by one.
    WriteLe32(wealth.data() + 112, 2);
    wealth.insert(wealth.begin(), 4);
    Write("roster", "silver", wealth);
    std::vector<BYTE> score = Words({0, 0, 2, 300}, 16);
    score.insert(score.begin(), 6);
    Write("roster", "score", score);
    std::vector<BYTE> clothes = Words({102, 2, 7}, 12);
    clothes.insert(clothes.begin(), 7);
    Write("roster", "clothes", clothes);
}

// [index of the id in the seeds' order][body]: every id of both tables with a whole body.
void NotifySeedFiles() {
    std::vector<NotifySeed> seeds = NotificationSeeds();
    for (size_t i = 0; i < seeds.size(); ++i) {
        // The index takes one byte, so it can tell at most 256 seeds apart. It is a position and
        // not an id: a new order of the seeds changes which id an existing file stands for.
        std::vector<BYTE> input = {static_cast<BYTE>(i)};
        input.insert(input.end(), seeds[i].body.begin(), seeds[i].body.end());
        Write("notifications", "id-" + std::to_string(seeds[i].id), input);
    }
}

void ProxySeeds() {
    // [type][replies]: 0 SOCKS4, 1 SOCKS4a, 2 SOCKS5, 3 SOCKS5 with a password, 4 HTTP, 5 HTTP with Basic.
    const BYTE socks4[] = {0, 0, 90, 0x1f, 0x90, 10, 1, 2, 3};
    // After the type byte comes a SOCKS4 reply: code 90 for granted, then port 0x1F90 (8080) and
    // address 10.1.2.3.
    std::vector<BYTE> bytes(socks4, socks4 + sizeof socks4);
    Write("proxy", "socks4", bytes);
    // SOCKS4a replies have the same form, so only the type byte changes.
    bytes[0] = 1;
    Write("proxy", "socks4a", bytes);
    const BYTE socks5[] = {2, 5, 0, 5, 0, 0, 1, 10, 1, 2, 3, 0x1f, 0x90};
    Write("proxy", "socks5", std::vector<BYTE>(socks5, socks5 + sizeof socks5));
    // Type 3, then 5 2 to choose a password, 1 0 to accept it, and a success reply whose address
    // is a name (type 3) of 4 letters, followed by the port.
    const BYTE socks5Auth[] = {3, 5, 2, 1, 0, 5, 0, 0, 3, 4, 'g', 'a', 'm', 'e', 0x1f, 0x90};
    Write("proxy", "socks5-password-name", std::vector<BYTE>(socks5Auth, socks5Auth + sizeof socks5Auth));
    Write("proxy", "http", std::string("\x04HTTP/1.1 200 Connection established\r\nVia: x\r\n\r\n"));
    Write("proxy", "http-refused", std::string("\x05HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"));
}

void CopyFiles(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path given = argv[i];
        if (std::filesystem::is_directory(given)) {
            // Looks only at the folder itself, not at folders inside it.
            for (const auto& item : std::filesystem::directory_iterator(given))
                if (item.is_regular_file()) files.push_back(item.path());
        } else {
            files.push_back(given);
        }
    }
    for (const auto& file : files) {
        // Only the exact name skin.ini goes to the settings target; every other file, whatever its
        // extension, counts as a picture.
        std::string target = file.filename() == "skin.ini" ? "skin_ini" : "image";
        std::filesystem::create_directories(g_out / target);
        // Folders are dropped from the name, so of two inputs with the same file name the later
        // one stays.
        std::filesystem::copy_file(file, g_out / target / file.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT [FILE...]\n", argv[0]);
        return 2;
    }
    g_out = argv[1];
    // Needed even though Write creates its own folders: ImageSeeds saves its temporary JPEG
    // directly in here.
    std::filesystem::create_directories(g_out);
    CodecAndSocketSeeds();
    LobbySeeds();
    IpcSeeds();
    ImageSeeds();
    IniSeeds();
    RichTextSeeds();
    ReplySeeds();
    RosterSeeds();
    ProxySeeds();
    NotifySeedFiles();
    ChatMarkupSeeds();
    UrlCommandSeeds();
    CopyFiles(argc, argv);
    return 0;
}
