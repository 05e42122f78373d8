/*
 * Declares a host double whose flags, user agent and message box answer are public fields a test
 * sets before use. Its recorded calls are read back through copying accessors guarded by a private
 * mutex.
 */
#pragma once
// A test host: records what the program shows and answers as told.
#include "foundation/AppHost.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class RecordingAppHost : public IAppHost {
public:
    // Installs itself as the host; the previous host returns on destruction.
    RecordingAppHost();
    ~RecordingAppHost() override;

    // True only on the thread stored in uiThread, which by default is the thread that built the
    // host.
    bool IsUiThread() const override { return std::this_thread::get_id() == uiThread; }
    void PumpPending(int timeoutMs) override;
    void SetStatusText(int pane, const std::string& text) override;
    void SetProgress(int percent, int pageId) override;
    int MessageBox(unsigned flags, const std::string& text) override;
    std::string BrowserUserAgent() const override { return userAgent; }
    bool IsAutomapRun() const override { return automap; }
    bool IsUnitTestRun() const override { return unitTest; }

    struct Box {
        unsigned flags;
        std::string text;
    };
    std::vector<Box> Boxes() const;
    std::vector<std::pair<int, std::string>> Statuses() const;
    std::vector<std::pair<int, int>> Progress() const;

    std::thread::id uiThread = std::this_thread::get_id();
    int answer = IDOK;
    bool automap = false;
    bool unitTest = false;
    std::string userAgent;
    // Atomic because PumpPending bumps it without taking m_lock.
    std::atomic<int> pumpCount{0};

private:
    // Mutable so the const accessors can lock it.
    mutable std::mutex m_lock;
    std::vector<Box> m_boxes;
    std::vector<std::pair<int, std::string>> m_statuses;
    std::vector<std::pair<int, int>> m_progress;
    IAppHost* m_previous;
};
