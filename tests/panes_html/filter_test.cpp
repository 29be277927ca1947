// The navigation filter: the host rule of IsUrlAllowed, the allowed-domain list as LoadDomainList reads
// it (file and key setting), the scheme gate and the query joiner.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/advert_domains.h"
#include "app/url_query.h"
#include "net/packet_codec.h"
#include "panes/fix_html_view.h"
#include "tests/net/net_test_util.h"

namespace {

// The settings file and the log live in a temp folder that is the program's folder.
class FilterTest : public LogFolderTest {
protected:
    std::string List() const { return m_folder.File("domain.dat"); }
    std::string Ini() const { return m_folder.File("mavo.ini"); }
    void WriteList(const std::vector<std::string>& hosts) {
        remove(List().c_str());
        ASSERT_TRUE(WriteDomainFile(List().c_str(), hosts, kDefaultDomainKey));
    }
    void WriteIni(const std::string& text) { std::ofstream(Ini(), std::ios::binary) << text; }
    void AppendBytes(const std::vector<BYTE>& bytes) {
        std::ofstream out(List(), std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::string> Load() {
        CFixHtmlView view;  // no window: the filter needs none
        view.SetDomainFile(List().c_str());
        std::vector<std::string> list{"stale"};
        int n = view.LoadDomainList(list);
        EXPECT_EQ(n, static_cast<int>(list.size()));
        return list;
    }
};

TEST_F(FilterTest, IsUrlAllowedTable) {
    const struct {
        std::vector<std::string> list;
        const char* url;
        bool allowed;
    } cases[] = {
        // Three labels: the whole host, or the host without its first label; never the top label alone.
        {{"www.kavori.test"}, "http://www.kavori.test/advert/zq.htm", true},
        {{"kavori.test"}, "http://www.kavori.test/advert/zq.htm", true},
        {{"test"}, "http://www.kavori.test/advert/zq.htm", false},
        {{"other.test"}, "http://www.kavori.test/", false},
        // Four labels: through the last two, neither the whole host nor it without its first label listed.
        {{"kavori.test"}, "http://a.b.kavori.test/x", true},
        {{"b.kavori.test"}, "http://a.b.kavori.test/x", true},
        {{"a.b.kavori"}, "http://a.b.kavori.test/x", false},
        // Case: the list is lower case, the address need not be.
        {{"www.kavori.test"}, "HTTP://WWW.Kavori.TEST/Page", true},
        // https is taken as http.
        {{"kavori.test"}, "https://www.kavori.test/", true},
        {{"kavori.test"}, "HTTPS://kavori.test", true},
        // A host without a path.
        {{"kavori.test"}, "http://kavori.test", true},
        // about:blank is no exception: refused unless listed.
        {{"kavori.test"}, "about:blank", false},
        {{"about:blank"}, "about:blank", true},
        // An empty list refuses everything, an empty host too.
        {{}, "http://www.kavori.test/", false},
        {{"kavori.test"}, "http:///path", false},
        {{"kavori.test"}, "", false},
        // A port or a user part stays in the host and is never listed.
        {{"kavori.test"}, "http://www.kavori.test:8080/", false},
        {{"kavori.test"}, "http://user@www.kavori.test/", false},
        {{"kavori.test"}, "http://www.kavori.test@evil.example/", false},
        {{"kavori.test"}, "http://kavori.test:pw@evil.example/", false},
        {{"127.0.0.1:8080"}, "http://127.0.0.1:8080/a.html", true},
        {{"127.0.0.1:8080"}, "http://127.0.0.1:8081/a.html", false},
        {{"127.0.0.1:8080"}, "http://localhost:8080/a.html", false},
        // The host ends at the first '/', '?', '#' or '\', so no label after them counts.
        {{"kavori.test"}, "http://evil.example?.kavori.test/", false},
        {{"kavori.test"}, "http://evil.example#.kavori.test/", false},
        {{"kavori.test"}, "http://evil.example\\.kavori.test/", false},
        {{"kavori.test"}, "http://evil.example/.kavori.test/", false},
        {{"kavori.test"}, "http://www.kavori.test?x=evil.example", true},
        // Other schemes stay in the host part.
        {{"kavori.test"}, "ftp://www.kavori.test/", false},
        {{"kavori.test"}, "file:///etc/passwd", false},
        // A script address passes the host rule (the scheme gate refuses it).
        {{"kavori.test"}, "javascript:void(0)", true},
    };
    CFixHtmlView view;
    view.SetDomainFile(List().c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        WriteList(c.list);
        EXPECT_EQ(view.IsUrlAllowed(c.url) != FALSE, c.allowed);
    }
}

TEST_F(FilterTest, OnlyHttpHttpsAndTheFirstBlankAreLoadable) {
    const struct {
        const char* url;
        bool firstBlank;
        bool loadable;
    } cases[] = {
        {"http://a.test/", false, true},     {"HTTPS://a.test/", false, true},
        {"about:blank", true, true},         {"about:blank", false, false},
        {"file:///etc/passwd", true, false}, {"data:text/html,<b>x</b>", true, false},
        {"ftp://a.test/", true, false},      {"javascript:alert(1)", true, false},
        {"kvoold://a.test/", true, false},   {"http:", true, false},
        {"", true, false},                   {"httpx://a.test/", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(CFixHtmlView::IsLoadableScheme(c.url, c.firstBlank) != FALSE, c.loadable);
    }
}

TEST_F(FilterTest, LoadDomainListFoldsCaseAndReadsWholeRecordsOnly) {
    WriteList({"WWW.Kavori.TEST", "127.0.0.1:8080", "cdn.example"});
    EXPECT_EQ(Load(), (std::vector<std::string>{"www.kavori.test", "127.0.0.1:8080", "cdn.example"}));
    // A short tail is no record.
    AppendBytes(std::vector<BYTE>(63, 0x41));
    EXPECT_EQ(Load().size(), 3u);
}

TEST_F(FilterTest, ARecordWithoutAZeroByteEndsAtItsLastByte) {
    BYTE plain[kDomainRecordBytes];
    memset(plain, 'a', sizeof plain);
    BYTE cipher[kDomainRecordBytes];
    CCipherCodec codec;
    int n = 0;
    ASSERT_TRUE(codec.Transform(kDefaultDomainKey, 128, plain, sizeof plain, cipher, &n, CODEC_AES | CODEC_ENCODE));
    WriteList({"kavori.test"});
    AppendBytes(std::vector<BYTE>(cipher, cipher + sizeof cipher));
    EXPECT_EQ(Load(), (std::vector<std::string>{"kavori.test", std::string(64, 'a')}));
}

TEST_F(FilterTest, AMissingFileGivesAnEmptyListThatRefusesEverything) {
    EXPECT_TRUE(Load().empty());
    CFixHtmlView view;
    view.SetDomainFile(List().c_str());
    EXPECT_FALSE(view.IsUrlAllowed("http://www.kavori.test/"));
    // No file set at all.
    CFixHtmlView none;
    std::vector<std::string> list;
    EXPECT_EQ(none.LoadDomainList(list), 0);
}

TEST_F(FilterTest, TheDomainKeySettingPicksTheKeyAndAMalformedOneGivesAnEmptyList) {
    const char kKey[] = "00112233445566778899aabbccddeeff";
    BYTE key[kDomainKeyBytes];
    ASSERT_TRUE(ParseDomainKey(kKey, key));
    remove(List().c_str());
    ASSERT_TRUE(WriteDomainFile(List().c_str(), {"kavori.test"}, key));
    // Under the default key the records decipher to noise, which matches nothing.
    std::vector<std::string> noise = Load();
    EXPECT_TRUE(noise.empty() || noise.front() != "kavori.test");
    WriteIni(std::string("[ADVERT]\nDomainKey=") + "00112233445566778899AABBCCDDEEFF" + "\n");
    EXPECT_EQ(Load(), std::vector<std::string>{"kavori.test"});
    for (const char* bad : {"00112233445566778899aabbccddeef", "00112233445566778899aabbccddeeff00",
                            "zz112233445566778899aabbccddeeff"}) {
        SCOPED_TRACE(bad);
        WriteIni(std::string("[ADVERT]\nDomainKey=") + bad + "\n");
        EXPECT_TRUE(Load().empty());
    }
    std::string log = AllLogText();
    EXPECT_NE(log.find("domain key setting [ADVERT] DomainKey is not 32 hexadecimal digits"), std::string::npos);
    for (const char* secret : {"00112233445566778899", "zz1122", "eeff00"}) EXPECT_EQ(log.find(secret), std::string::npos);
}

TEST_F(FilterTest, TheCodecRoundTripsAndCutsLongHosts) {
    std::string longHost(80, 'h');
    std::vector<BYTE> bytes = EncodeDomainRecords({"a.test", "", longHost}, kDefaultDomainKey);
    ASSERT_EQ(bytes.size(), 2u * kDomainRecordBytes);  // the empty host is left out
    EXPECT_EQ(DecodeDomainRecords(bytes.data(), bytes.size(), kDefaultDomainKey),
              (std::vector<std::string>{"a.test", std::string(63, 'h')}));
    EXPECT_TRUE(DecodeDomainRecords(bytes.data(), kDomainRecordBytes - 1, kDefaultDomainKey).empty());
}

TEST(AppendUrlQuery, JoinsWithQuestionMarkOrAmpersand) {
    EXPECT_EQ(AppendUrlQuery("http://a/b", "uid=1"), "http://a/b?uid=1");
    EXPECT_EQ(AppendUrlQuery("http://a/b?x=1", "uid=1"), "http://a/b?x=1&uid=1");
    EXPECT_EQ(AppendUrlQuery("http://a/b", ""), "http://a/b");
    EXPECT_EQ(AppendUrlQuery("", "q"), "?q");
}

}  // namespace
