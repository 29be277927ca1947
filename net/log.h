// The program's daily log: one file per day beside the executable, named after the log name and the
// date ("Game20240131.log"), each line opened by the local date and time. Lines are plain text for
// anyone who can read the folder: never pass keys, passwords or other secrets to WriteLog.
#pragma once

#include "platform/base/types.h"

// End each line with CR LF.
inline constexpr DWORD LOG_CRLF = 0x8;
// Append each line to the daily file.
inline constexpr DWORD LOG_TO_FILE = 0x80000;

// The longest message a line keeps; longer ones are cut (never inside a double-byte character).
inline constexpr int kLogMaxMessage = 3999;

// A non-null name (at most 259 bytes are kept) replaces the log name, non-zero flags the flag word. Before
// the first call the name is "KZRLog" and the flags are LOG_TO_FILE | LOG_CRLF.
void InitLog(const char* name, DWORD flags);
// Pairs with InitLog at shut-down. The log's lock lives as long as the process, so a WriteLog from a
// thread that outlives the application's shut-down is still safe.
void ExitLog();

// printf-style; one lock serialises formatting and writing, and the file is opened and closed for every
// line, so lines from several threads never interleave.
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
