#include "net/log.h"

#include <time.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/base/gbk.h"
#include "platform/base/path.h"

namespace {

constexpr size_t kBufferSize = 4096;

std::mutex g_logMutex;
char g_logName[MAX_PATH] = "KZRLog";
DWORD g_logFlags = LOG_TO_FILE | LOG_CRLF;
// Formatting goes through these under the lock rather than through two 4 KB blocks on every caller's
// stack.
char g_text[kBufferSize];
char g_line[kBufferSize];

}  // namespace

void InitLog(const char* name, DWORD flags) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (name) GbkCopyTruncated(g_logName, sizeof(g_logName), name);
    if (flags != 0) g_logFlags = flags;
}

void ExitLog() {
    // Nothing to release: the file is closed after every line and the lock is static.
}

void WriteLog(const char* format, ...) {
    if (!format) return;
    std::lock_guard<std::mutex> lock(g_logMutex);

    va_list args;
    va_start(args, format);
    std::vsnprintf(g_text, kLogMaxMessage + 1, format, args);
    va_end(args);
    // vsnprintf cuts at a byte count; a double-byte character cut in half is dropped whole.
    g_text[GbkCutLength(g_text, kLogMaxMessage)] = '\0';

    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    int length = std::snprintf(g_line, sizeof(g_line), "%04d/%02d/%02d  %02d:%02d:%02d  %s%s",
                               local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec, g_text, (g_logFlags & LOG_CRLF) ? "\r\n" : "");
    if (length < 0) return;
    if (static_cast<size_t>(length) >= sizeof(g_line)) length = sizeof(g_line) - 1;

    if (g_logFlags & LOG_TO_FILE) {
        char date[32];
        std::snprintf(date, sizeof(date), "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday);
        std::string path = GetModuleFolder() + g_logName + date + ".log";
        if (FILE* file = std::fopen(NativePath(path.c_str()).c_str(), "ab")) {
            std::fwrite(g_line, 1, static_cast<size_t>(length), file);
            std::fclose(file);
        }
    }
}
