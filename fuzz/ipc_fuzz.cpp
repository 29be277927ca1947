// Frames from other processes on the window link, and registry entries as another process wrote them.
#include <cstdint>
#include <string>

#include "platform/ipc/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IpcFrame frame;
    if (DecodeIpcFrame(data, size, &frame)) {
        std::vector<uint8_t> again = EncodeIpcFrame(frame);
        IpcFrame back;
        if (!DecodeIpcFrame(again.data(), again.size(), &back)) __builtin_trap();
    }
    IpcEntry entry;
    if (ParseIpcEntry(std::string(reinterpret_cast<const char*>(data), size), &entry)) FormatIpcEntry(entry);
    std::string name(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64));
    IpcEntryHandle(name.c_str());
    return 0;
}
