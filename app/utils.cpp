/*
 * Independent helpers for text, colours, screen scaling and tiling. The colour parser is built on
 * the trimming helper, and the tile planner on TileOffset. Scaling is the part with shared state:
 * a replaceable source, guarded by a mutex, supplies the screen's resolution, and one atomic per
 * axis keeps the value after its first use. Installing another source clears both atomics, so the
 * next scaling call asks again.
 */
#include "app/utils.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

char* TrimSpaces(char* text) {
    if (!text) return text;
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;
    text[length] = '\0';
    size_t start = 0;
    while (text[start] == ' ') ++start;
    // The extra byte moves the terminator along with the text; memmove is needed because the two
    // ranges overlap.
    if (start > 0) std::memmove(text, text + start, length - start + 1);
    return text;
}

std::string& TrimSpaces(std::string& text) {
    size_t end = text.find_last_not_of(' ');
    // Nothing but blanks, or empty. Handled first, because npos + 1 is 0.
    if (end == std::string::npos) {
        text.clear();
        return text;
    }
    text.erase(end + 1);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::string IntToString(int value) {
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return text;
}

void EnsureHttpPrefix(std::string& address) {
    const char* text = address.c_str();
    if (strncasecmp(text, "http://", 7) == 0 || strncasecmp(text, "https://", 8) == 0) return;
    address.insert(0, "http://");
}

const char* GetSilverTitle(int64_t silver) {
    // Highest first: kTitles[k] needs at least 100 << (18 - k).
    static const char* const kTitles[] = {
        "世界首富", "超级大富豪", "超级富豪", "大富豪", "富豪",     "董事长", "副董事长",
        "董事",     "总裁",       "副总裁",   "总经理", "副总经理", "经理",   "副经理",
        "主管",     "副主管",     "正式工",   "合同工", "临时工",
    };
    static_assert(sizeof(kTitles) / sizeof(kTitles[0]) == 19);
    if (silver < 0) return "负债";
    // The first threshold met wins. For 250, k = 17 is the first hit, as 100 << 1 is 200, which
    // gives "合同工"; the top title needs 100 << 18, or 26214400. The shift is done in 64 bits to
    // match the amount's type.
    for (int k = 0; k < 19; ++k)
        if (silver >= (int64_t{100} << (18 - k))) return kTitles[k];
    return "待业";
}

namespace {

// atoi's reading: leading white space, an optional sign, then decimal digits. The value wraps instead
// of overflowing, which keeps the low 8 bits that a colour component uses.
uint32_t LeadingNumber(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<uint32_t>(*text - '0');
    // Unsigned negation wraps as well, so "-1" ends up as 255 once the caller masks the low byte.
    return negative ? 0u - value : value;
}

// What follows the first blank, trimmed; the text itself when it has no blank.
void DropFirstField(std::string& text) {
    size_t blank = text.find(' ');
    // Leaving the text alone here is what lets the last number given serve for the components that
    // follow: "10 20" is read as 10, 20, 20.
    if (blank == std::string::npos) return;
    text.erase(0, blank + 1);
    TrimSpaces(text);
}

}  // namespace

COLORREF ParseRgb(const char* text, COLORREF defaultColor) {
    if (!text) return defaultColor;
    std::string rest(text);
    TrimSpaces(rest);
    if (rest.empty()) return defaultColor;
    uint32_t red = LeadingNumber(rest.c_str()) & 0xFF;
    DropFirstField(rest);
    uint32_t green = LeadingNumber(rest.c_str()) & 0xFF;
    DropFirstField(rest);
    uint32_t blue = LeadingNumber(rest.c_str()) & 0xFF;
    // Red is the lowest byte, as in a COLORREF; 10, 20, 20 becomes 0x14140A.
    return red | green << 8 | blue << 16;
}

namespace {

std::mutex g_dpiMutex;
ScreenDpiSource g_dpiSource;
// 0 until read from the screen.
std::atomic<int> g_dpiX{0};
std::atomic<int> g_dpiY{0};

// Returns one axis of the resolution, asking the source while the kept value is 0. ReadScreenDpi
// replaces values of 0 or less, so a stored value cannot be mistaken for the unread mark. Two
// threads may both ask at first.
int KeptDpi(std::atomic<int>& kept, int ScreenDpi::*axis) {
    int dpi = kept.load(std::memory_order_relaxed);
    if (dpi == 0) {
        dpi = ReadScreenDpi().*axis;
        kept.store(dpi, std::memory_order_relaxed);
    }
    return dpi;
}

}  // namespace

ScreenDpi ReadScreenDpi() {
    ScreenDpiSource source;
    {
        std::lock_guard<std::mutex> lock(g_dpiMutex);
        // Copied so that the source runs outside the lock; a source that itself came back to these
        // functions would otherwise deadlock on the mutex.
        source = g_dpiSource;
    }
    ScreenDpi dpi = source ? source() : ScreenDpi{};
    // A screen that reports nothing usable is taken at the layout's own resolution.
    if (dpi.x <= 0) dpi.x = 96;
    if (dpi.y <= 0) dpi.y = 96;
    return dpi;
}

void SetScreenDpiSource(ScreenDpiSource source) {
    std::lock_guard<std::mutex> lock(g_dpiMutex);
    g_dpiSource = std::move(source);
    g_dpiX.store(0);
    g_dpiY.store(0);
}

int64_t ScaleX(int value) {
    // Widened before multiplying, so a large value cannot overflow an int. At 120 dpi, -10 gives
    // -1200 / 96, which truncates to -12.
    return int64_t{value} * KeptDpi(g_dpiX, &ScreenDpi::x) / 96;
}

int64_t ScaleY(int value) {
    return int64_t{value} * KeptDpi(g_dpiY, &ScreenDpi::y) / 96;
}

int TileOffset(int position, int size) {
    if (size <= 0) return 0;
    // The remainder takes the sign of the position: -3 % 8 is -3, and adding the size gives offset
    // 5.
    int offset = position % size;
    return offset < 0 ? offset + size : offset;
}

std::vector<TilePiece> PlanTiles(int left, int top, int right, int bottom, int tileWidth, int tileHeight) {
    std::vector<TilePiece> pieces;
    // Past this check both axes have at least one span, which the use of columns[0] and rows[0]
    // below relies on.
    if (right <= left || bottom <= top || tileWidth <= 0 || tileHeight <= 0) return pieces;

    struct Span {
        int start, length, source;
    };
    // The spans of one axis: a first, partial tile from the anchor's offset, then whole tiles, the last
    // one cut at the end.
    auto spans = [](int from, int to, int size) {
        // From -3 to 10 with size 8, the spans are (-3, length 3, source 5), (0, length 8, source
        // 0) and (8, length 2, source 0).
        std::vector<Span> result;
        int source = TileOffset(from, size);
        for (int start = from; start < to;) {
            int length = std::min(size - source, to - start);
            result.push_back({start, length, source});
            start += length;
            source = 0;
        }
        return result;
    };
    std::vector<Span> columns = spans(left, right, tileWidth);
    std::vector<Span> rows = spans(top, bottom, tileHeight);
    auto add = [&](const Span& row, const Span& column) {
        pieces.push_back({column.start, row.start, column.length, row.length, column.source, row.source});
    };

    pieces.reserve(columns.size() * rows.size());
    for (const Span& row : rows) add(row, columns[0]);
    for (size_t c = 1; c < columns.size(); ++c) add(rows[0], columns[c]);
    // Both indices start at 1 because row 0 and column 0 have already been added.
    for (size_t r = 1; r < rows.size(); ++r)
        for (size_t c = 1; c < columns.size(); ++c) add(rows[r], columns[c]);
    return pieces;
}
