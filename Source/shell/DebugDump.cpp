/*
 * Walks every site, page, link and issue of the model, adding up counts and estimated bytes, then
 * logs those tallies and glibc's mallinfo2 heap figures between start and end markers.
 * RunDebugDump turns logging on for the dump alone and drives the progress bar and status pane
 * while it runs.
 */
#include "shell/DebugDump.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Progress.h"
#include "shell/AppStateFunctions.h"
#include "site/model/Issue.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"

#include <malloc.h>

namespace {

// Fixed bytes charged for each link on top of its text: a link with a 30-byte URL and no alias
// counts 152 + 30 = 182.
constexpr long kLinkRecordSize = 152;

struct Tally {
    long count = 0;
    long size = 0;
    void Add(std::size_t bytes) {
        ++count;
        size += static_cast<long>(bytes);
    }
};

void LogTally(const char* name, const Tally& tally) {
    // Sizes are shown in whole kilobytes, truncated: 2047 bytes shows as 1 KB.
    g_theLog.Printf(LOG_CRAWL, "%s: %ld size: %ld KB\n", name, tally.count, tally.size / 1024);
}

void DumpModel() {
    Tally sites, pages, links, issues;
    const auto& all = g_theWeb->GetSites();
    for (std::size_t n = 0; n < all.size(); ++n) {
        const CSite& site = *all[n];
        sites.Add(site.EstimateMemory());
        const auto& sitePages = site.GetPages();
        for (std::size_t p = 0; p < sitePages.size(); ++p) {
            const CPage& page = *sitePages[p];
            pages.Add(page.EstimateMemory());
            for (const auto& link : page.GetOutLinks())
                links.Add(kLinkRecordSize + link->GetUrl().View().size() +
                          link->GetAlias().View().size());
            for (const CIssue& issue : page.GetIssues())
                issues.Add(issue.EstimateMemory());
            // The percent of this site's pages done. The first site fills the bar's first half and
            // every later site fills its second half, so 3 of 4 pages on site 0 gives 37.
            const int done = static_cast<int>(100 * (p + 1) / sitePages.size());
            SetProgress(n == 0 ? done / 2 : 50 + done / 2);
        }
    }
    LogTally("Sites", sites);
    LogTally("Pages", pages);
    LogTally("Links", links);
    LogTally("Issues", issues);
    int linkCount = 0;
    // The web makes this count itself and fills linkCount through the reference; it is logged
    // beside the tallies for comparison.
    const int pageCount = g_theWeb->CountPagesAndLinks(linkCount);
    g_theLog.Printf(LOG_CRAWL, "CountPagesAndLinks: %ld pages %ld links\n", long{pageCount},
                    long{linkCount});
    Tally total;
    total.count = sites.count + pages.count + links.count + issues.count;
    total.size = sites.size + pages.size + links.size + issues.size;
    LogTally("Total Objects", total);
}

void DumpHeap() {
    const struct mallinfo2 heap = ::mallinfo2();
    g_theLog.Printf(LOG_CRAWL, "\nCRT Heap\n");
    g_theLog.Printf(LOG_CRAWL, "Used: %lu KB in %ld blocks\n",
                    static_cast<unsigned long>(heap.uordblks / 1024),
                    static_cast<long>(heap.hblks));
    g_theLog.Printf(LOG_CRAWL, "Free: %lu KB in %ld blocks\n",
                    static_cast<unsigned long>(heap.fordblks / 1024),
                    static_cast<long>(heap.ordblks));
    // Each part is truncated to KB before adding, so the total can be up to 1 KB under the exact
    // sum of arena and mapped bytes.
    g_theLog.Printf(LOG_CRAWL, "Total: %lu KB inc overhead\n",
                    static_cast<unsigned long>(heap.arena / 1024 + heap.hblkhd / 1024));
}

} // namespace

void RunDebugDump() {
    // Logging is on, with every bit of the mask set, only for the length of the dump.
    g_theLog.StartLogging(0xFFFFFFFFu);
    g_theLog.Printf(LOG_CRAWL, "\n\n\n_______Start_of_Dump________\n\n");
    BeginWaitCursor();
    AppHost().SetStatusText(kPaneMessage, "Dumping to 'Quorb.log'");
    // Only CError is caught here; after one, the status, cursor, end marker and progress reset
    // still run.
    try {
        if (g_theWeb)
            DumpModel();
        DumpHeap();
    } catch (const CError&) {
        g_theLog.Printf(LOG_CRAWL, "OnDebugDump: caught error\n");
    }
    AppHost().SetStatusText(kPaneMessage, "Dump complete");
    EndWaitCursor();
    g_theLog.Printf(LOG_CRAWL, "\n\n_______End_of_Dump________\n\n\n");
    g_theLog.StopLogging();
    ResetProgress();
}
