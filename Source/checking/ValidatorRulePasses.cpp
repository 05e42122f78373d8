// Checking a page's document against the rule set: parse links, the two
// rule passes and the parser's issues.
#include "checking/DomNodes.h"
#include "checking/RuleSet.h"
#include "checking/Validator.h"
#include "foundation/AppHost.h"
#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PageStatus.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "site/download/IBrowserControl.h"
#include "site/model/ContentKind.h"
#include "site/model/IWalkContext.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <utility>

namespace {

// The rule ids a META content names: whole words between blanks and commas,
// so that one id never switches off another that it begins.
std::vector<std::string> RuleIds(std::string_view content) {
    // Splits on blanks, tabs, line ends and commas and drops the empty pieces between adjacent
    // separators: "a, b" gives "a", skips the empty piece at the blank, then gives "b".
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find_first_of(" ,\t\r\n", start);
        const std::size_t stop = end == std::string_view::npos ? content.size() : end;
        if (stop > start)
            ids.emplace_back(content.substr(start, stop - start));
        // Steps past the separator; at the end of the text stop equals the size, so start passes
        // it and the loop ends.
        start = stop + 1;
    }
    return ids;
}

// An id must match exactly and in the same case, so a shorter id never matches a longer one that
// starts with it.
bool Names(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// translate lower-cases the page's name attribute before comparing, so a name in any case matches.
// The caller's name must therefore be lower case.
std::string MetaContent(const CXmlDoc& document, const char* name) {
    return document.XPathValue(
        std::string("//meta[ translate( @name, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', "
                    "'abcdefghijklmnopqrstuvwxyz')='") +
        name + "' ]/@content");
}

// Reads an attribute as a whole decimal int. Empty text, trailing characters such as "12px", or a
// value outside int all give nothing.
std::optional<int> IntAttribute(const xmlNode* element, const char* name) {
    const std::string text = GetAttributeText(element, name);
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // end points at the first character strtol did not use; anything but the terminator there
    // means the text was not a plain number.
    if (*end != '\0' || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// The per-page location cap from the preferences, never below one even when the preference is zero
// or negative.
std::size_t MaxLocations() {
    return static_cast<std::size_t>(std::max<int64_t>(1, g_thePrefs->MaxLocationCount));
}

} // namespace

// Parse links run first because an inline parse can add elements to the document that the rules
// then select. Then come the ignore lists, the expression pass and the parser's issues, then the
// report, and the derived pass runs last.
void CValidator::CheckRules(int flag) {
    CPage* page = GetPage();
    if (!page || !g_theRuleSet)
        return;
    g_theLog.Printf(LOG_TRACE, "CValidator::CheckRules IN %s\n", page->GetUrl().c_str());
    std::optional<CPerfTimerScope> timer;
    if (g_theWeb)
        timer.emplace(g_theWeb->GetTimer(kTimerCheckRules));
    // A stop leaves the page the parser's issues found so far and runs no
    // rule: a pass over a large document takes its time, and parse links
    // would download.
    if (!IsAppStopping())
        for (const CParseLink& record : g_theRuleSet->GetParseLinks())
            ApplyParseLinks(record);
    const CXmlDoc& document = GetDocument();
    // Both lists are read before either pass, because RunRulePass checks them for every rule.
    m_siteIgnore = RuleIds(MetaContent(document, "halvicor-ignorerule-site"));
    m_pageIgnore = RuleIds(MetaContent(document, "halvicor-ignorerule-page"));
    RunRulePass(kRuleExpression, flag);
    // A parser issue is kept when the page already had issues, when its rule's match count is
    // under five, or when the rule ignores limits. RunRulePass applies the same test to rule
    // issues.
    for (const auto& [id, issue] : m_top->m_parserIssues) {
        CRule* rule = issue.GetRule();
        const int count = rule->CountMatch();
        if (m_pageHadIssues || count < 5 || rule->IgnoresLimits())
            AppendIssue(*page, issue);
    }
    // The report is written between the two passes, so issues from the derived pass are appended
    // after it.
    WriteIssueReport();
    RunRulePass(kRuleDerived, flag);
    g_theLog.Printf(LOG_TRACE, "CValidator::CheckRules OUT %s\n", page->GetUrl().c_str());
}

// A nonzero flag restricts the pass to rules that ignore limits. For each rule the pass applies
// the META ignore lists and may queue the rule's target link. It then tests each of the rule's
// items and makes one issue for every page in the match's locations.
void CValidator::RunRulePass(int pass, int flag) {
    if (m_parsingAborted == kRulesSkipped)
        return;
    CPage* page = GetPage();
    for (const auto& [id, rulePtr] : g_theRuleSet->GetRules()) {
        // Checked once per rule, so a stop interrupts a long pass between rules.
        if (IsAppStopping())
            return;
        CRule& rule = *rulePtr;
        if (flag != 0 && !rule.IgnoresLimits())
            continue;
        if (Names(m_siteIgnore, id))
            rule.SetState(kRuleIgnoredBySiteMeta);
        // Rules come from the global rule set and are shared by all pages. A page-META ignore left
        // by an earlier page is therefore switched back on here when this page does not name the
        // rule.
        if (Names(m_pageIgnore, id))
            rule.SetState(kRuleIgnoredByPageMeta);
        else if (GetRuleState(rule) == kRuleIgnoredByPageMeta)
            SetRuleState(kRuleOn, rule);
        // The target link is queued only from the main site's home page, only in a new traversal
        // and never for a file URL. Position 1,1 stands for the page itself.
        if (rule.GetWant() == kWantTargetPage && page->GetOwnLink() &&
            page->GetOwnLink()->GetScheme() != kSchemeFile && page->GetSite() &&
            page->GetSite()->GetHomePage() == page && GetWalk() &&
            page->GetSite() == GetWalk()->GetWeb().GetMainSite() &&
            GetWalk()->GetTraverseKind() == kKindNew)
            AddRuleLink(rule.GetTargetUrl(), kLinkRuleTarget, 1, 1, false, {});
        const int items = GetRuleItemCount(rule);
        // Items are numbered from 1 up to the count; FormatPredicate and GetResult take the same
        // numbering.
        for (int item = 1; item <= items; ++item) {
            LocationMap locations;
            if (!RuleMatches(rule, locations, item, pass))
                continue;
            const int count = rule.CountMatch();
            if (!m_pageHadIssues && count >= 5 && !rule.IgnoresLimits())
                continue;
            CIssue issue;
            issue.SetRule(&rule);
            FormatIssueText(issue, item);
            // Each page in the map gets its own copy of the issue with that page's positions. A
            // page other than the checked one gets the checked page's link as referrer.
            for (auto& [where, positions] : locations) {
                CIssue copy = issue;
                copy.SetReferrer(where != page ? page->GetOwnLink() : nullptr);
                copy.GetPositions() = std::move(positions);
                where->SetStatus(kStatusHtmlError);
                AppendIssue(*where, std::move(copy));
            }
        }
    }
}

// Decides whether the rule fires for one item on this page, filling locations with pages and their
// line/column pairs. A rule of another pass never fires, nor does one switched off, nor, except
// for kWantMatch and kWantTargetPage, a page whose status is not OK.
bool CValidator::RuleMatches(CRule& rule, LocationMap& locations, int item, int pass) {
    CPage* page = GetPage();
    const int want = rule.GetWant();
    if (!page->IsStatusOk() && want != kWantMatch && want != kWantTargetPage)
        return false;
    if (GetRuleState(rule) != kRuleOn || IsRuleOff(rule) != 0)
        return false;
    if (rule.GetKind() != pass)
        return false;
    // Time is measured only while some log channel is on, which saves two clock reads per rule
    // otherwise.
    const bool timed = g_theLog.GetMask() != 0;
    const auto start =
        timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    const std::string expression = rule.FormatPredicate(item);
    // An empty predicate selects nothing, which lets kWantAllPages and kWantTargetPage fire.
    const std::vector<xmlNode*> nodes = expression.empty()
                                            ? std::vector<xmlNode*>()
                                            : GetDocument().SelectNodes(nullptr, expression);
    bool fires = false;
    switch (want) {
    case kWantMatch: fires = !nodes.empty(); break;
    case kWantAllPages: fires = nodes.empty(); break;
    // Never fires itself: it only records the first page on which the item found nodes.
    case kWantAnyPages:
        if (!nodes.empty() && !rule.GetResult(item))
            rule.SetResult(item, page);
        break;
    case kWantTargetPage:
        fires = nodes.empty() && page->GetUrl().View() == rule.GetTargetUrl();
        break;
    default: break;
    }
    if (fires && nodes.empty())
        locations[page].emplace_back(1, 1);
    if (fires) {
        const std::size_t cap = MaxLocations();
        const CLink* ownLink = page->GetOwnLink();
        for (const xmlNode* node : nodes) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            CPage* where = page;
            // A referrer-owned issue goes to the page named by the node's referrer-pageid. When
            // that is absent or unknown, it goes to the page that links to this one. With neither,
            // the node is skipped.
            if (rule.IsOwnedByReferrer()) {
                const std::optional<int> id = IntAttribute(node, "referrer-pageid");
                where = id && g_theWeb ? g_theWeb->FindPageById(*id) : nullptr;
                if (!where)
                    where = ownLink ? ownLink->GetSourcePage() : nullptr;
                if (!where)
                    continue;
            }
            const std::optional<int> line = IntAttribute(node, "zvx-line");
            const std::optional<int> column = IntAttribute(node, "zvx-col");
            // A node without both position attributes cannot be placed and is skipped. If every
            // node is skipped the rule still fires, but locations stays empty and no issue is
            // made.
            if (!line || !column)
                continue;
            std::vector<CIssue::Position>& positions = locations[where];
            // Positions beyond the cap are dropped for each page: with a cap of 3 and five
            // matching nodes, the first three are kept.
            if (positions.size() < cap)
                positions.emplace_back(*line, *column);
        }
    }
    if (timed)
        rule.AddTicks(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count());
    return fires;
}

// Appends unless the page already holds the preference's maximum (at least one). Later issues are
// dropped without notice.
void CValidator::AppendIssue(CPage& page, CIssue issue) {
    std::vector<CIssue>& issues = page.GetIssues();
    if (static_cast<int64_t>(issues.size()) >= std::max<int64_t>(1, g_thePrefs->MaxIssueCount))
        return;
    issues.push_back(std::move(issue));
}

// Queues a link for each element the record's node path selects, taking the URL from the record's
// value expression evaluated on that element.
void CValidator::ApplyParseLinks(const CParseLink& record) {
    const CXmlDoc& document = GetDocument();
    xmlNode* previous = GetCurrentNode();
    for (xmlNode* node : document.SelectNodes(nullptr, record.nodePath)) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::optional<int> line = IntAttribute(node, "zvx-line");
        const std::optional<int> column = IntAttribute(node, "zvx-col");
        if (!line || !column)
            continue;
        const std::string url = document.XPathValue(node, record.valueExpr);
        // The current node is set for each element so that an inline parse puts the target's
        // content below it. It is then restored, so the caller's position is unchanged.
        SetCurrentNode(node);
        AddRuleLink(url, record.linkType, *line, *column, record.parseInline,
                    record.expectedMimeType);
        SetCurrentNode(previous);
    }
}

// Adds a link from the checked page to the walk at the given line and column. An empty URL, a page
// without a site or a missing walk adds nothing.
void CValidator::AddRuleLink(const std::string& url, int linkType, int line, int column,
                             bool parseInline, const std::string& expectedMimeType) {
    CPage* page = GetPage();
    if (url.empty() || !page || !page->GetSite())
        return;
    IWalkContext* const walk = GetWalk();
    if (!walk) {
        g_theLog.Printf(LOG_PARSE, "CValidator::AddRuleLink: no walk to add %s to\n", url.c_str());
        return;
    }
    auto link = std::make_unique<CLink>(linkType, url, page);
    link->SetSourcePosition(line, column);
    CPage* target = walk->AddLink(*page, std::move(link));
    if (target && !expectedMimeType.empty())
        target->SetExpectedType(expectedMimeType);
    // A page that links to itself is not parsed inline, since that would parse the page into its
    // own document.
    if (parseInline && target && target != page)
        ParseInlineTarget(*target, line, column, expectedMimeType);
}

// The target's content goes into the document below the current node, in an
// element named after it; a small result is kept in the target for the
// pages that link to it next.
void CValidator::ParseInlineTarget(CPage& target, int line, int column,
                                   const std::string& expectedMimeType) {
    xmlNode* current = GetCurrentNode();
    IBrowserControl* const browser = GetWalk()->GetBrowser();
    if (!current || current->type != XML_ELEMENT_NODE || !browser)
        return;
    // A target parsed before keeps its small result as check text. That text is loaded and its
    // root copied under the current node with this link's position, with no download.
    if (!target.GetCheckText().empty()) {
        CXmlDoc cached;
        try {
            cached.LoadXml(target.GetCheckText());
        } catch (const CError&) {
            // Unreadable check text is dropped and nothing is added, so the next link to this
            // target downloads it again.
            target.DropCheckText();
            return;
        }
        if (xmlNode* copy = xmlDocCopyNode(cached.GetRoot(), GetDocument().GetDocument(), 1)) {
            dom::SetAttribute(copy, "zvx-line", int32_t{line});
            dom::SetAttribute(copy, "zvx-col", int32_t{column});
            // When xmlAddChild fails the copy belongs to no tree, so it is freed here.
            if (!xmlAddChild(current, copy))
                xmlFreeNode(copy);
        }
        return;
    }
    const std::string url(target.GetUrl().View());
    SetStatusTextRes(50004, url.c_str());
    const CPageHeaders headers = browser->DownloadPage(target, 0);
    // The element is named "zvx-" plus the current element's name, e.g. "zvx-script" below a
    // script element. It carries the download's headers as attributes.
    xmlNode* element =
        OpenElement(std::string("zvx-") + reinterpret_cast<const char*>(current->name), line,
                    column, kTextNotCollected);
    if (element) {
        SetAttribute("full-url", url);
        SetAttribute("expected-mime-type", expectedMimeType);
        SetAttribute("mime-type", headers.mimeType.View());
        SetAttribute("file-size", int32_t{headers.bytesReceived});
        SetAttribute("http-status", int32_t{headers.status});
        SetAttribute("last-modified", FileTimeToHttpDate(headers.lastModified));
        SetAttribute("last-modified-timestamp", static_cast<int64_t>(headers.lastModified));
    }
    const std::string_view mimeType = headers.mimeType.View();
    if (element && headers.IsStatusOk() && GetContentKind(mimeType) == "html") {
        // The target's parse adds no links to the checked page, and its
        // messages, kind and positions are its own, not the page's.
        CPage* page = GetPage();
        const bool collects = page->HasFlag(kPageCollectLinks);
        page->SetFlag(kPageCollectLinks, false);
        // The parser's issues, the kind and the abort state are saved here and restored after the
        // parse, so the target's parse changes none of them for the checked page.
        auto parserIssues = std::exchange(m_top->m_parserIssues, {});
        const std::string kind = m_kind;
        const int aborted = m_parsingAborted;
        ParseMimeType(browser->WritePageFile(target),
                      expectedMimeType.empty() || expectedMimeType.find('*') != std::string::npos
                          ? mimeType
                          : std::string_view(expectedMimeType));
        m_top->m_parserIssues = std::move(parserIssues);
        m_kind = kind;
        m_parsingAborted = aborted;
        page->SetFlag(kPageCollectLinks, collects);
        browser->ReleasePageBody(target);
    }
    if (!element)
        return;
    CloseElement();
    xmlBuffer* buffer = xmlBufferCreate();
    // The serialized element is cached in the target only when it is under 512 bytes, so only
    // small results are reused by the cached branch above.
    if (buffer && xmlNodeDump(buffer, GetDocument().GetDocument(), element, 0, 0) >= 0 &&
        xmlBufferLength(buffer) < 512)
        target.SetCheckText(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                            GetCurrentFileTime());
    xmlBufferFree(buffer);
}
