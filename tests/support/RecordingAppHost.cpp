/*
 * Records every status text, progress report and message box in its own vector under one mutex, so
 * tests can read copies from any thread. PumpPending only counts calls and naps briefly, and
 * MessageBox replies with the preset answer.
 */
#include "support/RecordingAppHost.h"

#include <chrono>

// m_previous is read before SetAppHost(this), so the destructor can put that host back.
RecordingAppHost::RecordingAppHost() : m_previous(&AppHost()) { SetAppHost(this); }

RecordingAppHost::~RecordingAppHost() { SetAppHost(m_previous); }

void RecordingAppHost::PumpPending(int timeoutMs) {
    ++pumpCount;
    if (!IsAppStopping() && timeoutMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 5)));
}

void RecordingAppHost::SetStatusText(int pane, const std::string& text) {
    std::lock_guard lock(m_lock);
    m_statuses.emplace_back(pane, text);
}

void RecordingAppHost::SetProgress(int percent, int pageId) {
    std::lock_guard lock(m_lock);
    m_progress.emplace_back(percent, pageId);
}

int RecordingAppHost::MessageBox(unsigned flags, const std::string& text) {
    std::lock_guard lock(m_lock);
    m_boxes.push_back({flags, text});
    return answer;
}

std::vector<RecordingAppHost::Box> RecordingAppHost::Boxes() const {
    std::lock_guard lock(m_lock);
    return m_boxes;
}

std::vector<std::pair<int, std::string>> RecordingAppHost::Statuses() const {
    std::lock_guard lock(m_lock);
    return m_statuses;
}

std::vector<std::pair<int, int>> RecordingAppHost::Progress() const {
    std::lock_guard lock(m_lock);
    return m_progress;
}
