#include "app/notice_download.h"

#include <strings.h>

#include <cstdio>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include <curl/curl.h>

#include "app/utils.h"
#include "net/log.h"

namespace {

struct Answer {
    std::string bytes;
    bool tooLarge = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* answer = static_cast<Answer*>(user);
    const size_t length = size * count;
    if (answer->bytes.size() + length > kNoticeMaxBytes) {
        answer->tooLarge = true;
        return 0;  // ends the transfer
    }
    answer->bytes.append(data, length);
    return length;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsWebAddress(const std::string& address) {
    return strncasecmp(address.c_str(), "http://", 7) == 0 || strncasecmp(address.c_str(), "https://", 8) == 0;
}

}  // namespace

UINT NoticeTimerPeriod(int intervalSeconds) {
    if (intervalSeconds <= 0) return 0;
    // A day at most: the product would overflow a 32-bit period long before.
    const long long ms = static_cast<long long>(intervalSeconds) * 1000;
    constexpr long long kMax = 24LL * 3600 * 1000;
    return static_cast<UINT>(ms > kMax ? kMax : ms);
}

void RunNoticeDownload(NOTIFY_DOWNLOAD& record) {
    std::string address = record.baseAddress + "/" + record.remotePath;
    // The remote path starts with a slash; one is enough.
    if (!record.remotePath.empty() && record.remotePath[0] == '/') address = record.baseAddress + record.remotePath;
    EnsureHttpPrefix(address);
    if (!IsWebAddress(address)) return;
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) return;
    Answer answer;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kNoticeTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, static_cast<long>(kNoticeMaxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // The address may carry a signature: only the outcome is logged.
    if (result != CURLE_OK || status != 200) {
        WriteLog("notice download failed (%d, %ld%s)", static_cast<int>(result), status,
                 answer.tooLarge ? ", too large" : "");
        return;
    }
    if (answer.bytes.size() < 8 || strncasecmp(answer.bytes.c_str(), "<notify>", 8) != 0) return;
    FILE* file = fopen(record.localFile.c_str(), "wb");
    if (!file) return;
    const bool written = fwrite(answer.bytes.data(), 1, answer.bytes.size(), file) == answer.bytes.size();
    if (fclose(file) != 0 || !written) {
        remove(record.localFile.c_str());
        return;
    }
    record.done = TRUE;
}

BOOL StartNoticeThread(const std::shared_ptr<NOTIFY_DOWNLOAD>& record, UINT message) {
    InitCurlOnce();
    try {
        std::thread([record, message] {
            RunNoticeDownload(*record);
            record->finished = TRUE;
            // A frame that is gone never reads the file.
            if (!::IsWindow(record->frame) ||
                !::PostMessage(record->frame, message, 0, reinterpret_cast<LPARAM>(record.get()))) {
                if (record->done) remove(record->localFile.c_str());
            }
        }).detach();
    } catch (const std::system_error&) {
        return FALSE;
    }
    return TRUE;
}
