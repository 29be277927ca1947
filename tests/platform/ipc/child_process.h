// The ipc tests' child processes, and a private registry for them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/child_process.h"

// A private registry for the test process and its children, removed at the end.
class PrivateRuntimeDir : public ::testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/mavo-ipc-test-XXXXXX";
        char* dir = mkdtemp(pattern);
        ASSERT_NE(dir, nullptr);
        m_dir = dir;
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override {
        if (m_dir.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

private:
    std::string m_dir;
};
