/*
 * Turns an event into one escaped, converted line and writes it whole under a lock.
 */
#include "app/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/base/gbk.h"

bool IsTraceOn() {
    // Read once, at the first call; unset, empty or a leading 0 means off, so "01" is off too.
    static const bool on = [] {
        const char* value = getenv("MAVO_TRACE");
        return value && *value && *value != '0';
    }();
    return on;
}

void Trace(const char* format, ...) {
    if (!IsTraceOn()) return;
    // Longer events are cut to 2047 bytes.
    char buffer[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // One event, one line: texts with line breaks (box texts) keep them as escapes.
    std::string text;
    // GBK trail bytes start at 0x40, so this byte-wise test never hits half a character.
    for (const char* c = buffer; *c; ++c) {
        if (*c == '\r') text += "\\r";
        else if (*c == '\n') text += "\\n";
        else text += *c;
    }
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    std::string line = "mavo: " + GbkToUtf8(text) + "\n";
    fwrite(line.data(), 1, line.size(), stdout);
    fflush(stdout);
}
