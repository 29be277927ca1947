// Helpers shared by the network library's tests.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "net/log.h"
#include "net/util.h"
#include "platform/base/path.h"
#include "tests/platform/base/temp_folder.h"

inline std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string ToHex(const uint8_t* bytes, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0xF]);
    }
    return text;
}

// Deterministic test data.
inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(generator());
    return bytes;
}

inline std::vector<uint8_t> Contents(const CByteBuffer& buffer) {
    const BYTE* p = buffer.GetAt(0);
    return p ? std::vector<uint8_t>(p, p + buffer.GetLength()) : std::vector<uint8_t>();
}

inline void Fill(CByteBuffer& buffer, const std::vector<uint8_t>& bytes) {
    buffer.Reset();
    if (!bytes.empty()) buffer.Append(bytes.data(), static_cast<int>(bytes.size()));
}

// The executable's folder moved to a fresh temp folder, so log files land there; the log is set to write
// files with CR LF under the name "Test".
class LogFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetModuleFolderOverride(m_folder.Path().c_str());
        InitLog("Test", LOG_TO_FILE | LOG_CRLF);
    }
    void TearDown() override { SetModuleFolderOverride(nullptr); }

    // Everything the log files of the folder hold, in name order.
    std::string AllLogText() const {
        std::vector<std::string> names;
        if (DIR* dir = opendir(m_folder.Path().c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0) names.push_back(name);
            }
            closedir(dir);
        }
        std::sort(names.begin(), names.end());
        std::string text;
        for (const auto& name : names) text += ReadText(m_folder.File(name));
        return text;
    }

    TempFolder m_folder;
};
