// Answers the countdown boxes a test's thread shows: a second thread waits for each box, keeps its
// text and presses Enter on it, as a player would.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "res/dialogs.h"

class BoxAnswerer {
public:
    BoxAnswerer() : m_thread([this] { Run(); }) {}
    ~BoxAnswerer() {
        m_stop = true;
        m_thread.join();
    }
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_texts;
    }

private:
    void Run() {
        HWND last = nullptr;
        while (!m_stop) {
            HWND box = FindWindow(nullptr, "提示");
            if (box && box != last && IsWindowVisible(box)) {
                char text[1024] = {};
                GetDlgItemText(box, IDC_COUNTDOWN_TEXT, text, sizeof text);
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    m_texts.push_back(text);
                }
                last = box;
                PostMessage(box, WM_KEYDOWN, VK_RETURN, 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_texts;
    std::thread m_thread;
};
