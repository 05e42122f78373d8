/*
 * Drives every print and preview job of a map. RunPrintLoop works out the header and footer
 * heights from the page setup's six fields, checks that a line of the map still fits, and asks the
 * root map to begin printing and lay out its pages. It then draws each page in the clamped range:
 * header and footer bands first, then the map's page in the remaining rectangle, updating the
 * shared progress range per page. CPrintSession holds the job's busy state from construction to
 * destruction, so the state is undone on every way out. It ends printing only after Begin has
 * called BeginPrinting.
 */
#include "dialogs/PrintLoop.h"

#include "dialogs/PrintTarget.h"
#include "foundation/AppHost.h"
#include "foundation/Progress.h"
#include "maps/PrintInfo.h"
#include "maps/PrintScale.h"
#include "maps/SiteMap.h"
#include "platform/gfx/Dc.h"
#include "shell/AppStateFunctions.h"
#include "shell/StatusFrame.h"

#include <QFont>

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int kMargin = 12;
constexpr int kFontPoints = 10;
constexpr unsigned kIdsPrinting = 40034;
constexpr const char* kNoRoomText =
    "The paper is too small to print the map with its header and footer.";

using BandTexts = std::array<std::string, 3>;

// firstField is 0 for the header's three fields and 3 for the footer's.
BandTexts FieldTexts(const CPageSetup& setup, int firstField, const CPrintInfo& info,
                     std::time_t now) {
    BandTexts texts;
    for (int i = 0; i < 3; ++i)
        texts[std::size_t(i)] =
            FormatHeaderFooterField(info, setup.fields[std::size_t(firstField + i)], now);
    return texts;
}

bool IsEmpty(const BandTexts& texts) {
    return std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return t.empty(); });
}

// Three texts at y and a rule across the sheet at lineY.
void DrawBand(gfx::Dc& dc, const BandTexts& texts, int y, int lineY, int pageWidth) {
    // A band whose three texts are all empty draws neither text nor rule.
    if (IsEmpty(texts))
        return;
    for (int i = 0; i < 3; ++i) {
        const std::string& text = texts[std::size_t(i)];
        if (!text.empty())
            dc.TextOut({HeaderFieldX(i, dc.TextExtent(text).width(), pageWidth), y}, text);
    }
    dc.MoveTo({0, lineY});
    dc.LineTo({pageWidth, lineY});
}

void ClearProgressDisplay() {
    ResetProgress();
    if (IStatusFrame* frame = StatusFrame()) {
        frame->HideBusyDialog();
        frame->HideProgressBar();
    }
}

void SetWholeProgressRange() {
    // The full 0 to 100 range, used between pages and whenever no page's share is being counted.
    g_progressRangeStart = 0;
    g_progressRangeEnd = 100;
}

// The job's busy state, from its start to its end however it ends. A
// preview leaves the status bar's texts as they are.
class CPrintSession {
public:
    CPrintSession(CSiteMap& root, CPrintInfo& info, gfx::Dc& dc)
        : m_root(root), m_info(info), m_dc(dc) {
        SetWholeProgressRange();
        if (m_info.preview) {
            BeginWaitCursor();
            SetAppState(kAppBusy);
            if (IStatusFrame* frame = StatusFrame())
                frame->UpdateCommandUi();
        } else {
            // A preview only shows a wait cursor and the busy state; a real print uses the full
            // busy state and the status text.
            BeginBusyState(false);
        }
        ClearProgressDisplay();
        if (!m_info.preview)
            SetStatusTextRes(kIdsPrinting);
    }
    ~CPrintSession() {
        // EndPrinting runs only when Begin has called BeginPrinting, so a refusal before Begin
        // leaves the map untouched.
        if (m_begun)
            m_root.EndPrinting(m_info, m_dc);
        ClearProgressDisplay();
        if (m_info.preview) {
            // A preview ending while the program exits leaves the exiting state in place.
            if (g_appState != kAppExiting)
                SetAppState(kAppIdle);
            EndWaitCursor();
            if (IStatusFrame* frame = StatusFrame())
                frame->UpdateCommandUi();
        } else {
            // Also shows "Done".
            EndBusyState();
        }
        SetWholeProgressRange();
    }
    CPrintSession(const CPrintSession&) = delete;
    CPrintSession& operator=(const CPrintSession&) = delete;

    // Call once the job is known to have room; from here on the destructor ends printing.
    void Begin() {
        m_root.BeginPrinting(m_info, m_dc);
        m_begun = true;
    }

private:
    CSiteMap& m_root;
    CPrintInfo& m_info;
    gfx::Dc& m_dc;
    bool m_begun = false;
};

} // namespace

int HeaderFieldX(int position, int textWidth, int pageWidth) {
    switch (position) {
    case 0: return kMargin;
    // Centred by integer halving: pageWidth 1000 and textWidth 301 give 349.
    case 1: return (pageWidth - textWidth) / 2;
    default: return pageWidth - textWidth - kMargin;
    }
}

bool RunPrintLoop(CSiteMap& root, IPrintTarget& target, CPrintInfo& info,
                  const PrintLoopOptions& options) {
    // No job starts unless the program is idle, and the refusal draws nothing.
    if (g_appState != kAppIdle)
        return false;
    // The clock is asked again for every band, so each page's date fields show the time of that
    // page.
    const auto now = [&] { return options.clock ? options.clock() : std::time(nullptr); };
    const CPageSetup& setup = root.GetPageSetup();
    gfx::Dc dc(target.Painter(), target.DpiX(), target.DpiY(), info.preview);
    CPrintSession session(root, info, dc);

    QFont font("Arial");
    // Ten points at the target's vertical resolution: at 600 dpi, 600 * 10 / 72 gives 83 pixels,
    // and at least 1 pixel at very low resolutions.
    font.setPixelSize(std::max(1, target.DpiY() * kFontPoints / 72));
    font.setWeight(QFont::Normal);
    dc.SelectFont(font);
    dc.SetBkTransparent(true);
    const int line = dc.TextHeightWithLeading();
    const QSize page = target.PageSize();
    // A band is as high whatever page it is on: only the title and path
    // fields can be empty, and they are the same on every page.
    const int headerHeight = IsEmpty(FieldTexts(setup, 0, info, now())) ? 0 : 2 * line;
    // A band that is used takes two lines: one for its text and one for the rule and the gap.
    const int footerHeight = IsEmpty(FieldTexts(setup, 3, info, now())) ? 0 : 2 * line;
    // The bottom loses the header's height twice, as the program always did.
    const gfx::Rect printable{0, headerHeight, page.width(),
                              page.height() - headerHeight - footerHeight};
    // The map needs a positive width and at least one line of height, or the job stops with a
    // message before printing begins.
    if (printable.Width() <= 0 || printable.Height() < line) {
        AppHost().MessageBox(MB_OK | MB_ICONWARNING, kNoRoomText);
        return false;
    }
    info.drawRect = printable;
    session.Begin();
    root.PreparePages(info, dc, printable);

    // The map's page count is at least 1, a from page below 1 starts at page 1, and a to page of 0
    // or less means up to the last page.
    info.maxPage = std::max(info.maxPage, 1);
    const int first = std::max(info.fromPage, 1);
    const int last = info.toPage > 0 ? std::min(info.toPage, info.maxPage) : info.maxPage;
    // "Page X of N" and the progress count to the last page printed.
    info.maxPage = std::max(last, 1);
    for (int p = first; p <= last; ++p) {
        // A new sheet is started before every page but the first; if the target cannot give one,
        // the job stops there and still counts as done.
        if (p > first && !target.NewPage())
            break;
        info.curPage = p;
        // The bands are drawn in their own saved state, so their font and background setting do
        // not carry into the map's page.
        dc.Save();
        dc.SelectFont(font);
        dc.SetBkTransparent(true);
        // The header text sits at the top margin with its rule one and a half lines below it; the
        // footer text sits one line plus the margin above the bottom edge, with its rule half a
        // line above that.
        DrawBand(dc, FieldTexts(setup, 0, info, now()), kMargin, 3 * line / 2 + kMargin,
                 page.width());
        const int footerY = page.height() - line - kMargin;
        DrawBand(dc, FieldTexts(setup, 3, info, now()), footerY, footerY - line / 2, page.width());
        dc.Restore();
        if (info.preview) {
            SetWholeProgressRange();
        } else {
            // Each page owns its share of the overall progress: page 2 of 4 counts from 25 to 50.
            g_progressRangeStart = (p - 1) * 100 / info.maxPage;
            g_progressRangeEnd = p * 100 / info.maxPage;
        }
        dc.Save();
        root.PrintPage(p, dc, printable);
        dc.Restore();
        // Marks the page's share as complete; a preview then clears the display again after each
        // page.
        SetProgress(100);
        if (info.preview)
            ClearProgressDisplay();
        if (options.pageDone)
            options.pageDone(p, first, last);
    }
    return true;
}
