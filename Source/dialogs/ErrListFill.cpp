/*
 * Builds the problem list's item trees from the model with no widget. FillSiteProblems walks every
 * site's pages, skips those outside the page tree or without a problem, and files each remaining
 * page under a status group. FillPageProblems wraps a single page the same way. PageItem adds each
 * page's referrer and markup-error lines.
 */
#include "dialogs/ErrListFill.h"

#include "foundation/PageStatus.h"
#include "foundation/Prefs.h"
#include "foundation/StringTable.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "site/model/Web.h"

#include <climits>
#include <map>
#include <utility>

namespace {

constexpr unsigned kIdsNoProblems = 50050;

ErrListItem NoProblemsItem() {
    return {LoadStringResource(kIdsNoProblems), kErrImageNoProblems, nullptr, false, {}};
}

ErrListItem MakeGroup(const std::string& label, int icon) {
    return {label, icon, nullptr, true, {}};
}

// Returns the whole text when there is no newline, because find then gives npos.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The page's line with the page that linked to it and, for a markup error,
// the error lines after the status's first line.
ErrListItem PageItem(CPage& page, const std::string& statusText) {
    // A page item holds its own page so that commands act on it; the referrer child holds the
    // referring page instead.
    ErrListItem item{std::string(page.GetUrl().View()), kErrImagePage, &page, false, {}};
    const CLink* own = page.GetOwnLink();
    if (CPage* referrer = own ? own->GetSourcePage() : nullptr)
        item.children.push_back(
            {std::string(referrer->GetUrl().View()), kErrImageReferrer, referrer, false, {}});
    if (page.GetStatus() == kStatusHtmlError) {
        // Takes each line after the first. For "E\na\n\nb", the first pass takes "a" and the empty
        // line is skipped. On the last pass end is npos, so substr takes the rest, "b"; start then
        // becomes npos and the loop ends.
        std::size_t start = statusText.find('\n');
        while (start != std::string::npos) {
            const std::size_t end = statusText.find('\n', start + 1);
            std::string line = statusText.substr(start + 1, end - start - 1);
            if (!line.empty())
                item.children.push_back({std::move(line), kErrImageMarkupLine, &page, false, {}});
            start = end;
        }
    }
    return item;
}

bool IsClientOrServerError(int status) { return status >= 400 && status <= 599; }

// The page-status table's row that lists the status, or null (the
// no-problem and default rows list nothing).
const PageStatusInfo* FindListedRow(int status) {
    const PageStatusInfo& row = LookupPageStatus(status);
    return &row == &g_pageStatusTable[0] || &row == &g_pageStatusTable[1] ? nullptr : &row;
}

} // namespace

std::vector<ErrListItem> FillSiteProblems(const CWeb& web) {
    std::vector<ErrListItem> groups;
    // One group per listed status; failures the table does not list are
    // told apart by their first status line.
    std::map<std::pair<int, std::string>, std::size_t> groupOf;
    for (const auto& site : web.GetSites()) {
        for (const auto& owned : site->GetPages()) {
            CPage& page = *owned;
            const CTreePageStruct* node = page.GetNode();
            if (!node || !node->IsInTree())
                continue;
            const PageStatusInfo* row = FindListedRow(page.GetReportedStatus());
            // A listed status is reported even when IsStatusOk holds; an unlisted one is reported
            // only when the page failed.
            if (!row && page.IsStatusOk())
                continue;
            const std::string text = page.GetStatusText();
            const std::string label = FirstLine(text);
            // All pages with a listed status share one group, labelled with the first such page's
            // first line. Unlisted failures are keyed by INT_MIN plus their label, so pages with
            // the same first line share a group.
            const auto key =
                row ? std::make_pair(row->status, std::string()) : std::make_pair(INT_MIN, label);
            // try_emplace keeps the groups in first-seen order and sends later pages to the stored
            // index.
            auto [at, added] = groupOf.try_emplace(key, groups.size());
            if (added)
                groups.push_back(MakeGroup(label, row ? row->icon : kErrImageUnlisted));
            groups[at->second].children.push_back(PageItem(page, text));
        }
    }
    if (groups.empty())
        groups.push_back(NoProblemsItem());
    return groups;
}

std::vector<ErrListItem> FillPageProblems(CPage& page) {
    // Only an exact kStatusOk counts as no problem here. The group's icon comes from the
    // status-table row of GetStatus.
    if (page.GetReportedStatus() == kStatusOk)
        return {NoProblemsItem()};
    const std::string text = page.GetStatusText();
    ErrListItem group = MakeGroup(FirstLine(text), LookupPageStatus(page.GetStatus()).icon);
    group.children.push_back(PageItem(page, text));
    return {std::move(group)};
}

// A null page, or a status from 400 through 599, disables Open.
bool CanOpenProblemPage(const CPage* page) {
    return page && !IsClientOrServerError(page->GetStatus());
}

bool CanRunToolOnProblemPage(const CPage* page, int tool) {
    const std::string* path = g_thePrefs->ToolPaths.GetPrefsListItem(tool);
    return page && path && !path->empty() && !IsClientOrServerError(page->GetStatus());
}
