// What the local server answers, without a rule, to the requests of the framework and of the card
// game, and the event line that says what such a request carried.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

// A plausible answer to a known request that waits: true with the code and the reply data; false for
// an id the server has no answer of its own for (it then echoes).
bool DefaultAnswer(DWORD requestId, const std::vector<BYTE>& request, DWORD* code, std::vector<BYTE>* data);

// "received <name> <fields>" for a known request, empty for others. The machine id and the safe-box
// password answer are never part of it.
std::string DescribeRequest(DWORD requestId, const std::vector<BYTE>& request);
