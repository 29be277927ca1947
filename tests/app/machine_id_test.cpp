/*
 * Checks how a machine id is derived: from the addresses of physical wired adapters when there are
 * some, otherwise from the UniqueID value in the ini, which is generated and saved if blank or
 * missing. One fixture swaps the global adapter lister for a lambda over its own members, so a
 * test sets those members first and then calls the code. The other builds an interface tree on
 * disk, reads it with ReadNetAdapters and feeds the result through the same lister hook. The hook
 * outlives a single test, so whoever replaces it puts the previous lister back.
 */
#include "app/machine_id.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config_home.h"
#include "platform/base/profile.h"

namespace {

NetAdapter Adapter(const char* name, int index, int type, bool device, std::vector<BYTE> address,
                   bool wireless = false) {
    NetAdapter adapter;
    adapter.name = name;
    adapter.index = index;
    adapter.hardwareType = type;
    adapter.hasDevice = device;
    adapter.wireless = wireless;
    adapter.address = std::move(address);
    return adapter;
}

// Has a device and is not wireless, which is what the tests expect of a counted adapter; docker0
// below fails on the first, wlp2s0 on the second.
NetAdapter Ethernet(const char* name, int index, std::vector<BYTE> address) {
    return Adapter(name, index, 1, true, std::move(address));
}

// Two lower-case digits per byte, high half first, so 0x0a gives "0a" and leading zeros survive.
// An empty address gives an empty string.
std::string Hex(const std::vector<BYTE>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (BYTE b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0xF]);
    }
    return text;
}

// The adapter list comes from the test; qnvt.ini lives in a temp system folder.
class MachineIdTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        // The lambda reads the members when it is called, so a test may change them at any point
        // after SetUp. It holds this, so it must not stay installed once the fixture is gone.
        m_previous = SetNetAdapterLister([this](std::vector<NetAdapter>& adapters) {
            if (!m_listReadable) return false;
            adapters = m_adapters;
            return true;
        });
    }
    void TearDown() override { SetNetAdapterLister(m_previous); }

    std::string MachineId() {
        char id[kMachineIdSize];
        // With a non-zero fill, a terminator found afterwards must have been written by
        // GetMachineId.
        std::memset(id, 'x', sizeof(id));
        GetMachineId(id);
        EXPECT_NE(std::memchr(id, '\0', sizeof(id)), nullptr);
        return id;
    }

    std::string IniUniqueId() {
        char value[64] = "";
        // The default text tells an absent key from one that is present but empty.
        GetPrivateProfileString("SYSTEM", "UniqueID", "(missing)", value, sizeof(value), IniPath().c_str());
        return value;
    }

    std::vector<NetAdapter> m_adapters;
    bool m_listReadable = true;
    NetAdapterLister m_previous;
};

const std::vector<BYTE> kMacA = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
const std::vector<BYTE> kMacB = {0xf0, 0xde, 0xf1, 0x12, 0x34, 0x56};
const std::vector<BYTE> kMacC = {0xa4, 0xbb, 0x6d, 0x01, 0x02, 0x03};

TEST_F(MachineIdTest, EthernetMacsSkipVirtualAndWirelessInIndexOrder) {
    // The list is out of order on purpose: the result must run eno1 (2), enp3s0 (5), enx00e04c
    // (12). noaddr0 is wired too, but without an address it is not counted, which leaves 3.
    m_adapters = {
        Adapter("lo", 1, 772, false, {0, 0, 0, 0, 0, 0}),
        Ethernet("enp3s0", 5, kMacB),
        Adapter("docker0", 3, 1, false, {0x02, 0x42, 0xac, 0x11, 0x00, 0x01}),
        Adapter("veth1a2b", 9, 1, false, {0x3a, 0x01, 0x02, 0x03, 0x04, 0x05}),
        Adapter("br-lan", 4, 1, false, {0x3a, 0x11, 0x12, 0x13, 0x14, 0x15}),
        Adapter("tun0", 6, 65534, false, {}),
        Adapter("wlp2s0", 2, 1, true, {0x7c, 0x01, 0x02, 0x03, 0x04, 0x05}, true),
        Ethernet("eno1", 2, kMacA),
        Ethernet("enx00e04c", 12, kMacC),
        Ethernet("noaddr0", 7, {}),
    };
    BYTE buffer[kEthernetMacBufferSize] = {};
    EXPECT_EQ(GetEthernetMacs(buffer), 3);
    std::vector<BYTE> expected = kMacA;
    expected.insert(expected.end(), kMacB.begin(), kMacB.end());
    expected.insert(expected.end(), kMacC.begin(), kMacC.end());
    // Three addresses take 18 bytes; the rest must still hold the zeros the buffer started with.
    expected.resize(kEthernetMacBufferSize, 0);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + sizeof(buffer)), expected);
}

TEST_F(MachineIdTest, EthernetMacsAppendWhileTheyFit) {
    // 21 six-byte addresses fill 126 bytes; an 8-byte one then no longer fits, nor does anything after
    // it, but every adapter is counted.
    for (int i = 0; i < 21; ++i)
        m_adapters.push_back(Ethernet("eth", i + 1, std::vector<BYTE>(6, BYTE(i + 1))));
    m_adapters.push_back(Ethernet("wide", 30, std::vector<BYTE>(8, 0xEE)));
    // This single byte would fit in the space left at 126, yet it must not be written: the first
    // address that does not fit ends the copying, though not the counting, hence 21 + 2 = 23.
    m_adapters.push_back(Ethernet("small", 31, {0xAB}));
    BYTE buffer[kEthernetMacBufferSize];
    // 0x55 is 85, a value found in none of the addresses, so untouched bytes can be recognised.
    std::memset(buffer, 0x55, sizeof(buffer));
    EXPECT_EQ(GetEthernetMacs(buffer), 23);
    for (int i = 0; i < 126; ++i) EXPECT_EQ(buffer[i], i / 6 + 1) << i;
    EXPECT_EQ(buffer[126], 0x55);
    EXPECT_EQ(buffer[127], 0x55);
}

TEST_F(MachineIdTest, EthernetMacsUnreadableList) {
    m_listReadable = false;
    BYTE buffer[kEthernetMacBufferSize] = {};
    // A failed read gives -1, while a readable list without adapters gives 0.
    EXPECT_EQ(GetEthernetMacs(buffer), -1);
    m_listReadable = true;
    EXPECT_EQ(GetEthernetMacs(buffer), 0);
}

// The id is 31 characters: the addresses as hex in index order, filled up with '0' or cut. One
// address gives 12 digits and 19 zeros, two give 24 and 7, and three give 36 digits, of which the
// last 5 are dropped, so the third ends in the middle of its byte 0x01.
TEST_F(MachineIdTest, IdFromAdapters) {
    const struct {
        std::vector<NetAdapter> adapters;
        std::string expected;
    } cases[] = {
        {{Ethernet("eth0", 2, kMacA)}, "001a2b3c4d5e" + std::string(19, '0')},
        {{Ethernet("eth1", 3, kMacB), Ethernet("eth0", 2, kMacA), Adapter("br0", 1, 1, false, kMacC)},
         "001a2b3c4d5e"
         "f0def1123456"
         "0000000"},
        {{Ethernet("a", 1, kMacA), Ethernet("b", 2, kMacB), Ethernet("c", 3, kMacC)},
         "001a2b3c4d5e"
         "f0def1123456"
         "a4bb6d0"},
    };
    WriteIni("[SYSTEM]\nUniqueID=fromtheini\n");
    for (const auto& c : cases) {
        m_adapters = c.adapters;
        EXPECT_EQ(MachineId(), c.expected);
    }
    // The adapters decide; the ini is neither used nor changed.
    EXPECT_EQ(ReadText(IniPath()), "[SYSTEM]\nUniqueID=fromtheini\n");
}

TEST_F(MachineIdTest, AdaptersDoNotWriteTheIni) {
    m_adapters = {Ethernet("eth0", 2, kMacA)};
    EXPECT_EQ(MachineId().size(), 31u);
    EXPECT_FALSE(FileExists(IniPath()));
}

// The ini value is trimmed and cut to 31 characters, so the 35-character one loses its last four.
TEST_F(MachineIdTest, IdFromTheIniWithoutAdapters) {
    const struct {
        const char* uniqueId;
        std::string expected;
    } cases[] = {
        {"0123456789abcdef", "0123456789abcdef"},
        {"  padded id  ", "padded id"},
        {"0123456789abcdef0123456789abcdefXYZ", "0123456789abcdef0123456789abcde"},  // 31 at most
    };
    for (bool listReadable : {true, false}) {
        m_listReadable = listReadable;
        // Neither adapter has a device, but both carry real addresses, so an id wrongly built from
        // them would differ from the ini value.
        m_adapters = {Adapter("veth0", 4, 1, false, kMacA), Adapter("lo", 1, 772, false, kMacB)};
        for (const auto& c : cases) {
            std::string text = std::string("[SYSTEM]\nUniqueID=") + c.uniqueId + "\n";
            WriteIni(text);
            // &c - cases is the index of the case, so the six rewrites get the times 1000 to 1002
            // and 2000 to 2002. A reader that goes by modification time then sees each one as a
            // new file.
            SetModificationTime(IniPath(), &c - cases + (listReadable ? 1000 : 2000));
            EXPECT_EQ(MachineId(), c.expected) << c.uniqueId;
            // Trimming and cutting affect the returned id, not the stored text.
            EXPECT_EQ(ReadText(IniPath()), text);
        }
    }
}

TEST_F(MachineIdTest, GeneratedIdIsKeptForTheNextStart) {
    m_adapters = {Adapter("docker0", 3, 1, false, kMacA)};
    std::string first = MachineId();
    // A generated id has 30 characters, one fewer than an id made from adapters.
    ASSERT_EQ(first.size(), 30u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_EQ(IniUniqueId(), first);
    EXPECT_EQ(MachineId(), first);
}

TEST_F(MachineIdTest, BlankUniqueIdIsReplaced) {
    m_listReadable = false;
    // Three spaces trim to nothing and count as no id. ExePath is there to show that saving the
    // new id keeps the other keys.
    WriteIni("[SYSTEM]\r\nExePath=/opt/lobby/lobby.exe\r\nUniqueID=   \r\n");
    std::string id = MachineId();
    ASSERT_EQ(id.size(), 30u);
    EXPECT_EQ(IniUniqueId(), id);
    char exe[64] = "";
    GetPrivateProfileString("SYSTEM", "ExePath", "", exe, sizeof(exe), IniPath().c_str());
    EXPECT_STREQ(exe, "/opt/lobby/lobby.exe");
}

TEST_F(MachineIdTest, GeneratedIdsDiffer) {
    std::string first = MachineId();
    // Without the removal the second call would return the saved id. remove() is true just when a
    // file was there, so this also proves the first call saved one.
    ASSERT_TRUE(std::filesystem::remove(IniPath()));
    std::string second = MachineId();
    EXPECT_EQ(second.size(), 30u);
    EXPECT_NE(first, second);
}

TEST_F(MachineIdTest, MissingSystemFolderIsCreated) {
    // Several levels are missing here, so the parents have to be created as well.
    std::string folder = m_config.File("fresh/account/.config");
    ScopedEnv configHome("XDG_CONFIG_HOME", folder.c_str());
    std::string id = MachineId();
    ASSERT_EQ(id.size(), 30u);
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Getting the same id again shows it was saved in the new folder.
    EXPECT_EQ(MachineId(), id);
}

// A tree laid out like /sys/class/net.
class SysClassNetTest : public ::testing::Test {
protected:
    // A null type, index or address leaves that file out. The device link points into a separate
    // root, because a target inside m_root would itself look like an interface.
    void AddInterface(const std::string& name, const char* type, const char* index, const char* address,
                      bool device, bool wireless = false) {
        std::string base = m_root.File(name);
        std::filesystem::create_directories(base);
        if (type) WriteText(base + "/type", type);
        if (index) WriteText(base + "/ifindex", index);
        if (address) WriteText(base + "/address", address);
        if (device) {
            std::filesystem::create_directories(m_devices.File(name));
            std::filesystem::create_directory_symlink(m_devices.File(name), base + "/device");
        }
        if (wireless) std::filesystem::create_directories(base + "/wireless");
    }

    TempFolder m_root;
    TempFolder m_devices;
};

TEST_F(SysClassNetTest, ReadsTheInterfaces) {
    AddInterface("lo", "772\n", "1\n", "00:00:00:00:00:00\n", false);
    AddInterface("enp3s0", "1\n", "3\n", "F0:DE:F1:12:34:56\n", true);
    AddInterface("eno1", "1\n", "2\n", "00:1a:2b:3c:4d:5e\n", true);
    AddInterface("docker0", "1\n", "4\n", "02:42:ac:11:00:01\n", false);
    AddInterface("wlan0", "1\n", "5\n", "7c:01:02:03:04:05\n", true, true);
    // A bad digit here and too few bytes in the next one must both give an empty address, not a
    // partial one, and the interfaces are still listed.
    AddInterface("broken", "1\n", "6\n", "zz:01:02:03:04:05\n", true);
    AddInterface("short", "1\n", "7\n", "01:02:\n", true);

    std::vector<NetAdapter> adapters;
    ASSERT_TRUE(ReadNetAdapters(m_root.Path(), adapters));
    ASSERT_EQ(adapters.size(), 7u);
    // Directory order is not defined, so sorting by the unique index lines the adapters up with
    // the rows of expected.
    std::sort(adapters.begin(), adapters.end(),
              [](const NetAdapter& a, const NetAdapter& b) { return a.index < b.index; });
    const struct {
        const char* name;
        int index, type;
        bool device, wireless;
        std::vector<BYTE> address;
    } expected[] = {
        {"lo", 1, 772, false, false, {0, 0, 0, 0, 0, 0}},
        {"eno1", 2, 1, true, false, kMacA},
        {"enp3s0", 3, 1, true, false, kMacB},
        {"docker0", 4, 1, false, false, {0x02, 0x42, 0xac, 0x11, 0x00, 0x01}},
        {"wlan0", 5, 1, true, true, {0x7c, 0x01, 0x02, 0x03, 0x04, 0x05}},
        {"broken", 6, 1, true, false, {}},
        {"short", 7, 1, true, false, {}},
    };
    for (size_t i = 0; i < adapters.size(); ++i) {
        const NetAdapter& a = adapters[i];
        const auto& e = expected[i];
        EXPECT_EQ(a.name, e.name);
        EXPECT_EQ(a.index, e.index) << e.name;
        EXPECT_EQ(a.hardwareType, e.type) << e.name;
        EXPECT_EQ(a.hasDevice, e.device) << e.name;
        EXPECT_EQ(a.wireless, e.wireless) << e.name;
        EXPECT_EQ(Hex(a.address), Hex(e.address)) << e.name;
        // Rows 5 and 6 are wired and have a device, but their addresses are empty, so they do not
        // qualify.
        EXPECT_EQ(IsPhysicalEthernet(a), i == 1 || i == 2) << e.name;
    }

    // The checks up to the restore are EXPECTs, which do not return early, so the previous lister
    // is put back even when one fails.
    NetAdapterLister previous = SetNetAdapterLister(
        [this](std::vector<NetAdapter>& list) { return ReadNetAdapters(m_root.Path(), list); });
    BYTE buffer[kEthernetMacBufferSize] = {};
    EXPECT_EQ(GetEthernetMacs(buffer), 2);
    EXPECT_EQ(Hex(std::vector<BYTE>(buffer, buffer + 12)), Hex(kMacA) + Hex(kMacB));
    SetNetAdapterLister(previous);
}

TEST_F(SysClassNetTest, MissingFolderCannotBeRead) {
    std::vector<NetAdapter> adapters;
    // A missing folder is reported as a failure, not as an empty list.
    EXPECT_FALSE(ReadNetAdapters(m_root.File("absent"), adapters));
}

}  // namespace
