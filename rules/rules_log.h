#pragma once
// Log lines of the rules engine. The host installs a sink; without one the lines are dropped.

typedef void (*RulesLogSink)(const char* line);

// Installs the sink (nullptr drops the lines) and returns the previous one. Safe from any thread.
RulesLogSink SetRulesLogSink(RulesLogSink sink);

// Formats one line (printf style, at most 511 bytes) and hands it to the sink.
void RulesLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
