// Every resource the program plays or shows exists, is well formed, and is what the generator makes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/base/profile.h"
#include "platform/gdi/image.h"
#include "platform/res/resource.h"
#include "platform/sound/audio_sink.h"
#include "platform/sound/sound.h"
#include "tests/platform/gdi/canvas.h"

namespace {

// Two inclusive runs, 2000 to 2018 and 29000 to 29015, give 19 + 16 = 35 ids. The tests below take
// both the ids they look up and the totals they expect from here, so an id missing from these runs
// goes unchecked without any failure.
std::vector<int> SoundIds() {
    std::vector<int> ids;
    for (int id = 2000; id <= 2018; ++id) ids.push_back(id);
    for (int id = 29000; id <= 29015; ++id) ids.push_back(id);
    return ids;
}

const int kStockIcons[] = {32513, 32514, 32515, 32516};  // hand, question, exclamation, asterisk

// The length comes from SizeofResource, not from a terminator, so zero bytes inside the data are
// kept and two results can be compared byte for byte. When LockResource gives null the result is
// an empty string.
std::string Bytes(HMODULE module, HRSRC resource) {
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    return data ? std::string(data, SizeofResource(module, resource)) : std::string();
}

TEST(Manifest, EverySoundIdIsAWaveOfItsOwn) {
    std::set<std::string> distinct;
    for (int id : SoundIds()) {
        HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id)), "sound");
        ASSERT_NE(resource, nullptr) << id;
        std::string bytes = Bytes(nullptr, resource);
        PcmClip clip;
        ASSERT_TRUE(ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &clip)) << id;
        EXPECT_GE(clip.DurationMs(), 15) << id;
        EXPECT_LE(clip.DurationMs(), 1000) << id;
        // The loop below joins bytes in pairs, which is right for 16-bit samples, so another width
        // has to end the test here.
        ASSERT_EQ(clip.bitsPerSample, 16) << id;
        int peak = 0;
        // Samples are stored low byte first, and the cast to int16_t brings the sign back: bytes
        // 00 E0 make 0xE000, which is -8192, and its magnitude of 8192 passes the limit. The
        // condition i + 1 < size leaves out an odd last byte and leaves the peak at 0 for an empty
        // clip.
        for (size_t i = 0; i + 1 < clip.samples.size(); i += 2)
            peak =
                std::max(peak, std::abs(static_cast<int16_t>(clip.samples[i] | (clip.samples[i + 1] << 8))));
        EXPECT_GT(peak, 8000) << id << " is silent";
        distinct.insert(bytes);
    }
    // The set holds whole files, headers included, so two ids sharing the same bytes would leave
    // 34 entries against 35 ids.
    EXPECT_EQ(distinct.size(), SoundIds().size());
}

// Takes the place of the audio output: a start is counted and reported as a success, and nothing
// is heard.
class CountingSink : public AudioSink {
public:
    bool Start(const PcmClip&) override {
        ++starts;
        return true;
    }
    void Stop() override {}
    // SND_NOSTOP makes a play request give way to a sound in progress. Saying that nothing plays
    // lets the loop below start one sound right after another.
    bool IsPlaying() override { return false; }
    int starts = 0;
};

TEST(Manifest, SoundResourcesPlayFromMemory) {
    // The test keeps its own shared pointer, so it can still read the count after handing the sink
    // over.
    auto sink = std::make_shared<CountingSink>();
    SetAudioSink(sink);
    for (int id : SoundIds()) {
        HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id)), "sound");
        // With SND_MEMORY the first argument is the address of a wave image, not a name, hence the
        // cast of the locked data to LPCSTR.
        LPCSTR wave = static_cast<LPCSTR>(LockResource(LoadResource(nullptr, resource)));
        EXPECT_TRUE(sndPlaySound(wave, SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_NOSTOP)) << id;
    }
    // The count is read straight after the loop, so although the flags say SND_ASYNC, the sink
    // must have been started by the time sndPlaySound returns.
    EXPECT_EQ(sink->starts, static_cast<int>(SoundIds().size()));
    // Puts a fresh silent sink in place, so sounds played later in this process do not reach the
    // one counted here.
    SetAudioSink(std::make_shared<CountingSink>());
}

TEST(Manifest, StockIconsAreOpaqueInsideAndClearAtTheCorners) {
    // These icons live in the module "system", while a null module means the program itself. The
    // handle therefore goes to both the lookup and the load.
    HMODULE system = GetModuleHandle("system");
    ASSERT_NE(system, nullptr);
    for (int id : kStockIcons) {
        HRSRC resource = FindResource(system, MAKEINTRESOURCE(static_cast<WORD>(id)), "PNG");
        ASSERT_NE(resource, nullptr) << id;
        CxImage icon;
        ASSERT_TRUE(icon.LoadResource(resource, CXIMAGE_FORMAT_PNG, system)) << id;
        EXPECT_EQ(icon.GetWidth(), 32u);
        EXPECT_EQ(icon.GetHeight(), 32u);
        // Drawing the same icon on two grounds shows its transparency: a clear pixel takes the
        // colour of the ground and differs between the two, an opaque one is the same on both.
        Canvas white(32, 32, RGB(255, 255, 255)), black(32, 32, RGB(0, 0, 0));
        icon.Draw(white.Dc());
        icon.Draw(black.Dc());
        EXPECT_EQ(white.At(0, 0), RGB(255, 255, 255)) << id;
        EXPECT_EQ(black.At(0, 0), RGB(0, 0, 0)) << id;
        EXPECT_EQ(white.At(16, 20), black.At(16, 20)) << id;
        // Of 1024 pixels at most 723 may be pure white. White parts of the icon itself count as
        // ground here, so the covered area may be larger than this number.
        EXPECT_GT(32 * 32 - white.Count(RGB(255, 255, 255)), 300) << id;
    }
}

TEST(Manifest, TheProgramIconIsOpaqueInsideAndClearAtTheCorners) {
    // The default portrait and the program's own icon.
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(151), "PNG");
    ASSERT_NE(resource, nullptr);
    CxImage icon;
    ASSERT_TRUE(icon.LoadResource(resource, CXIMAGE_FORMAT_PNG, nullptr));
    EXPECT_EQ(icon.GetWidth(), 32u);
    EXPECT_EQ(icon.GetHeight(), 32u);
    Canvas white(32, 32, RGB(255, 255, 255)), black(32, 32, RGB(0, 0, 0));
    icon.Draw(white.Dc());
    icon.Draw(black.Dc());
    EXPECT_EQ(white.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(black.At(31, 31), RGB(0, 0, 0));
    EXPECT_EQ(white.At(16, 16), black.At(16, 16));
    EXPECT_GT(32 * 32 - white.Count(RGB(255, 255, 255)), 300);
}

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string and
// no error, so the sound and emoticon checks below first assert that something was read.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Manifest, ThePlayerAndSkinMenusAreMenuTemplatesWithOnePopup) {
    // Type 4 is RT_MENU, the predefined resource type of menu templates.
    const LPCSTR kMenuType = MAKEINTRESOURCE(4);
    for (WORD id : {WORD{130}, WORD{131}}) {
        HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(id), kMenuType);
        ASSERT_NE(resource, nullptr) << id;
        std::string bytes = Bytes(nullptr, resource);
        // Keeps the reads at 0, 2 and 4 inside the data, and keeps size() - 2 from wrapping below
        // zero.
        ASSERT_GE(bytes.size(), 8u) << id;
        // Reads a 16-bit value, low byte first. The casts to unsigned char matter from 0x80 up:
        // bytes 90 00 give 0x90, where a signed char would spread its sign over the upper bits.
        auto word = [&](size_t at) {
            return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) |
                                         static_cast<unsigned char>(bytes[at + 1]) << 8);
        };
        EXPECT_EQ(word(0), 0u) << id << ": version";
        EXPECT_EQ(word(2), 0u) << id << ": no header extension";
        // 0x90 is MF_POPUP (0x10) together with MF_END (0x80).
        EXPECT_EQ(word(4), 0x90u) << id << ": the one popup, the last of the top level";
        EXPECT_EQ(word(bytes.size() - 2), 0u) << id << ": ends in a NUL";
    }
}

TEST(Manifest, TheFaceButtonIconIsAFaceOnAClearGround) {
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(152), "PNG");
    ASSERT_NE(resource, nullptr);
    CxImage icon;
    ASSERT_TRUE(icon.LoadResource(resource, CXIMAGE_FORMAT_PNG, nullptr));
    EXPECT_EQ(icon.GetWidth(), 20u);
    EXPECT_EQ(icon.GetHeight(), 20u);
    Canvas white(20, 20, RGB(255, 255, 255)), black(20, 20, RGB(0, 0, 0));
    icon.Draw(white.Dc());
    icon.Draw(black.Dc());
    EXPECT_EQ(white.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(black.At(19, 19), RGB(0, 0, 0));
    EXPECT_EQ(white.At(10, 4), black.At(10, 4));
}

// Emoticons 0..40: 24-bit BMP files of 20 x 20 on white, each its own picture, each named in face.ini.
TEST(Manifest, EmoticonsAreTwentyPixelBitmapsOnWhiteEachOfItsOwn) {
    std::set<std::string> distinct;
    for (int n = 0; n <= 40; ++n) {
        std::string path = RES_SHARE_FACES "/" + std::to_string(n) + ".bmp";
        std::string bytes = ReadFile(path);
        // A 14-byte file header and a 40-byte info header make 54, so the fixed offsets read below
        // are inside the file. The bit count is 14 bytes into the info header, at 28.
        ASSERT_GE(bytes.size(), 54u) << n;
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24) << n;  // bits per pixel
        EXPECT_TRUE(distinct.insert(bytes).second) << n << " repeats another emoticon";
        CxImage image;
        ASSERT_TRUE(image.Load(path.c_str(), CXIMAGE_FORMAT_BMP)) << n;
        ASSERT_EQ(image.GetWidth(), 20u);
        ASSERT_EQ(image.GetHeight(), 20u);
        // The ground is black, so white found in the corners must have been drawn by the picture.
        Canvas canvas(20, 20, RGB(0, 0, 0));
        image.Draw(canvas.Dc());
        EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255)) << n;
        EXPECT_EQ(canvas.At(19, 0), RGB(255, 255, 255)) << n;
        EXPECT_GT(20 * 20 - canvas.Count(RGB(255, 255, 255)), 150) << n;
        char remark[254] = {};
        GetPrivateProfileString("Remark", std::to_string(n).c_str(), "", remark, sizeof remark,
                                RES_SHARE_FACES "/face.ini");
        // At least two bytes, the length of one double-byte character.
        EXPECT_GT(strlen(remark), 1u) << n;
        // GBK: two-byte characters, no UTF-8.
        EXPECT_TRUE(static_cast<unsigned char>(remark[0]) >= 0x81) << n;
    }
    char remark[254] = {};
    GetPrivateProfileString("Remark", "1", "", remark, sizeof remark, RES_SHARE_FACES "/face.ini");
    // This compares bytes, so the literal has to be compiled into the same encoding that face.ini
    // is written in.
    EXPECT_STREQ(remark, "微笑");
}

TEST(Manifest, TheGeneratorMakesTheSameBytesOnEveryRun) {
    // mkdtemp replaces the six X's in place, so after the call the pattern holds the real folder
    // name.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/res_gen_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string folder = pattern;
    // The inner quotes keep paths with spaces whole. The later checks read what this run wrote, so
    // a failing exit code ends the test.
    ASSERT_EQ(std::system(("\"" RES_GEN "\" \"" + folder + "\"").c_str()), 0);
    HMODULE system = GetModuleHandle("system");
    for (int id : SoundIds()) {
        std::string made = ReadFile(folder + "/sound/" + std::to_string(id) + ".wav");
        ASSERT_FALSE(made.empty()) << id;
        // Compares new output with the resource built into the program, so a generator that varies
        // and a resource that is out of date both show up here.
        EXPECT_EQ(made,
                  Bytes(nullptr, FindResource(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id)), "sound")))
            << id;
    }
    for (int id : kStockIcons) {
        std::string made = ReadFile(folder + "/icon/" + std::to_string(id) + ".png");
        EXPECT_EQ(made, Bytes(system, FindResource(system, MAKEINTRESOURCE(static_cast<WORD>(id)), "PNG")))
            << id;
    }
    EXPECT_EQ(ReadFile(folder + "/program.txt"), ReadFile(RES_GENERATED "/program.txt"));
    EXPECT_EQ(ReadFile(folder + "/icon/152.png"), Bytes(nullptr, FindResource(nullptr, MAKEINTRESOURCE(152), "PNG")));
    for (int n = 0; n <= 40; ++n) {
        std::string name = "/" + std::to_string(n) + ".bmp";
        std::string made = ReadFile(folder + "/face" + name);
        ASSERT_FALSE(made.empty()) << n;
        EXPECT_EQ(made, ReadFile(RES_SHARE_FACES + name)) << n;
    }
    EXPECT_EQ(ReadFile(folder + "/face/face.ini"), ReadFile(RES_SHARE_FACES "/face.ini"));
    // Both skins, every file of them.
    for (const char* skin : {"skin1", "skin2"}) {
        int files = 0;
        // Walks the newly made tree and finds the counterpart of a file by its path relative to
        // the skin's folder, so subfolders are compared too.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "/skin/" + skin)) {
            if (!entry.is_regular_file()) continue;
            std::string name = std::filesystem::relative(entry.path(), folder + "/skin/" + skin).string();
            EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(RES_GENERATED "/skin/" + std::string(skin) + "/" + name))
                << skin << "/" << name;
            ++files;
        }
        // Without this count, a skin folder with no files in it would pass with nothing compared.
        EXPECT_GT(files, 10) << skin;
    }
    std::filesystem::remove_all(folder);
}

TEST(Manifest, EachSkinHasItsNamedSettingsAndA32PixelIcon) {
    struct Case {
        const char* skin;
        const char* name;
        const char* tableColor;
    };
    // The colour strings include their line end, so a longer value such as "0 64 01" does not
    // match.
    const Case cases[] = {{"skin1", "经典绿", "TableColor=0 64 0\r\n"}, {"skin2", "夜蓝", "TableColor=0 0 64\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        const std::string folder = std::string(RES_GENERATED "/skin/") + c.skin;
        std::string ini = ReadFile(folder + "/skin.ini");
        // Searched as one string, so Name has to be the line directly after the section header.
        EXPECT_NE(ini.find(std::string("[SKIN]\r\nName=") + c.name + "\r\n"), std::string::npos);
        EXPECT_NE(ini.find("[JPGResource]\r\n"), std::string::npos);
        EXPECT_NE(ini.find(c.tableColor), std::string::npos);
        EXPECT_NE(ini.find("SplitterVerBK=SplitterVerBK.png"), std::string::npos);
        std::string icon = ReadFile(folder + "/skin.ico");
        // 22 is the 6-byte icon header plus one 16-byte entry, and 8 is the PNG signature. The
        // reads below go no further than index 25.
        ASSERT_GT(icon.size(), 22u + 8u);
        // One 32x32 image in the container, a PNG at offset 22 of the size the entry gives.
        EXPECT_EQ(icon.substr(0, 6), std::string("\0\0\1\0\1\0", 6));
        EXPECT_EQ(static_cast<unsigned char>(icon[6]), 32);
        EXPECT_EQ(static_cast<unsigned char>(icon[7]), 32);
        uint32_t size = 0, offset = 0;
        // Both numbers are stored low byte first, so the loop runs from the highest byte down: 16
        // 00 00 00 at 18 gives 0x16, which is 22.
        for (int i = 3; i >= 0; --i) {
            size = size << 8 | static_cast<unsigned char>(icon[14 + i]);
            offset = offset << 8 | static_cast<unsigned char>(icon[18 + i]);
        }
        EXPECT_EQ(offset, 22u);
        // The image must reach exactly to the end of the file, with nothing after it.
        EXPECT_EQ(size, icon.size() - 22);
        // A PNG signature starts with the byte 0x89, so its letters begin at 23, one past the
        // image's offset.
        EXPECT_EQ(icon.substr(23, 3), "PNG");
    }
}

}  // namespace
