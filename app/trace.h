// Event lines for tests and for watching a session: with MAVO_TRACE set in the environment, each line
// goes to standard output as "mavo: <line>" (GBK texts converted to UTF-8). Never pass secrets.
#pragma once

bool IsTraceOn();
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
