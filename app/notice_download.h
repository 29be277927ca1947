// A notice download: one short-lived thread fetches the room's notice text into a temp file of its
// own and posts WM_NOTIFY_DOWNLOADED to the frame with its record.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/user/user.h"

// Shared by the frame (which keeps it in its list until it is destroyed) and one download thread.
struct NOTIFY_DOWNLOAD {
    HWND frame = nullptr;
    std::atomic<BOOL> done{FALSE};
    std::atomic<BOOL> finished{FALSE};
    std::string baseAddress;
    std::string remotePath;
    std::string localFile;
};

// Answers above this size are dropped.
inline constexpr size_t kNoticeMaxBytes = 64 * 1024;
inline constexpr long kNoticeTimeoutSeconds = 10;

// The timer-2 period for an interval in seconds: 0 when no timer should run, else clamped.
UINT NoticeTimerPeriod(int intervalSeconds);

// The blocking download; sets done when a notice was stored. Only http and https are fetched.
void RunNoticeDownload(NOTIFY_DOWNLOAD& record);

// Runs RunNoticeDownload on a detached thread that holds its own share of the record, then posts
// WM_NOTIFY_DOWNLOADED (lParam the record) to the frame when its window still exists.
BOOL StartNoticeThread(const std::shared_ptr<NOTIFY_DOWNLOAD>& record, UINT message);
