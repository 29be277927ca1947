// Literals the GBK conversion must keep as the same bytes: "注释里的中文" and 'quotes' stay comments.
/* 块注释 "不是字符串" */
#include <cstdio>
#include <initializer_list>

const char* kTexts[] = {
    "中a文b",                      // a hex digit after an escape starts a new literal
    "\x41中F",                     // an escape of the source before the text
    "无法连接游戏服务器，请稍后再试。",
    "引号\"里\"和反斜杠\\后",
    "八进制\101后中",
    "千'位",
    R"raw(plain "raw" text)raw",
    "全角，标点！",
};
const char8_t* kUtf8 = u8"保持UTF-8";
const long long kBig = 1'000'000;
const char kChar = '\'';

int main() {
    for (const char* text : kTexts) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) std::printf("%02X", *p);
        std::printf("\n");
    }
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(kUtf8); *p; ++p) std::printf("%02X", *p);
    std::printf("\n%lld %d\n", kBig, kChar);
    return 0;
}
