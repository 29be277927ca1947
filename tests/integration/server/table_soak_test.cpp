// 200 hands of the probe against one server in this process: the descriptors and the resident memory
// of the last 50 hands stay where they were over the first 50.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "table_server_fixture.h"

namespace {

int OpenDescriptors() {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++n;
        closedir(dir);
    }
    return n;
}

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(TableSoak, TwoHundredHandsKeepDescriptorsAndMemoryFlat) {
    TableServer server(TestTable(31));
    CTableProbe probe{PROBE_OPTIONS()};
    ASSERT_TRUE(Seat(probe, server));
    std::vector<int> fds;
    std::vector<long> rss;
    for (int hand = 0; hand < 200; ++hand) {
        PROBE_HAND played;
        std::string error;
        ASSERT_TRUE(probe.PlayHand(&played, &error)) << "hand " << hand + 1 << ": " << error;
        ASSERT_EQ(played.refused, 0) << "hand " << hand + 1;
        fds.push_back(OpenDescriptors());
        rss.push_back(ResidentKiB());
    }
    int firstFds = *std::max_element(fds.begin(), fds.begin() + 50);
    int lastFds = *std::max_element(fds.end() - 50, fds.end());
    EXPECT_LE(lastFds, firstFds);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer keeps freed memory aside on purpose; the leak checker at exit stands in for this.
    (void)rss;
#else
    long firstRss = *std::max_element(rss.begin(), rss.begin() + 50);
    long lastRss = *std::max_element(rss.end() - 50, rss.end());
    // A leak of a few kilobytes a hand would pass this over 150 hands; a per-hand record would not.
    EXPECT_LE(lastRss, firstRss + 16 * 1024) << "KiB";
#endif
}

}  // namespace
