/*
 * Formats a line into a 512-byte stack buffer, cutting longer text, and passes it to an atomically
 * swapped sink, which must copy what it keeps.
 */
#include "rules/rules_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

std::atomic<RulesLogSink> g_sink{nullptr};

}  // namespace

RulesLogSink SetRulesLogSink(RulesLogSink sink) {
    return g_sink.exchange(sink);
}

void RulesLog(const char* format, ...) {
    RulesLogSink sink = g_sink.load();
    if (!sink) return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    sink(line);
}
