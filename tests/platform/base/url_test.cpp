/*
 * Checks which addresses count as web addresses, what is handed to the desktop's opener, and how a
 * real process start behaves. One fixture replaces the spawner with a recorder, so no process
 * runs; the other keeps the real spawner and points PATH at a folder where a small script can play
 * the opener. Spawner and PATH outlive a single test, so each fixture saves the old setting in
 * SetUp and puts it back in TearDown.
 */
#include "platform/base/url.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

// The scheme is matched without regard to case, must stand at the very start and needs something
// after its "//". Blanks later in the address are accepted, but control characters such as
// newline, tab and 0x7F are refused.
TEST(IsWebUrlTest, Table) {
    const struct {
        const char* url;
        BOOL expected;
    } cases[] = {
        {"http://example.com/", TRUE},
        {"https://example.com/a?b=c", TRUE},
        {"HTTP://EXAMPLE.COM", TRUE},
        {"hTtPs://x", TRUE},
        {"http://host/with space", TRUE},
        {"http://", FALSE},  // no address after the scheme
        {"https://", FALSE},
        {"", FALSE},
        {"ftp://example.com/", FALSE},
        {"file:///etc/passwd", FALSE},
        {"javascript:alert(1)", FALSE},
        {"mailto:a@b.c", FALSE},
        {"http:/example.com", FALSE},
        {"httpx://example.com", FALSE},
        {" http://example.com", FALSE},  // a leading blank is not the scheme
        {"-http://example.com", FALSE},
        {"example.com", FALSE},
        {"http://a\nb", FALSE},
        {"http://a\tb", FALSE},
        {"http://a\x7f", FALSE},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWebUrl(c.url), c.expected) << c.url;
    EXPECT_EQ(IsWebUrl(nullptr), FALSE);
}

class RecordingSpawnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda holds a pointer to this fixture, so it must be taken out again before the
        // fixture is destroyed; TearDown does that.
        m_previous = SetUrlSpawner([this](const std::vector<std::string>& argv) {
            m_calls.push_back(argv);
            return m_result;
        });
    }
    void TearDown() override { SetUrlSpawner(m_previous); }

    std::vector<std::vector<std::string>> m_calls;
    // What the recorder reports as the outcome of the start; a test sets it to false to play a
    // failed one.
    bool m_result = true;
    UrlSpawner m_previous;
};

TEST_F(RecordingSpawnerTest, OtherSchemesStartNothing) {
    for (const char* url : {"file:///home/user/.ssh/id_rsa", "ftp://host/x", "javascript:x", "x", "",
                            "http://a\nb", "smb://host/share"})
        EXPECT_EQ(OpenUrlInBrowser(url), FALSE) << url;
    EXPECT_EQ(OpenUrlInBrowser(nullptr), FALSE);
    // Shows that the refusal comes before the spawner is called, not merely that FALSE was
    // returned.
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(RecordingSpawnerTest, AddressIsOneArgumentAsWritten) {
    // Shell metacharacters must reach the opener untouched, as one argument.
    const std::string url = "https://host/p a t h?x=1&uid=7&sign=$(rm -rf ~);`id`|'\"*";
    EXPECT_EQ(OpenUrlInBrowser(url.c_str()), TRUE);
    ASSERT_EQ(m_calls.size(), 1u);
    // The program name and the address are two separate entries, with no quoting added and nothing
    // split at the blanks.
    EXPECT_EQ(m_calls[0], (std::vector<std::string>{"xdg-open", url}));
}

TEST_F(RecordingSpawnerTest, GbkAddressIsPassedAsUtf8) {
    EXPECT_EQ(OpenUrlInBrowser("http://host/?q=中文"), TRUE);
    ASSERT_EQ(m_calls.size(), 1u);
    // The two Chinese characters arrive as three UTF-8 bytes each, and the ASCII part is
    // unchanged.
    EXPECT_EQ(m_calls[0].at(1), "http://host/?q=\xe4\xb8\xad\xe6\x96\x87");
}

TEST_F(RecordingSpawnerTest, SpawnFailureIsReported) {
    m_result = false;
    EXPECT_EQ(OpenUrlInBrowser("http://host/"), FALSE);
    // One attempt is made; a failed start is not tried again.
    EXPECT_EQ(m_calls.size(), 1u);
}

// A path must begin with '/', which also keeps out names like "-h" that the opener would take as
// an option. Control characters are refused as in addresses, and the final count shows that no
// refused path reached the spawner.
TEST_F(RecordingSpawnerTest, TheDesktopOpenerTakesAnAbsolutePathAsOneArgument) {
    const std::string path = "/home/u/temp/shot $(id).jpg";
    EXPECT_EQ(OpenPathOnDesktop(path.c_str()), TRUE);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0], (std::vector<std::string>{"xdg-open", path}));
    for (const char* refused : {"relative/shot.jpg", "", "/a\nb", "-h"}) EXPECT_EQ(OpenPathOnDesktop(refused), FALSE) << refused;
    EXPECT_EQ(OpenPathOnDesktop(nullptr), FALSE);
    EXPECT_EQ(m_calls.size(), 1u);
}

// The real spawner, with a stand-in `xdg-open` first in PATH.
class RealSpawnerTest : public ::testing::Test {
protected:
    // PATH becomes the m_bin folder alone, so an opener installed on the machine cannot be found.
    // The old value is copied first, since setenv may invalidate the pointer from getenv, and
    // m_hadPath tells an unset PATH from an empty one.
    void SetUp() override {
        const char* path = getenv("PATH");
        m_hadPath = path != nullptr;
        if (path) m_oldPath = path;
        setenv("PATH", m_bin.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_hadPath)
            setenv("PATH", m_oldPath.c_str(), 1);
        else
            unsetenv("PATH");
    }

    void InstallOpener(const std::string& script) {
        std::string file = m_bin.File("xdg-open");
        WriteText(file, script);
        ASSERT_EQ(chmod(file.c_str(), 0755), 0);
    }

    // Waits (boundedly) for the opener to finish writing `file`, whose last line is "end".
    static std::string WaitForRecord(const std::string& file) {
        // At most 1000 tries 10 ms apart, about ten seconds. The "end" line is needed because the
        // file may be seen half written; after the last try whatever is there is returned, and the
        // caller's comparison fails.
        for (int i = 0; i < 1000; ++i) {
            std::string text = ReadText(file);
            if (text.size() >= 4 && text.compare(text.size() - 4, 4, "end\n") == 0) return text;
            usleep(10 * 1000);
        }
        return ReadText(file);
    }

    TempFolder m_bin;
    TempFolder m_out;
    std::string m_oldPath;
    bool m_hadPath = false;
};

TEST_F(RealSpawnerTest, StartsOpenerWithOneArgumentAndKeepsItsOutputAway) {
    std::string record = m_out.File("args");
    // The two echo lines come before the record is written, so once "end" is there, anything they
    // could leak has already been printed. The record holds the argument count, the arguments and
    // "end", one per line; an address split at its blank would give a count above 1.
    InstallOpener(
        "#!/bin/sh\n"
        "echo \"opener says $1\"\n"
        "echo \"opener complains $1\" >&2\n"
        "printf '%s\\n' \"$#\" \"$@\" end > '" +
        record + "'\n");

    // Our stdout and stderr go to files while the opener runs, to see what reaches them.
    std::string captured = m_out.File("captured");
    // Flushed first, or text already buffered would land in the capture file.
    fflush(stdout);
    fflush(stderr);
    int savedOut = dup(1), savedErr = dup(2);
    int capture = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The last assertion before the redirection. Until descriptors 1 and 2 are restored none may
    // return early, or the rest of the run would print into the file; this is why the result is
    // kept in opened and checked later.
    ASSERT_GE(capture, 0);
    dup2(capture, 1);
    dup2(capture, 2);

    const std::string url = "http://host/a b?uid=1&sign=SECRETSIGN;echo pwned";
    BOOL opened = OpenUrlInBrowser(url.c_str());
    std::string text = opened ? WaitForRecord(record) : std::string();

    fflush(stdout);
    fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    close(capture);

    ASSERT_EQ(opened, TRUE);
    EXPECT_EQ(text, "1\n" + url + "\nend\n");
    EXPECT_EQ(ReadText(captured).find("SECRETSIGN"), std::string::npos);
}

TEST_F(RealSpawnerTest, MissingOpenerFails) {
    // No opener was installed, so the only folder in PATH is empty, and the failed start has to
    // reach the caller.
    EXPECT_EQ(OpenUrlInBrowser("http://host/"), FALSE);
}

}  // namespace
