/*
 * Checks how module handles, resource lookups and table registration work together. A module name
 * gives a handle, the handle with a name and a type gives a resource, and the resource gives its
 * size and bytes. The embedded data is compared with the files under RES_TEST_DATA, while the last
 * test registers its own tables under a new module name.
 */
#include "platform/res/resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Bytes(HMODULE module, HRSRC resource) {
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    // The length comes from SizeofResource, so zero bytes inside the data don't cut the string
    // short.
    return data ? std::string(data, SizeofResource(module, resource)) : std::string();
}

TEST(Resources, FilesEmbeddedAtBuildTimeAreFoundByModuleTypeAndName) {
    HMODULE module = GetModuleHandle("res_test");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandle("RES_TEST"), module);
    EXPECT_GT(reinterpret_cast<uintptr_t>(module), 0xFFFFu);

    HRSRC greeting = FindResource(module, MAKEINTRESOURCE(7), "greeting");
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(Bytes(module, greeting), ReadFile(RES_TEST_DATA "/hello.txt"));

    std::string binary = ReadFile(RES_TEST_DATA "/bytes.bin");
    // A file that can't be opened reads as an empty string, so the size is pinned before any
    // comparison with it.
    ASSERT_EQ(binary.size(), 768u);
    for (LPCSTR name : {"Logo", "LOGO", "logo"}) {
        HRSRC logo = FindResource(module, name, "testtype");
        ASSERT_NE(logo, nullptr) << name;
        EXPECT_EQ(Bytes(module, logo), binary) << name;
    }
    // An integer type, as the standard resource types are.
    HRSRC bitmap = FindResource(module, MAKEINTRESOURCE(300), MAKEINTRESOURCE(2));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Bytes(module, bitmap), binary);
    // "#8" names the integer 8.
    HRSRC empty = FindResource(module, "#8", "GREETING");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SizeofResource(module, empty), 0u);
    // An empty resource still has a non-null data pointer, which keeps it apart from a failed
    // load.
    EXPECT_NE(LockResource(LoadResource(module, empty)), nullptr);
}

TEST(Resources, LookupsThatMatchNothingFindNothing) {
    HMODULE module = GetModuleHandle("res_test");
    EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(9), "greeting"), nullptr);
    EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(7), "sound"), nullptr);
    EXPECT_EQ(FindResource(module, "7", "greeting"), nullptr);  // a text name is not the integer
    EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(300), "2"), nullptr);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(7), "greeting"), nullptr);  // not the program's
    EXPECT_EQ(GetModuleHandle("no such module"), nullptr);
    EXPECT_EQ(SizeofResource(module, nullptr), 0u);
    EXPECT_EQ(LoadResource(module, nullptr), nullptr);
}

TEST(Resources, TablesRegisteredEarlierWin) {
    // Static storage keeps the registered tables alive after the test returns.
    static const BYTE first[] = {1};
    static const BYTE second[] = {2, 2};
    static const RESOURCE_ENTRY a[] = {{"data", 0, nullptr, 1, first, 1}};
    // The sizes tell which table answered: integer name 1 is in both and must give 1 byte from the
    // first, while "Two" is only in the second.
    static const RESOURCE_ENTRY b[] = {{"data", 0, nullptr, 1, second, 2}, {"data", 0, "Two", 0, second, 2}};
    RegisterModuleResources("layers", a, 1);
    RegisterModuleResources("Layers", b, 2);
    HMODULE module = GetModuleHandle("layers");
    EXPECT_EQ(SizeofResource(module, FindResource(module, MAKEINTRESOURCE(1), "DATA")), 1u);
    EXPECT_EQ(SizeofResource(module, FindResource(module, "two", "data")), 2u);
    EXPECT_NE(GetModuleHandle(nullptr), module);
}

}  // namespace
