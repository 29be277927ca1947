// Folder searches: FindFirstFile's matches in case-insensitive order with their attributes, and
// CFileFind's walk over them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/file_find.h"
#include "platform/base/gbk.h"
#include "platform/user/kernel.h"

namespace {

// A GBK name whose trail byte is 'A' (0x81 0x41), one whose trail byte would fold to it (0x81 0x61),
// and a plain double-byte one.
const char kTrailUpperA[] = "\x81\x41.txt";
// Lead and trail byte only, without an extension, so the pattern table can append ".txt" to it.
// The adjacent letters cannot be folded into it by the compiler because the literal ends here.
const char kTrailLowerA[] = "\x81\x61";
const char kChinese[] = "\xD6\xD0\xCE\xC4.txt";

// Each test gets its own temporary folder with the same six files and one subfolder. The expected
// lists below spell out this content, so a file added to SetUp also has to be added to the "*" and
// "*.*" cases and to the CFileFind walk.
class FileFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array, not a pointer to a literal, because mkdtemp writes the generated name over the
        // X characters in place.
        char pattern[] = "/tmp/mavo-find-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        Write("alpha.txt", "12345");
        Write("Beta.TXT", "");
        Write("gamma.dat", "x");
        Write("ro.txt", "abc");
        // Removing the write bits is what the attribute checks expect to see as
        // FILE_ATTRIBUTE_READONLY. It has to follow Write, which needs to open the file for
        // writing.
        chmod((m_dir + "/ro.txt").c_str(), 0444);
        // Names on disk are UTF-8, while the searches return GBK. The file is therefore created
        // under the converted name, and the tests compare with the GBK constant.
        Write(GbkToUtf8(kTrailUpperA), "");
        Write(GbkToUtf8(kChinese), "");
        std::filesystem::create_directory(m_dir + "/Docs");
    }
    void TearDown() override {
        // With an error_code argument remove_all reports failure through it instead of throwing,
        // so cleanup cannot end a test with an exception.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // The name is relative to m_dir and may include a subfolder, as in "Sub/inner.txt", but
    // ofstream does not create folders, so the subfolder must exist first. The temporary stream is
    // closed at the end of the statement, so the content is on file before the next search.
    void Write(const std::string& name, const std::string& text) { std::ofstream(m_dir + "/" + name) << text; }
    // Every name FindFirstFile/FindNextFile give, in order.
    std::vector<std::string> Found(const std::string& pattern, DWORD* error = nullptr) {
        std::vector<std::string> names;
        WIN32_FIND_DATA data;
        HANDLE search = FindFirstFile(pattern.c_str(), &data);
        if (search == INVALID_HANDLE_VALUE) {
            // No handle was opened on this path, so there is nothing to close. The caller gets an
            // empty list and the reason for the failure.
            if (error) *error = GetLastError();
            return names;
        }
        // FindFirstFile has already filled data with the first match, so the name is stored before
        // FindNextFile overwrites it.
        do names.push_back(data.cFileName);
        while (FindNextFile(search, &data));
        // Read before FindClose, which is another call that could change the last error.
        if (error) *error = GetLastError();
        EXPECT_TRUE(FindClose(search));
        return names;
    }
    std::string m_dir;
};

using Names = std::vector<std::string>;

TEST_F(FileFindTest, PatternsMatchWithoutAsciiCaseAndNamesComeInCaseInsensitiveOrder) {
    // Each pattern runs against the same folder. "?ETA.*" finds Beta.TXT because ASCII letters
    // ignore case, yet "*a*" leaves out kTrailUpperA although its second byte is 'A', since that
    // byte is half of a character. "*.*" also returns Docs, which has no dot. The GBK names come
    // last because their lead bytes, 0x81 and 0xD6, lie above ASCII.
    const struct {
        std::string pattern;
        Names expected;
    } cases[] = {
        {"*.txt", {"alpha.txt", "Beta.TXT", "ro.txt", kTrailUpperA, kChinese}},
        {"*.TXT", {"alpha.txt", "Beta.TXT", "ro.txt", kTrailUpperA, kChinese}},
        {"?ETA.*", {"Beta.TXT"}},
        {"*a*", {"alpha.txt", "Beta.TXT", "gamma.dat"}},
        {"*", {".", "..", "alpha.txt", "Beta.TXT", "Docs", "gamma.dat", "ro.txt", kTrailUpperA, kChinese}},
        {"*.*", {".", "..", "alpha.txt", "Beta.TXT", "Docs", "gamma.dat", "ro.txt", kTrailUpperA, kChinese}},
        {"docs", {"Docs"}},
        // '?' is one character, double-byte or not; a trail byte is never folded.
        {"?.txt", {kTrailUpperA}},
        {"??.txt", {"ro.txt", kChinese}},
        {std::string(kTrailLowerA) + ".txt", {}},
        {"*.bmp", {}},
    };
    for (const auto& c : cases) {
        DWORD error = 0;
        EXPECT_EQ(Found(m_dir + "/" + c.pattern, &error), c.expected) << c.pattern;
        // The two codes tell apart where the search ended: with no match FindFirstFile itself
        // fails with ERROR_FILE_NOT_FOUND, otherwise the last FindNextFile stops with
        // ERROR_NO_MORE_FILES.
        EXPECT_EQ(error, c.expected.empty() ? ERROR_FILE_NOT_FOUND : ERROR_NO_MORE_FILES) << c.pattern;
    }
}

TEST_F(FileFindTest, SystemPathsFoldersAndAttributes) {
    // '\\' separators and another case for the folder's last part, as the system's paths come.
    std::string system = m_dir;
    for (char& c : system)
        if (c == '/') c = '\\';
    std::filesystem::create_directory(m_dir + "/Sub");
    Write("Sub/inner.txt", "1");
    // The folder was created as "Sub", so this passes only if both the backslashes and the
    // different case are resolved to the real path.
    EXPECT_EQ(Found(system + "\\SUB\\*.txt"), Names{"inner.txt"});
    DWORD error = 0;
    EXPECT_TRUE(Found(m_dir + "/missing/*", &error).empty());
    // A missing folder has its own code, distinct from the ERROR_FILE_NOT_FOUND of an existing
    // folder without a match.
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);

    const struct {
        const char* name;
        DWORD attributes;
        DWORD size;
    } cases[] = {{"alpha.txt", FILE_ATTRIBUTE_ARCHIVE, 5},
                 {"ro.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 3},
                 {"Docs", FILE_ATTRIBUTE_DIRECTORY, 0}};
    for (const auto& c : cases) {
        WIN32_FIND_DATA data;
        // A name without wildcards is a search with exactly one match, which is why the
        // FindNextFile below has to fail at once.
        HANDLE search = FindFirstFile((m_dir + "/" + c.name).c_str(), &data);
        ASSERT_NE(search, INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(data.dwFileAttributes, c.attributes) << c.name;
        EXPECT_EQ(data.nFileSizeLow, c.size) << c.name;
        EXPECT_EQ(data.nFileSizeHigh, 0u);
        // The time comes as two 32-bit halves. The high half is widened before the shift, as
        // shifting a 32-bit value by 32 would be undefined.
        uint64_t written = static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                           data.ftLastWriteTime.dwLowDateTime;
        EXPECT_GT(written, 116444736000000000ull) << "after 1970 in 100 ns steps since 1601";
        EXPECT_FALSE(FindNextFile(search, &data));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(search));
        EXPECT_FALSE(FindClose(search)) << "closed once";
    }
    WIN32_FIND_DATA data;
    EXPECT_EQ(FindFirstFile(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFile((m_dir + "/").c_str(), &data), INVALID_HANDLE_VALUE) << "a folder alone names nothing";
    EXPECT_FALSE(FindNextFile(INVALID_HANDLE_VALUE, &data));
}

TEST_F(FileFindTest, CFileFindWalksEveryMatchAndDescribesEach) {
    std::string system = m_dir;
    // Paths reported by CFileFind are compared with this backslash form, so the search is started
    // with it too.
    for (char& c : system)
        if (c == '/') c = '\\';
    CFileFind find;
    BOOL more = find.FindFile((system + "\\*").c_str());
    ASSERT_TRUE(more);
    EXPECT_STREQ(find.GetFileName().GetString(), "") << "nothing is current before the first step";
    Names names, dots, readOnly, folders;
    // FindNextFile makes the next match current and returns whether another one follows. The
    // result is thus about the match after the current one: with nine names the ninth call returns
    // FALSE, but its name still has to be recorded, so the loop body uses the current match before
    // testing more.
    while (more) {
        more = find.FindNextFile();
        names.push_back(find.GetFileName().GetString());
        if (find.IsDots()) dots.push_back(find.GetFileName().GetString());
        if (find.IsReadOnly()) readOnly.push_back(find.GetFileName().GetString());
        // "." and ".." count as directories too, so they are filtered out to leave the real
        // subfolder.
        if (find.IsDirectory() && !find.IsDots()) folders.push_back(find.GetFileName().GetString());
        if (find.GetFileName() == "alpha.txt") {
            // Path and root keep the separators of the pattern given to FindFile, and the root has
            // no trailing backslash.
            EXPECT_STREQ(find.GetFilePath().GetString(), (system + "\\alpha.txt").c_str());
            EXPECT_STREQ(find.GetRoot().GetString(), system.c_str());
            EXPECT_STREQ(find.GetFileTitle().GetString(), "alpha");
            EXPECT_EQ(find.GetLength(), 5u);
            EXPECT_TRUE(find.IsArchived());
        }
    }
    EXPECT_EQ(names, (Names{".", "..", "alpha.txt", "Beta.TXT", "Docs", "gamma.dat", "ro.txt", kTrailUpperA,
                            kChinese}));
    EXPECT_EQ(dots, (Names{".", ".."}));
    EXPECT_EQ(readOnly, Names{"ro.txt"});
    EXPECT_EQ(folders, Names{"Docs"});
    EXPECT_FALSE(find.FindNextFile()) << "past the last";
    EXPECT_STREQ(find.GetFileName().GetString(), kChinese) << "the last match stays current";
    // The same object starts a new search without an explicit close. When that search fails, the
    // earlier match must be gone, which the empty name below shows.
    EXPECT_FALSE(find.FindFile((m_dir + "/*.none").c_str()));
    EXPECT_STREQ(find.GetFileName().GetString(), "");
    // In the current folder, with the default pattern: paths are the names alone.
    char here[4096];
    // The working folder belongs to the whole process, so it is saved here and restored at the
    // end. Otherwise later tests would run in a folder that TearDown removes.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir((m_dir + "/Docs").c_str()), 0);
    // Write builds an absolute path from m_dir, so the chdir above does not affect it.
    Write("Docs/only.txt", "");
    ASSERT_TRUE(find.FindFile());
    Names inDocs;
    // next starts as TRUE because FindFile has already succeeded. As in the loop above, the final
    // match arrives together with a FALSE result.
    for (BOOL next = TRUE; next;) {
        next = find.FindNextFile();
        if (!find.IsDots()) inDocs.push_back(find.GetFilePath().GetString());
    }
    EXPECT_EQ(inDocs, Names{"only.txt"});
    EXPECT_EQ(chdir(here), 0);
}

}  // namespace
