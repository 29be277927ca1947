/*
 * Runs the private-profile functions against small ini files in a temporary folder and compares
 * what they return, and what they leave in the file, byte for byte. A typical test puts a known
 * text in place with WriteText, reads through the wrappers Get, GetInt or GetList, and checks a
 * write both with ReadText and with a second read. Reads pass through a cache that watches file
 * and folder times, so the cache tests let the timestamps settle between an outside change and the
 * next read.
 */
#include "platform/base/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace {

// A file changed within the last few milliseconds is read again at every call; waiting this long lets
// the next read be served from the cache, so that the tests below exercise the cache's own checks.
void LetTimestampsSettle() {
    usleep(60 * 1000);
}

// The buffer has one byte more than the size passed on, and starts full of 'X'. A result that
// fills the whole size, or lacks its NUL, therefore fails the two checks without a read past the
// end.
std::string Get(const char* section, const char* key, const char* defaultValue, const std::string& file,
                DWORD size = 256) {
    std::vector<char> out(size + 1, 'X');
    DWORD n = GetPrivateProfileString(section, key, defaultValue, out.data(), size, file.c_str());
    EXPECT_LT(n, size);
    EXPECT_EQ(out[n], '\0');
    return std::string(out.data(), n);
}

// A string of every byte of a literal, embedded NULs included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    // N counts the NUL the compiler appends, which is dropped here: "Main\0Other\0\0" gives 12
    // bytes, the last two being the NULs written out in the literal.
    return std::string(text, N - 1);
}

// The cast brings a negative number back out of the returned value, as for the -17 in the sample.
int GetInt(const char* section, const char* key, int defaultValue, const std::string& file) {
    return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, file.c_str()));
}

// Blanks around names and values are there to be trimmed, a matching pair of quotes to be stripped
// with the blanks inside kept. The lines starting with ';' and the one without '=' must yield no
// key.
const char kSample[] =
    "; settings\n"
    "[Main]\n"
    "Key1=value1\n"
    "  Spaced Key  =   spaced value   \n"
    "Quoted=\"  quoted  \"\n"
    "Single='single'\n"
    "Mismatched=\"abc'\n"
    "Empty=\n"
    "Number=42\n"
    "Negative=-17\n"
    "Hex=0x1f\n"
    "Prefix=12abc\n"
    "Word=abc\n"
    "Padded=\"  7\"\n"
    ";Hidden=1\n"
    "not a key line\n"
    "\n"
    "[Other]\n"
    "Key1=other\n";

class ProfileTest : public ::testing::Test {
protected:
    // Builds the path only; the file does not exist until a test writes it.
    std::string Ini(const char* name = "test.ini") const { return m_folder.File(name); }
    TempFolder m_folder;
};

// One read: size is the capacity told to the function, its NUL included, and defaultValue may be
// null.
struct StringCase {
    const char* section;
    const char* key;
    const char* defaultValue;
    DWORD size;
    const char* expected;
};

// The default is treated like a value in part: its trailing blanks go, and it is cut to the
// buffer. A null default reads as empty. "value1" needs size 7; size 6 gives "value", size 1 just
// the NUL, and "default" in size 4 becomes "def".
TEST_F(ProfileTest, ReadsValuesLikeWin32) {
    WriteText(Ini(), kSample);
    const StringCase cases[] = {
        {"Main", "Key1", "d", 64, "value1"},
        {"MAIN", "key1", "d", 64, "value1"},
        {"Main", "spaced key", "d", 64, "spaced value"},
        {"Main", "Quoted", "d", 64, "  quoted  "},
        {"Main", "Single", "d", 64, "single"},
        {"Main", "Mismatched", "d", 64, "\"abc'"},
        {"Main", "Empty", "d", 64, ""},
        {"Main", "Hidden", "dflt", 64, "dflt"},
        {"Main", "not a key line", "dflt", 64, "dflt"},
        {"Main", "Missing", "dflt  ", 64, "dflt"},
        {"Main", "Missing", nullptr, 64, ""},
        {"Nowhere", "Key1", "dflt", 64, "dflt"},
        {"Other", "Key1", "d", 64, "other"},
        {"Main", "Key1", "d", 7, "value1"},
        {"Main", "Key1", "d", 6, "value"},
        {"Main", "Key1", "d", 1, ""},
        {"Main", "Missing", "default", 4, "def"},
    };
    for (const StringCase& c : cases) {
        // Names the table row in failures raised inside Get too, which would otherwise show the
        // same line for all rows.
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + " size " + std::to_string(c.size));
        EXPECT_EQ(Get(c.section, c.key, c.defaultValue, Ini(), c.size), c.expected);
    }
}

// Leading digits count and the rest is ignored: "12abc" is 12, and "abc" is 0 rather than the
// default. The default is for a missing key or an empty value. Hex is accepted, so 0x1f gives 31.
TEST_F(ProfileTest, ReadsIntegersLikeWin32) {
    WriteText(Ini(), kSample);
    const struct {
        const char* key;
        int defaultValue;
        int expected;
    } cases[] = {
        {"Number", 5, 42}, {"Negative", 5, -17}, {"Hex", 5, 31},  {"Prefix", 5, 12},   {"Word", 5, 0},
        {"Key1", 5, 0},    {"Padded", 5, 7},     {"Empty", 5, 5}, {"Missing", -3, -3},
    };
    for (const auto& c : cases) EXPECT_EQ(GetInt("main", c.key, c.defaultValue, Ini()), c.expected) << c.key;
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
    EXPECT_EQ(Get("leastrank", "-1", "0", Ini("MaVoSvr.ini")), "0");
    EXPECT_EQ(GetInt("FirstThrowTime", "-1", 30, Ini("MaVoSvr.ini")), 30);
    // With no section the call asks for the list of section names, so the default "x" plays no
    // part and the result is empty.
    EXPECT_EQ(Get(nullptr, nullptr, "x", Ini("MaVoSvr.ini")), "");
}

// Returns the whole buffer, not just the part counted in *returned, so that a test can check the
// NULs after the list and see any 'X' left over.
std::string GetList(const char* section, const std::string& file, DWORD size, DWORD* returned) {
    std::vector<char> out(size, 'X');
    *returned = GetPrivateProfileString(section, nullptr, "unused", out.data(), size, file.c_str());
    return std::string(out.data(), out.size());
}

TEST_F(ProfileTest, NullKeyOrSectionListsNamesEndingInDoubleNul) {
    // The appended [main] repeats the name of the first section in another case. Its key Later
    // must not be listed, since the first section of a name is the one read.
    WriteText(Ini(), kSample + std::string("[main]\nLater=1\n"));
    DWORD n = 0;
    std::string keys = GetList("Main", Ini(), 200, &n);
    const std::string expectedKeys = Bytes(
        "Key1\0Spaced "
        "Key\0Quoted\0Single\0Mismatched\0Empty\0Number\0Negative\0Hex\0Prefix\0Word\0Padded\0\0");
    // The returned count takes in the NUL after the last name but not the one that ends the list,
    // hence one less than the expected bytes.
    EXPECT_EQ(n, expectedKeys.size() - 1);
    EXPECT_EQ(keys.substr(0, expectedKeys.size()), expectedKeys);

    // Sections are listed once each, under their first spelling.
    std::string sections = GetList(nullptr, Ini(), 20, &n);
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(sections.substr(0, 12), Bytes("Main\0Other\0\0"));

    // Too small: cut to size - 2 and ended by two NULs.
    sections = GetList(nullptr, Ini(), 8, &n);
    // The full list takes 12 bytes. In a buffer of 8, the six bytes "Main\0O" stay and the two
    // NULs fill the rest, so a name may be cut in the middle.
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(sections, Bytes("Main\0O\0\0"));

    // An unknown section gives an empty list; the default string passed by GetList does not
    // appear.
    sections = GetList("Nowhere", Ini(), 8, &n);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(sections.substr(0, 2), Bytes("\0\0"));
}

// Holds what a careless rewrite would lose: a comment on top, an indented key with blanks round
// its '=', a blank line, a comment between sections and a last line without an ending.
const char kBase[] =
    "; header comment\n"
    "[First]\n"
    "a=1\n"
    "  B = two  \n"
    "\n"
    "; about second\n"
    "[Second]\n"
    "x=9";  // no line ending at the end

// A null value asks for the key to be deleted, a null key for the whole section; expected is the
// complete file afterwards.
struct WriteCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    const char* expected;
};

// A replaced value keeps the text before it, so "  B = two  " becomes "  B = 2". A new key goes
// right after the section's last key, ahead of the blank line and comment that follow. An
// unterminated last line gets its ending before anything is appended. Deleting a section removes
// the lines from its header up to the next header, comments included.
TEST_F(ProfileTest, WritesChangeOnlyWhatTheyMust) {
    const WriteCase cases[] = {
        {"replace", "First", "a", "10",
         "; header comment\n[First]\na=10\n  B = two  \n\n; about second\n[Second]\nx=9"},
        {"replace keeps the key's spelling", "first", "b", "2",
         "; header comment\n[First]\na=1\n  B = 2\n\n; about second\n[Second]\nx=9"},
        {"same value leaves the file alone", "First", "B", "two", kBase},
        {"add key after the section's last key", "First", "c", "3",
         "; header comment\n[First]\na=1\n  B = two  \nc=3\n\n; about second\n[Second]\nx=9"},
        {"add key to the last section", "Second", "y", "8",
         "; header comment\n[First]\na=1\n  B = two  \n\n; about second\n[Second]\nx=9\ny=8\n"},
        {"add section at the end", "Third", "k", "v",
         "; header comment\n[First]\na=1\n  B = two  \n\n; about second\n[Second]\nx=9\n[Third]\nk=v\n"},
        {"delete key", "First", "A", nullptr,
         "; header comment\n[First]\n  B = two  \n\n; about second\n[Second]\nx=9"},
        {"delete missing key", "First", "zz", nullptr, kBase},
        {"delete section", "FIRST", nullptr, nullptr, "; header comment\n[Second]\nx=9"},
        {"delete missing section", "Nowhere", nullptr, nullptr, kBase},
        {"value cut at a line break", "Second", "x", "1\n[Evil]\nk=2",
         "; header comment\n[First]\na=1\n  B = two  \n\n; about second\n[Second]\nx=1"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(Ini(), kBase);
        EXPECT_EQ(Get("First", "a", "d", Ini()), "1");  // the file is now cached
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, Ini().c_str()));
        EXPECT_EQ(ReadText(Ini()), c.expected);
        // What to expect depends on the kind of write. A stored value reads back up to its first
        // line break: "1\n[Evil]\nk=2" gives "1", and a value without a break is compared whole
        // because find returns npos. After a deletion the default must come back.
        if (c.key && c.value)
            EXPECT_EQ(Get(c.section, c.key, "d", Ini()),
                      std::string(c.value).substr(0, std::string(c.value).find('\n')));
        else if (c.key)
            EXPECT_EQ(Get(c.section, c.key, "gone", Ini()), "gone");
        else
            EXPECT_EQ(Get(c.section, "a", "gone", Ini()), "gone");
    }
}

// Added lines take the CRLF the file already uses, both for a key inside a section and for a new
// section at the end.
TEST_F(ProfileTest, CrlfFilesKeepTheirLineEndings) {
    WriteText(Ini(), "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n");
    EXPECT_EQ(Get("s", "a", "d", Ini()), "1");
    EXPECT_TRUE(WritePrivateProfileString("s", "a", "one", Ini().c_str()));
    EXPECT_TRUE(WritePrivateProfileString("s", "c", "3", Ini().c_str()));
    EXPECT_TRUE(WritePrivateProfileString("u", "d", "4", Ini().c_str()));
    EXPECT_EQ(ReadText(Ini()), "[s]\r\na=one\r\nc=3\r\n\r\n[t]\r\nb=2\r\n[u]\r\nd=4\r\n");
    EXPECT_EQ(Get("t", "b", "d", Ini()), "2");
}

// A CR ends a line with or without an LF after it: the value read is the value a later write keeps.
TEST_F(ProfileTest, ABareCrEndsALine) {
    // In "k=v\r\r\nj=w" the first CR ends the key's line and the CRLF after it is an empty line,
    // so j still belongs to [S].
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    } cases[] = {
        {"[S]\nk=v\r", "k", "v"},
        {"[S]\rk=v\rj=w\r", "j", "w"},
        {"[S]\rk=v\rj=w", "k", "v"},
        {"[S]\r\nk=v\r\r\nj=w\n", "j", "w"},
        {"[S]\nk=v\r\r", "k", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(Ini(), c.text);
        EXPECT_EQ(Get("S", c.key, "d", Ini()), c.value);
        // Adding another key makes the writer split the same text into lines. If it did so
        // differently from the reader, the value of c.key would change here or the new key would
        // not be found.
        EXPECT_TRUE(WritePrivateProfileString("S", "other", "1", Ini().c_str()));
        EXPECT_EQ(Get("S", c.key, "d", Ini()), c.value);
        EXPECT_EQ(Get("S", "other", "d", Ini()), "1");
    }
    WriteText(Ini(), "[S]\rk=v\r");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "x", Ini().c_str()));
    EXPECT_EQ(ReadText(Ini()), "[S]\rk=x\r");
}

// Deleting from a file that does not exist counts as success and must not create an empty file. A
// write creates the file, but not the folders leading to it.
TEST_F(ProfileTest, WriteCreatesAMissingFileButDeletesNothingFromOne) {
    EXPECT_TRUE(WritePrivateProfileString("StartDeal", "Chair0", nullptr, Ini().c_str()));
    EXPECT_TRUE(WritePrivateProfileString("StartDeal", nullptr, nullptr, Ini().c_str()));
    EXPECT_FALSE(FileExists(Ini()));

    EXPECT_TRUE(WritePrivateProfileString("StartDeal", "Bottom", "1|2|3", Ini().c_str()));
    EXPECT_EQ(ReadText(Ini()), "[StartDeal]\nBottom=1|2|3\n");
    EXPECT_EQ(Get("startdeal", "BOTTOM", "", Ini()), "1|2|3");

    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", m_folder.File("no/such/folder.ini").c_str()));
}

TEST_F(ProfileTest, GbkNamesAndValuesPassThrough) {
    EXPECT_TRUE(WritePrivateProfileString("游戏", "名字", "张三", Ini().c_str()));
    EXPECT_EQ(ReadText(Ini()), "[游戏]\n名字=张三\n");
    EXPECT_EQ(Get("游戏", "名字", "", Ini()), "张三");

    // 0xB0 0x41 and 0xB0 0x61 are two different characters whose second bytes look like 'A' and 'a'.
    EXPECT_TRUE(WritePrivateProfileString("\xB0\x41", "k", "upper", Ini().c_str()));
    EXPECT_TRUE(WritePrivateProfileString("\xB0\x61", "k", "lower", Ini().c_str()));
    // Were the second byte folded like a letter, both names would be one section, the second write
    // would replace the first, and this would read "lower".
    EXPECT_EQ(Get("\xB0\x41", "k", "", Ini()), "upper");
    EXPECT_EQ(Get("\xB0\x61", "k", "", Ini()), "lower");
    // ASCII letters after a double-byte character still fold.
    EXPECT_TRUE(WritePrivateProfileString("\xB0\x41x", "Key", "v", Ini().c_str()));
    EXPECT_EQ(Get("\xB0\x41X", "KEY", "", Ini()), "v");

    // A second byte 0x5D looks like ']' and must not close the section name.
    EXPECT_TRUE(WritePrivateProfileString("\x81\x5D", "k", "bracket", Ini().c_str()));
    EXPECT_EQ(Get("\x81\x5D", "k", "", Ini()), "bracket");
    EXPECT_NE(ReadText(Ini()).find("[\x81\x5D]\nk=bracket\n"), std::string::npos);
}

TEST_F(ProfileTest, BrokenFilesReadWhatCanBeParsed) {
    // Built with Bytes because the text contains a NUL, at which a string made from a plain
    // literal would end. The header without ']' opens no section, and the line with the NUL is
    // skipped while the one after it still counts.
    const std::string broken = Bytes(
        "orphan=before any section\n"
        "[Good]\n"
        "k=good\n"
        "garbage without equals\n"
        "=no key\n"
        "[Broken\n"
        "k=under a broken header\n"
        "[Good2]\n"
        "nul=a\0b\n"
        "after=nul\n"
        "\xFF\xFE\x81\n"
        "[Tail");
    WriteText(Ini(), broken);
    EXPECT_EQ(Get("Good", "k", "d", Ini()), "good");
    EXPECT_EQ(Get("Broken", "k", "d", Ini()), "d");
    EXPECT_EQ(Get("Good2", "nul", "d", Ini()), "d");
    EXPECT_EQ(Get("Good2", "after", "d", Ini()), "nul");
    DWORD n = 0;
    EXPECT_EQ(GetList(nullptr, Ini(), 32, &n).substr(0, 12), Bytes("Good\0Good2\0\0"));

    EXPECT_TRUE(WritePrivateProfileString("Good", "k", "better", Ini().c_str()));
    std::string expected = broken;
    // Just these six bytes may differ. The damaged lines, the NUL and the unfinished last header
    // must come through the write unchanged.
    expected.replace(expected.find("k=good"), 6, "k=better");
    EXPECT_EQ(ReadText(Ini()), expected);
}

TEST_F(ProfileTest, OversizedFilesAreNeitherReadNorRewritten) {
    WriteText(Ini(), "[s]\nk=v\n");
    // Extends the file with zero bytes to one byte over the limit. Its start is still a valid
    // section, so reading "v" would show that the size was not checked. The size compared below
    // shows that the refused write left the length alone.
    ASSERT_EQ(truncate(Ini().c_str(), kProfileMaxFileBytes + 1), 0);
    EXPECT_EQ(Get("s", "k", "d", Ini()), "d");
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "w", Ini().c_str()));
    struct stat st;
    ASSERT_EQ(stat(Ini().c_str(), &st), 0);
    EXPECT_EQ(static_cast<size_t>(st.st_size), kProfileMaxFileBytes + 1);

    // A long line within the limit is no problem.
    WriteText(Ini(), "[s]\nlong=" + std::string(1 << 20, 'x') + "\nk=v\n");
    EXPECT_EQ(Get("s", "k", "d", Ini()), "v");
}

TEST_F(ProfileTest, CacheSeesExternalRewrites) {
    WriteText(Ini(), "[s]\nk=1\n");
    LetTimestampsSettle();
    EXPECT_EQ(GetInt("s", "k", 0, Ini()), 1);

    // Same size and inode; only the times differ.
    struct stat before;
    ASSERT_EQ(stat(Ini().c_str(), &before), 0);
    WriteText(Ini(), "[s]\nk=2\n");
    // Both texts have the same length, so the time is moved by ten seconds to make sure it differs
    // from the one the cache may hold.
    SetModificationTime(Ini(), before.st_mtim.tv_sec + 10);
    LetTimestampsSettle();
    EXPECT_EQ(GetInt("s", "k", 0, Ini()), 2);

    ASSERT_TRUE(WritePrivateProfileString("s", "k", "3", Ini().c_str()));
    // Read at once, without a pause: a write through the function itself must be visible to the
    // very next read. The same read after the pause checks that no older value comes back.
    EXPECT_EQ(GetInt("s", "k", 0, Ini()), 3);
    LetTimestampsSettle();
    EXPECT_EQ(GetInt("s", "k", 0, Ini()), 3);

    ASSERT_EQ(unlink(Ini().c_str()), 0);
    EXPECT_EQ(GetInt("s", "k", 0, Ini()), 0);
}

TEST_F(ProfileTest, CacheSeesAFileAppearInItsFolder) {
    LetTimestampsSettle();
    // The path has a backslash and mixed case, while the file created below is all lower case; the
    // lookup must bridge both. The first read finds nothing, and that miss must not outlast the
    // file's arrival.
    const std::string written = m_folder.Path() + "\\MaVoSvr.ini";
    EXPECT_EQ(GetInt("leastrank", "-1", 0, written), 0);

    WriteText(m_folder.File("mavosvr.ini"), "[leastrank]\n-1=4\n");
    // Comes after WriteText because creating a file also updates the folder's time. The later step
    // uses a value 100 seconds higher, so the folder is seen to change twice.
    SetModificationTime(m_folder.Path(), 1000000000);
    LetTimestampsSettle();
    EXPECT_EQ(GetInt("leastrank", "-1", 0, written), 4);

    // A file named exactly as written wins over the case-folded one.
    WriteText(m_folder.File("MaVoSvr.ini"), "[leastrank]\n-1=5\n");
    SetModificationTime(m_folder.Path(), 1000000100);
    LetTimestampsSettle();
    EXPECT_EQ(GetInt("leastrank", "-1", 0, written), 5);
}

// Four threads each store 1 to 50 under a key of their own in one section of one file. A writer
// that put back an older copy of the file would undo what another thread had stored meanwhile, and
// a read-back or the final check for 50 would fail.
TEST_F(ProfileTest, ConcurrentWritersLoseNoUpdate) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 50;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it; the rest is shared by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            std::string key = "t" + std::to_string(t);
            ++ready;
            while (ready < kThreads) std::this_thread::yield();  // start together
            for (int i = 1; i <= kRounds; ++i) {
                WritePrivateProfileString("s", key.c_str(), std::to_string(i).c_str(), Ini().c_str());
                EXPECT_EQ(GetInt("s", key.c_str(), 0, Ini()), i);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(GetInt("s", ("t" + std::to_string(t)).c_str(), 0, Ini()), kRounds);
}

}  // namespace
