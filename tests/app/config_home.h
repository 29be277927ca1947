// Points $XDG_CONFIG_HOME (and so the system folder with qnvt.ini) at a fresh temp folder for one test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/platform/base/temp_folder.h"

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        Set(value);
    }
    ~ScopedEnv() { Set(m_old ? m_old->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const char* value) {
        if (value)
            setenv(m_name.c_str(), value, 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

class ConfigHomeTest : public ::testing::Test {
protected:
    std::string IniPath() const { return m_config.File("qnvt.ini"); }
    void WriteIni(const std::string& text) { WriteText(IniPath(), text); }

    TempFolder m_config;
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_config.Path().c_str()};
};
