/*
 * Holds the pane's engine-free rules: status and progress texts from string resources, feed
 * detection, zoom clamping and wait codes.
 */
#include "shell/BrowserPaneRules.h"

#include "foundation/StringTable.h"
#include "platform/AsciiNoCase.h"

#include <algorithm>

namespace {

constexpr unsigned kIdsDone = 40001;
constexpr unsigned kIdsPercentComplete = 40002;
constexpr unsigned kIdsBytesLoaded = 40003;
constexpr unsigned kIdsOpeningPage = 40028;
constexpr unsigned kIdsCheckingPage = 40030;
constexpr std::size_t kMaxProgressText = 255;

} // namespace

std::string PaneStatusText(const std::string& text, bool crawling) {
    if (!crawling)
        return text;
    // While crawling, an empty status text means a load has begun, so it reads as opening the
    // page.
    if (text.empty())
        return LoadStringResource(kIdsOpeningPage);
    if (EqualNoCase(text, "Done"))
        return LoadStringResource(kIdsCheckingPage);
    return text;
}

std::string PaneProgressText(int progress, int maximum, bool crawling,
                             const std::string& idleText) {
    std::string text;
    // Integer division truncates the percentage; 512 of 2048 gives 25. Widening to 64 bits keeps
    // progress times 100 from overflowing int for large byte counts.
    if (progress == -1)
        text = crawling ? idleText : std::string(LoadStringResource(kIdsDone));
    else if (maximum > 0 && maximum >= progress)
        text = FormatResource(kIdsPercentComplete,
                              static_cast<int>(int64_t{progress} * 100 / maximum));
    else
        text = FormatResource(kIdsBytesLoaded, progress);
    if (text.size() > kMaxProgressText)
        text.resize(kMaxProgressText);
    return text;
}

const std::vector<std::string>& FeedClosingTags() {
    static const std::vector<std::string> tags = {"</feed>", "</rss>", "</rdf:rdf>", "</rdf>"};
    return tags;
}

bool IsFeedDocument(const std::vector<int>& tagPositions, std::string_view mimeType) {
    // A position greater than zero counts, so a missing tag (-1) does not, and neither does a tag
    // at position 0.
    if (std::any_of(tagPositions.begin(), tagPositions.end(), [](int at) { return at > 0; }))
        return true;
    for (const std::string_view type : {"text/xml", "application/xhtml+xml", "application/rss+xml",
                                        "application/atom+xml", "XML Document"})
        if (mimeType == type)
            return true;
    return false;
}

int StepZoom(int percent, int steps) {
    // For example, 95 with 1 step gives 105, and 490 with 2 steps gives 510, clamped to 500.
    return std::clamp(percent + steps * kZoomStep, kZoomMin, kZoomMax);
}

int WaitBusyCode(PaneWait end, bool crawling) {
    if (end == PaneWait::kCompleted)
        return kWaitCompleted;
    return crawling ? kWaitTimeout : kWaitAbandoned;
}
