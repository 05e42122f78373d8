/*
 * Keeps the shared progress position and its sub-range in atomics so any thread may report, and
 * passes positions and pane texts to the host. SetProgressRange narrows the range within what is
 * left of the bar, and SetProgress maps a percentage into it, so nested steps can each report 0 to
 * 100.
 */
#include "foundation/Progress.h"

#include "foundation/AppHost.h"
#include "foundation/Utf8.h"

#include <algorithm>
#include <cstdio>

std::atomic<int> g_progressPos{0};
std::atomic<int> g_progressRangeStart{0};
std::atomic<int> g_progressRangeEnd{100};

void ResetProgress() {
    g_progressPos = 0;
    AppHost().SetProgress(0, 0);
}

void SetProgress(int percent) {
    const int start = g_progressRangeStart;
    // With the range 20 to 60, percent 50 gives 20 + 40 * 50 / 100 = 40; a lower result leaves the
    // position where it is.
    const int pos = start + ((g_progressRangeEnd - start) * percent) / 100;
    if (pos >= g_progressPos)
        g_progressPos = pos;
    AppHost().SetProgress(g_progressPos, 0);
}

void SetProgressRange(int from, int to) {
    const int pos = g_progressPos;
    // From position 40, from 0 and to 50 give the range 40 to 70, half of the 60 points left.
    const int start = pos + ((100 - pos) * from) / 100;
    g_progressRangeStart = start;
    g_progressRangeEnd = pos + ((100 - pos) * to) / 100;
    if (start >= pos)
        g_progressPos = start;
}

void SetStatusText(const std::string& text) { AppHost().SetStatusText(kPaneMessage, text); }

std::string CutPaneText(const std::string& text) {
    return std::string(Utf8Prefix(text, kMaxPaneText));
}

void ShowResourceText(int pane, unsigned id, const std::string& text) {
    if (*LoadStringResource(id) != '\0')
        AppHost().SetStatusText(pane, CutPaneText(text));
}

void SetCrawlProgressText(int found, int visited, int64_t elapsedSeconds) {
    // Before the first page is visited there is nothing to estimate from.
    int64_t remaining = visited > 0 ? (int64_t{found} - visited) * elapsedSeconds / visited : 0;
    // Found 100 and visited 20 after 60 seconds give 80 * 60 / 20 = 240, shown as 04:00.
    remaining = std::max<int64_t>(remaining, 10);
    SetProgressTextRes(50003, found, visited, FormatElapsedTime(remaining).c_str());
}

std::string FormatElapsedTime(int64_t seconds) {
    // 3725 seconds gives 01:02:05; a negative count shows 00:00.
    seconds = std::max<int64_t>(seconds, 0);
    const long long hours = seconds / 3600;
    const int minutes = static_cast<int>(seconds / 60 % 60);
    const int secs = static_cast<int>(seconds % 60);
    char text[32];
    if (hours == 0)
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, secs);
    else
        std::snprintf(text, sizeof text, "%02lld:%02d:%02d", hours, minutes, secs);
    return text;
}
