#pragma once
// Progress and status reporting for every subsystem, on any thread: the
// progress position with its sub-range, the texts of the message pane and
// the progress-text pane, and the crawl's remaining-time estimate. The
// window side is reached through the host (AppHost.h).
#include "foundation/StringTable.h"

#include <atomic>
#include <cstdint>
#include <string>

// Status-bar panes.
enum StatusPane : int {
    kPaneMessage = 0,
    kPaneProgress = 9100,
    kPaneProgressText = 9101,
};

// Longest text a pane is given, in bytes.
constexpr std::size_t kMaxPaneText = 511;

// The position shown (0 to 100) and the sub-range into which SetProgress
// maps its percentages.
extern std::atomic<int> g_progressPos;
extern std::atomic<int> g_progressRangeStart;
extern std::atomic<int> g_progressRangeEnd;

// Position 0, shown.
void ResetProgress();
// Maps percent into the sub-range; the bar never moves backwards here.
void SetProgress(int percent);
// Narrows the sub-range to [from, to] percent of what remains.
void SetProgressRange(int from, int to);

// The message pane; an empty text shows the idle text.
void SetStatusText(const std::string& text);
// The text cut to kMaxPaneText bytes without splitting a character.
std::string CutPaneText(const std::string& text);
// Shows the formatted text of id in pane, unless the table lacks id.
void ShowResourceText(int pane, unsigned id, const std::string& text);

// The string-table text of id formatted with args, in the message pane or
// the progress-text pane; an unknown id shows nothing.
template <typename... Args>
void SetStatusTextRes(unsigned id, Args... args) {
    ShowResourceText(kPaneMessage, id, FormatResource(id, args...));
}
template <typename... Args>
void SetProgressTextRes(unsigned id, Args... args) {
    ShowResourceText(kPaneProgressText, id, FormatResource(id, args...));
}

// "Pages Found ... (about MM:SS remaining)" in the progress-text pane; the
// estimate is never below 10 seconds.
void SetCrawlProgressText(int found, int visited, int64_t elapsedSeconds);
// "MM:SS" below an hour, else "H:MM:SS" with the total hours.
std::string FormatElapsedTime(int64_t seconds);
