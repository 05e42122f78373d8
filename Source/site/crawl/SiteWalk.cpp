// The walk's per-site steps: which page comes next.
#include "foundation/DateTime.h"
#include "site/model/Clock.h"
#include "site/model/Page.h"
#include "site/model/Site.h"

namespace {

// A cached check text lives this long (FILETIME units).
constexpr uint64_t kCheckTextLifetime = 60 * kFileTimeUnitsPerSecond;

void DropOldCheckText(CPage& page, uint64_t now) {
    if (!page.GetCheckText().empty() && now - page.GetCheckTextTime() >= kCheckTextLifetime)
        page.DropCheckText();
}

} // namespace

// The cursor stands for a scan from the start: pages before it are visited,
// and only the walk sets the mark while ClearVisited alone clears it. The
// texts of the visited pages are dropped by a sweep every few seconds, so
// that each call costs as much as the pages it passes.
CPage* CSite::GetNextUnvisitedPage() {
    const uint64_t now = GetCurrentFileTime();
    SweepOldCheckTexts(now);
    for (; m_walkCursor < m_pages.size(); ++m_walkCursor) {
        CPage& page = *m_pages[m_walkCursor];
        DropOldCheckText(page, now);
        if (!page.HasFlag(kPageVisited)) {
            page.SetFlag(kPageVisited, true);
            ++m_walkCursor;
            return &page;
        }
    }
    return nullptr;
}

CPage* CSite::PeekNextUnvisitedPage() const {
    for (std::size_t place = m_walkCursor; place < m_pages.size(); ++place)
        if (!m_pages[place]->HasFlag(kPageVisited))
            return m_pages[place].get();
    return nullptr;
}

void CSite::SweepOldCheckTexts(uint64_t now) {
    const uint64_t tick = Clock().NowMs();
    if (tick - m_lastExpirySweepMs < kCheckTextSweepMs)
        return;
    m_lastExpirySweepMs = tick;
    for (std::size_t i = 0; i < m_walkCursor && i < m_pages.size(); ++i)
        DropOldCheckText(*m_pages[i], now);
}

void CSite::MarkReachedAgain(CPage& page) {
    if (page.HasFlag(kPageReachedAgain))
        return;
    page.SetFlag(kPageReachedAgain, true);
    m_reachedAgain.emplace(page.GetPageId(), &page);
}

// A queue instead of a scan of every page per page handed out.
CPage* CSite::GetNextAnchorPage() {
    const uint64_t now = GetCurrentFileTime();
    SweepOldCheckTexts(now);
    while (!m_reachedAgain.empty()) {
        CPage* page = m_reachedAgain.top().second;
        m_reachedAgain.pop();
        if (page->HasFlag(kPageReachedAgain)) {
            page->SetFlag(kPageReachedAgain, false);
            DropOldCheckText(*page, now);
            return page;
        }
    }
    return nullptr;
}
