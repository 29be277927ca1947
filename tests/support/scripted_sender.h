// A connection whose SendRequest is captured and answered from a script, handing reply blocks out
// malloc'd as the real one does.
#pragma once

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/game_connection.h"

// Lets tests run request code without a server: each SendRequest is appended to sent, then
// answered by the front entry of script. With script empty, the call succeeds with RC_OK and no
// data. Replies are queued before the calls they answer.
struct Sent {
    DWORD id = 0;
    std::vector<BYTE> record;
    BOOL wait = FALSE;
};

struct Scripted {
    BOOL result = TRUE;
    DWORD code = RC_OK;
    std::vector<BYTE> data;
    // Tells a reply with an empty block from one with no block; data is empty in both.
    bool hasData = false;
    std::string text;  // the text a failed send leaves
};

inline Scripted WithData(DWORD code, std::vector<BYTE> data) {
    Scripted s;
    s.code = code;
    s.data = std::move(data);
    s.hasData = true;
    return s;
}

template <class Connection>
class ScriptedSender : public Connection {
public:
    using Connection::Connection;

    BOOL SendRequest(std::string& text, DWORD requestId, DWORD* length, const BYTE* data, DWORD* replyCode,
                     BYTE** replyData, BOOL wait) override {
        Sent s;
        s.id = requestId;
        // length carries the request size in and the reply size out, so the record is copied
        // before it is overwritten.
        s.record.assign(data, data + (length ? *length : 0));
        s.wait = wait;
        sent.push_back(s);
        if (replyData) *replyData = nullptr;
        Scripted reply = script.empty() ? Scripted{} : script.front();
        // A send that fails or does not wait uses up an entry too.
        if (!script.empty()) script.pop_front();
        if (!reply.result) {
            text = reply.text;
            if (replyCode) *replyCode = reply.code;
            return FALSE;
        }
        if (!wait) {
            if (replyCode) *replyCode = 0;
            if (length) *length = 0;
            return TRUE;
        }
        if (replyCode) *replyCode = reply.code;
        if (length) *length = static_cast<DWORD>(reply.data.size());
        if (reply.hasData && replyData) {
            // The extra byte avoids malloc(0), which may return null, so an empty reply still gets
            // a block.
            BYTE* block = static_cast<BYTE*>(std::malloc(reply.data.size() + 1));
            if (!reply.data.empty()) std::memcpy(block, reply.data.data(), reply.data.size());
            *replyData = block;
        }
        this->GetErrorText(text, reply.code);
        return TRUE;
    }
    std::vector<Sent> sent;
    std::deque<Scripted> script;
};
