#include "platform/base/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/base/gbk.h"
#include "platform/base/path.h"

namespace {

// ---------------------------------------------------------------------------------------------------
// Names and text

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII letters compare without case, except the second byte of a double-byte character.
bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The second byte may fall in the ASCII letter range: 0x81 0x41 and 0x81 0x61 are
        // different characters, so pairs must match exactly. A lead byte at the very end has no
        // partner and is compared as a single byte.
        if (IsGbkLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Follows the same rules as NamesEqual, so two names fold to the same string exactly when
// NamesEqual accepts them. AddDistinct needs this for its hash set.
std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (size_t i = 0; i < folded.size(); ++i) {
        if (IsGbkLeadByte(static_cast<unsigned char>(folded[i])) && i + 1 < folded.size())
            ++i;
        else
            folded[i] = LowerAscii(folded[i]);
    }
    return folded;
}

// Position of the first ']' that is not the second byte of a double-byte character.
size_t FindClosingBracket(std::string_view text, size_t from) {
    // A second byte can be 0x5D, the code of ']', so the pair is stepped over as one.
    for (size_t i = from; i < text.size(); ++i) {
        if (IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size())
            ++i;
        else if (text[i] == ']')
            return i;
    }
    return std::string_view::npos;
}

// ---------------------------------------------------------------------------------------------------
// The parsed file: its bytes plus one record per line pointing into them.

enum class LineKind : uint8_t {
    kOther,          // blank, comment or unparsable: kept, never read
    kSection,        // "[name]"
    kBrokenSection,  // '[' without ']': ends the section before it, starts none
    kEntry,          // "key=value"
};

struct Line {
    uint32_t begin = 0;   // offset of the line in Document::text
    uint32_t length = 0;  // without the line ending
    uint32_t nameBegin = 0, nameLength = 0;
    uint32_t valueBegin = 0, valueLength = 0;
    uint32_t valueStart = 0;  // where the written value begins, relative to `begin`
    uint8_t eolLength = 0;    // 0 (last line), 1 ("\n" or "\r") or 2 ("\r\n")
    LineKind kind = LineKind::kOther;
};

// The lines with their endings cover the text without gaps, so joining Whole of each line gives
// the file back byte for byte. The views returned here last as long as the document lives and its
// text is unchanged.
struct Document {
    std::string text;
    std::vector<Line> lines;

    std::string_view Content(const Line& line) const { return {text.data() + line.begin, line.length}; }
    std::string_view Whole(const Line& line) const {
        return {text.data() + line.begin, size_t{line.length} + line.eolLength};
    }
    std::string_view Eol(const Line& line) const {
        return {text.data() + line.begin + line.length, line.eolLength};
    }
    std::string_view Name(const Line& line) const { return {text.data() + line.nameBegin, line.nameLength}; }
    std::string_view Value(const Line& line) const {
        return {text.data() + line.valueBegin, line.valueLength};
    }

    // The ending that new lines get: the file's first one, "\n" for a file that has none.
    std::string_view FileEol() const {
        for (const Line& line : lines)
            if (line.eolLength) return Eol(line);
        return "\n";
    }

    bool IsHeader(size_t i) const {
        return lines[i].kind == LineKind::kSection || lines[i].kind == LineKind::kBrokenSection;
    }

    // The first section with the name wins; a later one with the same name is not searched for
    // keys.
    size_t FindSection(std::string_view name) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == LineKind::kSection && NamesEqual(Name(lines[i]), name)) return i;
        return npos;
    }

    // One past the last line of the section whose header is at `header`.
    size_t SectionEnd(size_t header) const {
        size_t i = header + 1;
        while (i < lines.size() && !IsHeader(i)) ++i;
        return i;
    }

    size_t FindEntry(size_t header, std::string_view key) const {
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
            if (lines[i].kind == LineKind::kEntry && NamesEqual(Name(lines[i]), key)) return i;
        return npos;
    }

    static constexpr size_t npos = static_cast<size_t>(-1);
};

// Fills in the record for one line whose begin and length are set. The early returns before a kind
// is assigned leave it as kOther, so the line is kept in the file but not read; text without '='
// and a line with an empty key end up there as well.
void Classify(const std::string& text, Line& line) {
    std::string_view content(text.data() + line.begin, line.length);
    if (content.find('\0') != std::string_view::npos) return;
    size_t start = 0;
    while (start < content.size() && IsBlank(content[start])) ++start;
    if (start == content.size() || content[start] == ';') return;

    auto setName = [&](std::string_view name) {
        line.nameBegin = static_cast<uint32_t>(name.data() - text.data());
        line.nameLength = static_cast<uint32_t>(name.size());
    };
    if (content[start] == '[') {
        size_t close = FindClosingBracket(content, start + 1);
        if (close == std::string_view::npos) {
            line.kind = LineKind::kBrokenSection;
            return;
        }
        setName(Trim(content.substr(start + 1, close - start - 1)));
        line.kind = LineKind::kSection;
        return;
    }
    size_t equals = content.find('=', start);  // '=' is never the second byte of a GBK character
    if (equals == std::string_view::npos) return;
    std::string_view key = Trim(content.substr(start, equals - start));
    if (key.empty()) return;
    setName(key);

    size_t valueStart = equals + 1;
    while (valueStart < content.size() && IsBlank(content[valueStart])) ++valueStart;
    // Blanks outside the quotes go first, then one matching pair of quotes, so `"  x "` keeps its
    // inner blanks. The length check leaves a lone quote as it is.
    std::string_view value = Trim(content.substr(valueStart));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    line.valueBegin = static_cast<uint32_t>(value.data() - text.data());
    line.valueLength = static_cast<uint32_t>(value.size());
    line.valueStart = static_cast<uint32_t>(valueStart);
    line.kind = LineKind::kEntry;
}

// `text` must be at most kProfileMaxFileBytes long (the offsets are 32-bit).
std::shared_ptr<const Document> Parse(std::string text) {
    auto doc = std::make_shared<Document>();
    doc->text = std::move(text);
    const std::string& t = doc->text;
    size_t pos = 0;
    while (pos < t.size()) {
        // A CR ends a line whether an LF follows or not; a lone CR left in a value would change it
        // the next time the file is written.
        size_t end = t.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = t.size();
        Line line;
        line.begin = static_cast<uint32_t>(pos);
        line.length = static_cast<uint32_t>(end - pos);
        if (end < t.size()) line.eolLength = t[end] == '\r' && end + 1 < t.size() && t[end + 1] == '\n' ? 2 : 1;
        Classify(t, line);
        doc->lines.push_back(line);
        pos = end + line.eolLength;
    }
    return doc;
}

// ---------------------------------------------------------------------------------------------------
// Edits. Each returns the new file text, or nothing when the file would not change.

using Edit = std::pair<bool, std::string>;

// Drops the header and lines of every section with this name, not just the first; otherwise
// FindSection would find the next duplicate once the first is gone. A broken header ends the
// skipping and is itself kept.
Edit DeleteSection(const Document& doc, std::string_view section) {
    std::string out;
    bool changed = false;
    bool skipping = false;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const Line& line = doc.lines[i];
        if (line.kind == LineKind::kSection)
            skipping = NamesEqual(doc.Name(line), section);
        else if (line.kind == LineKind::kBrokenSection)
            skipping = false;
        if (skipping)
            changed = true;
        else
            out.append(doc.Whole(line));
    }
    return {changed, std::move(out)};
}

// Within the first matching section every entry with the key goes; if one were left, FindEntry
// would find it and the key would still have a value.
Edit DeleteKey(const Document& doc, std::string_view section, std::string_view key) {
    size_t header = doc.FindSection(section);
    if (header == Document::npos) return {false, {}};
    size_t end = doc.SectionEnd(header);
    std::string out;
    bool changed = false;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const Line& line = doc.lines[i];
        if (i > header && i < end && line.kind == LineKind::kEntry && NamesEqual(doc.Name(line), key)) {
            changed = true;
            continue;
        }
        out.append(doc.Whole(line));
    }
    return {changed, std::move(out)};
}

Edit SetValue(const Document& doc, std::string_view section, std::string_view key, std::string_view value) {
    std::string_view eol = doc.FileEol();
    std::string out;
    out.reserve(doc.text.size() + section.size() + key.size() + value.size() + 8);
    size_t header = doc.FindSection(section);
    if (header == Document::npos) {
        out = doc.text;
        // Without this the new header would join an unterminated last line.
        if (!doc.lines.empty() && doc.lines.back().eolLength == 0) out.append(eol);
        out.append("[").append(section).append("]").append(eol);
        out.append(key).append("=").append(value).append(eol);
        return {true, std::move(out)};
    }

    size_t entry = doc.FindEntry(header, key);
    if (entry != Document::npos) {
        const Line& line = doc.lines[entry];
        std::string_view content = doc.Content(line);
        // The indentation, the key's spelling, the '=' and the blanks after it stay; old quotes
        // and trailing blanks go. Writing `new` over `Key = "old"` gives `Key = new`.
        std::string_view kept = content.substr(0, line.valueStart);
        if (doc.Value(line) == value) return {false, {}};  // would read back the same
        out.append(doc.text, 0, line.begin);
        out.append(kept).append(value).append(doc.Eol(line));
        out.append(doc.text, line.begin + line.length + line.eolLength);
        return {true, std::move(out)};
    }

    // A new key goes after the section's last entry, so blank lines and comments that lead into the
    // next section stay in front of it.
    size_t after = header;
    // A section without entries leaves `after` at the header, so the key lands directly below it.
    for (size_t i = header + 1, end = doc.SectionEnd(header); i < end; ++i)
        if (doc.lines[i].kind == LineKind::kEntry) after = i;
    const Line& anchor = doc.lines[after];
    size_t split = anchor.begin + anchor.length + anchor.eolLength;
    out.append(doc.text, 0, split);
    // An anchor without an ending is the file's last line, so it needs one before the new entry
    // can follow.
    if (anchor.eolLength == 0) out.append(eol);
    out.append(key).append("=").append(value).append(eol);
    out.append(doc.text, split);
    return {true, std::move(out)};
}

// ---------------------------------------------------------------------------------------------------
// Files

struct FileKey {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    bool operator==(const FileKey& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

FileKey KeyOf(const struct stat& st) {
    FileKey key;
    key.dev = st.st_dev;
    key.ino = st.st_ino;
    key.size = st.st_size;
    key.mtime = st.st_mtim;
    key.ctime = st.st_ctim;
    return key;
}

bool StatKey(const std::string& path, FileKey& key) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    key = KeyOf(st);
    return true;
}

int64_t Nanoseconds(const timespec& t) {
    return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

timespec Now() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// File times come from a coarse clock, so a change in the same tick as an earlier one can leave the
// times as they were. A key is trusted only once its last change (ctime, which nothing can set back) is
// clearly older than the moment we looked; until then the file is read again. Whole-second times hint at
// a file system with coarse stamps.
bool Settled(const FileKey& key, const timespec& lookedAt) {
    // With a change at 100.5 s the key settles for looks after 100.52 s; with one at exactly 100
    // s, only after 102 s.
    int64_t margin = key.ctime.tv_nsec != 0 ? 20'000'000 : 2'000'000'000;
    return Nanoseconds(key.ctime) + margin < Nanoseconds(lookedAt);
}

// A write treats kMissing as an empty file but gives up on kUnusable, so it does not replace a
// file it could not read.
enum class ReadResult { kOk, kMissing, kUnusable };

// Reads a regular file of at most kProfileMaxFileBytes. O_NONBLOCK keeps a FIFO from hanging us.
ReadResult ReadFile(const std::string& path, std::string& content, struct stat& st) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::kMissing : ReadResult::kUnusable;
    ReadResult result = ReadResult::kUnusable;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<uint64_t>(st.st_size) <= kProfileMaxFileBytes) {
        // The size is a hint: the file may change while we read it.
        content.resize(static_cast<size_t>(st.st_size) + 1);
        size_t used = 0;
        result = ReadResult::kOk;
        for (;;) {
            if (used == content.size()) {
                // The buffer may grow to one byte past the limit; filling that byte shows that the
                // file is too long without reading further.
                if (used > kProfileMaxFileBytes) {
                    result = ReadResult::kUnusable;
                    break;
                }
                content.resize(std::min(used * 2, kProfileMaxFileBytes + 1));
            }
            ssize_t n = read(fd, content.data() + used, content.size() - used);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = ReadResult::kUnusable;
                break;
            }
            if (n == 0) break;
            used += static_cast<size_t>(n);
        }
        content.resize(used);
    }
    close(fd);
    return result;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Replaces `path` by `content` so that readers see the old file or the new one, never a part.
bool ReplaceFile(const std::string& path, std::string_view content, mode_t mode) {
    std::string target = path;
    if (char* real = realpath(path.c_str(), nullptr)) {  // write through a symbolic link, keep the link
        target = real;
        std::free(real);
    }
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary file sits in the target's folder because rename works only within one file
    // system. mkostemp puts the final name into `temp` itself.
    std::string temp = folder + "." + name + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp creates the file for its owner alone, so the mode is set explicitly. fsync comes
    // before the rename, so the name does not move to contents that have not reached the disk.
    bool ok = WriteAll(fd, content) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    // close stands first so that it runs even after a failure.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

// ---------------------------------------------------------------------------------------------------
// The cache: one entry per path as the caller wrote it.

struct CacheEntry {
    std::string path;  // the file-system path the lookup gave
    bool exists = false;
    FileKey fileKey;
    std::vector<std::pair<std::string, FileKey>> listedFolders;
    timespec lookedAt{};
    std::shared_ptr<const Document> doc;  // null when missing or unusable
};

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

constexpr size_t kMaxCachedFiles = 64;

std::mutex g_cacheMutex;
std::unordered_map<std::string, CacheEntry, StringHash, std::equal_to<>> g_cache;

// The folders are checked even when the file exists: a new exact or smaller name in one of them
// can change which file the path means.
bool StillValid(const CacheEntry& entry) {
    FileKey key;
    for (const auto& [folder, folderKey] : entry.listedFolders)
        if (!StatKey(folder, key) || !(key == folderKey) || !Settled(key, entry.lookedAt)) return false;
    if (entry.exists) return StatKey(entry.path, key) && key == entry.fileKey && Settled(key, entry.lookedAt);
    // A missing file stays missing while the folders that lacked it are unchanged.
    return !entry.listedFolders.empty();
}

CacheEntry Load(const char* file) {
    CacheEntry entry;
    entry.lookedAt = Now();  // before every look, so that a change after any of them is not settled
    NativePathLookup lookup = LookUpNativePath(file);
    entry.path = std::move(lookup.path);
    for (std::string& folder : lookup.listedFolders) {
        FileKey key;
        if (!StatKey(folder, key)) {
            entry.listedFolders.clear();  // cannot be watched: look again next time
            break;
        }
        entry.listedFolders.emplace_back(std::move(folder), key);
    }
    if (!lookup.exists) return entry;

    std::string content;
    struct stat st;
    ReadResult result = ReadFile(entry.path, content, st);
    if (result == ReadResult::kMissing) return entry;  // vanished since the lookup
    entry.exists = true;
    entry.fileKey = KeyOf(st);
    if (result == ReadResult::kOk) entry.doc = Parse(std::move(content));
    return entry;
}

// Gives null for a null, missing or unusable file. Entries are keyed by the path as given, so two
// spellings of one file are parsed separately. The shared pointer keeps the document alive for the
// caller after the lock is released, even if the entry is replaced or the cache is cleared.
std::shared_ptr<const Document> GetDocument(const char* file) {
    if (!file) return nullptr;
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    auto it = g_cache.find(std::string_view(file));
    if (it != g_cache.end() && StillValid(it->second)) return it->second.doc;
    CacheEntry entry = Load(file);
    std::shared_ptr<const Document> doc = entry.doc;
    if (it != g_cache.end()) {
        it->second = std::move(entry);
    } else {
        if (g_cache.size() >= kMaxCachedFiles) g_cache.clear();
        g_cache.emplace(file, std::move(entry));
    }
    return doc;
}

// ---------------------------------------------------------------------------------------------------
// Copying out

DWORD CopyString(std::string_view text, LPSTR out, DWORD size) {
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<DWORD>(n);
}

// Names, each NUL-terminated, then one more NUL.
DWORD CopyList(const std::vector<std::string_view>& names, LPSTR out, DWORD size) {
    std::string list;
    for (std::string_view name : names) list.append(name).push_back('\0');
    // "ab" and "c" make 5 bytes with their NULs and need a size of 6; the result is 5. With size 5
    // the code below copies 3 bytes, adds two NULs and returns 3.
    if (list.size() + 1 <= size) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = '\0';
        if (list.empty() && size >= 2) out[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, list.data(), size - 2);
    out[size - 2] = '\0';
    out[size - 1] = '\0';
    return size - 2;
}

// The first spelling of each name, in file order.
void AddDistinct(std::vector<std::string_view>& names, std::unordered_set<std::string>& seen,
                 std::string_view name) {
    // The set holds folded copies while `names` keeps views into the document, so the document
    // must outlive the list.
    if (seen.insert(FoldName(name)).second) names.push_back(name);
}

// `section` and `key` must not be null. `value` points into the document and is valid while the
// caller holds it; it is left alone when the result is false.
bool FindValue(const Document* doc, LPCSTR section, LPCSTR key, std::string_view& value) {
    if (!doc) return false;
    size_t header = doc->FindSection(Trim(section));
    if (header == Document::npos) return false;
    size_t entry = doc->FindEntry(header, Trim(key));
    if (entry == Document::npos) return false;
    value = doc->Value(doc->lines[entry]);
    return true;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

// A null section lists the section names; a null key lists the keys of the first section with that
// name. A missing file or section gives an empty list there, not the default.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size,
                              LPCSTR file) {
    if (!out || size == 0) return 0;
    std::shared_ptr<const Document> doc = GetDocument(file);

    if (!section || !key) {
        std::vector<std::string_view> names;
        std::unordered_set<std::string> seen;
        if (doc && !section) {
            for (const Line& line : doc->lines)
                if (line.kind == LineKind::kSection) AddDistinct(names, seen, doc->Name(line));
        } else if (doc) {
            size_t header = doc->FindSection(Trim(section));
            if (header != Document::npos) {
                for (size_t i = header + 1, end = doc->SectionEnd(header); i < end; ++i)
                    if (doc->lines[i].kind == LineKind::kEntry)
                        AddDistinct(names, seen, doc->Name(doc->lines[i]));
            }
        }
        return CopyList(names, out, size);
    }

    std::string_view value;
    // A key with an empty value counts as found and gives "", not the default.
    if (FindValue(doc.get(), section, key, value)) return CopyString(value, out, size);
    // Copied before writing: callers may pass the output buffer as the default.
    std::string fallback(defaultValue ? defaultValue : "");
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.pop_back();
    return CopyString(fallback, out, size);
}

// Unlike the string function, an empty value gives the default here. A value that does not start
// with a number gives 0, and parsing stops at the first other character: "12ab" is 12.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    std::shared_ptr<const Document> doc = GetDocument(file);
    std::string_view value;
    if (!section || !key || !FindValue(doc.get(), section, key, value) || value.empty())
        return static_cast<UINT>(defaultValue);

    size_t i = 0;
    while (i < value.size() && IsBlank(value[i])) ++i;
    bool negative = i < value.size() && value[i] == '-';
    if (negative) ++i;
    UINT result = 0;  // unsigned: overflow wraps instead of being undefined
    if (i + 1 < value.size() && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
        for (i += 2; i < value.size(); ++i) {
            char c = value[i];
            UINT digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<UINT>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<UINT>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<UINT>(c - 'A' + 10);
            else
                break;
            // For "0x1F" the result goes from 0 to 1, then to 1 * 16 + 15 = 31.
            result = result * 16 + digit;
        }
    } else {
        for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
            result = result * 10 + static_cast<UINT>(value[i] - '0');
    }
    // "-5" comes back as 4294967291, which a caller turns into -5 by converting to int.
    return negative ? 0u - result : result;
}

// A null key deletes the section and a null value deletes the key. TRUE also means that nothing
// had to change, so deleting from a file that does not exist succeeds without creating it.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!file || !section) return FALSE;
    std::string_view sectionName = Trim(section);
    // A ']' would end the written header early, so the name would not read back.
    if (HasLineBreak(sectionName) || FindClosingBracket(sectionName, 0) != std::string_view::npos)
        return FALSE;
    std::string_view keyName;
    if (key) {
        keyName = Trim(key);
        // Such a key would read back as a shorter key, a section header or a comment, or not at
        // all.
        if (keyName.empty() || HasLineBreak(keyName) || keyName.find('=') != std::string_view::npos ||
            keyName.front() == '[' || keyName.front() == ';')
            return FALSE;
    }
    std::string_view newValue;
    if (value) {
        newValue = value;
        // The value ends at the first line break, since the rest would become lines of its own:
        // "a\nb" is stored as "a". Without a break find_first_of gives npos and the whole value
        // stays.
        newValue = newValue.substr(0, newValue.find_first_of("\r\n"));
    }

    // Held from reading to renaming: of two threads that both started from the old text, one would
    // lose its edit.
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    // Writes always start from the file as it is now, not from the cache.
    if (auto it = g_cache.find(std::string_view(file)); it != g_cache.end()) g_cache.erase(it);
    NativePathLookup lookup = LookUpNativePath(file);
    if (lookup.path.empty()) return FALSE;

    std::string content;
    // The mode for a new file. An existing one passes its own permission bits on, because the
    // rename puts a different file in its place.
    mode_t mode = 0644;
    if (lookup.exists) {
        struct stat st;
        ReadResult result = ReadFile(lookup.path, content, st);
        if (result == ReadResult::kUnusable) return FALSE;
        if (result == ReadResult::kOk) mode = st.st_mode & 07777;
    }
    std::shared_ptr<const Document> doc = Parse(std::move(content));

    Edit edit = !key     ? DeleteSection(*doc, sectionName)
                : !value ? DeleteKey(*doc, sectionName, keyName)
                         : SetValue(*doc, sectionName, keyName, newValue);
    if (!edit.first) return TRUE;
    // ReadFile would refuse a longer file, so the result could not be read back.
    if (edit.second.size() > kProfileMaxFileBytes) return FALSE;
    return ReplaceFile(lookup.path, edit.second, mode) ? TRUE : FALSE;
}
