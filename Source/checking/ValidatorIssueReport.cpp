// The page's issues in its document, for the derived rules, and the texts
// of new issues.
#include "checking/DomNodes.h"
#include "checking/RuleSet.h"
#include "checking/Validator.h"
#include "foundation/Log.h"
#include "foundation/XmlEscape.h"
#include "platform/AsciiNoCase.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <optional>

namespace {

// A value taken from a page becomes a live link only for schemes that
// cannot run code.
bool IsSafeLinkScheme(std::string_view url) {
    // Matched without regard to case, so "HTTPS:" passes too; any other value, a javascript: one
    // for example, stays plain escaped text in FormatIssueText.
    for (std::string_view scheme : {"http:", "https:", "ftp:", "file:"})
        if (StartsWithNoCase(url, scheme))
            return true;
    return false;
}

} // namespace

// Writes the page's stored issues under the root as issues, issue, rule and categoryref elements,
// where the rules can query them. Each OpenElement has its CloseElement in the same scope, and a
// refused open makes its close a no-op, so the nesting stays paired.
void CValidator::WriteIssueReport() {
    CPage* page = GetPage();
    xmlNode* doc = GetDocument().GetRoot();
    if (!page || !doc)
        return;
    // The insertion point moves to the root, wherever the parse left it, and is not put back
    // afterwards.
    SetCurrentNode(doc);
    OpenElement("issues", 0, 0, kTextNotCollected);
    for (const CIssue& issue : page->GetIssues()) {
        const auto& positions = issue.GetPositions();
        const CIssue::Position at = positions.empty() ? CIssue::Position{0, 0} : positions.front();
        OpenElement("issue", at.first, at.second, kTextNotCollected);
        if (const CRule* rule = issue.GetRule()) {
            OpenElement("rule", 0, 0, kTextNotCollected);
            SetAttribute("class", rule->GetClassName());
            SetAttribute("priority", int32_t{rule->GetPriority()});
            SetAttribute("certainty", int32_t{rule->GetCertainty()});
            SetAttribute("ruleid", rule->GetRuleId());
            SetAttribute("state", int32_t{GetRuleState(*rule)});
            for (const auto& ref : rule->GetCategoryRefs()) {
                OpenElement("categoryref", 0, 0, kTextNotCollected);
                SetAttribute("refurl", ref->refUrl);
                SetAttribute("refname", ref->categoryName);
                SetAttribute("refsect", ref->bookmark);
                AddData(ref->categoryId);
                CloseElement();
            }
            CloseElement();
        }
        CloseElement();
    }
    CloseElement();
}

// Each "{...}" is replaced in turn. The scan goes on after the inserted text, so braces inside a
// value are not expanded again, and a "{" with no "}" after it ends the scan. For "x {#//a/@href}
// y", open is 2 and close is 13, the query is "//a/@href", and the twelve characters from index 2
// give way to the replacement.
void CValidator::FormatIssueText(CIssue& issue, int item) const {
    const CRule* rule = issue.GetRule();
    if (!rule)
        return;
    std::string text = rule->FormatDetail(item);
    std::size_t from = 0;
    while (true) {
        const std::size_t open = text.find('{', from);
        if (open == std::string::npos)
            break;
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string::npos)
            break;
        // In "{#}" the mark still counts, and the query is empty.
        const bool link = open + 1 < close && text[open + 1] == '#';
        const std::size_t start = open + 1 + (link ? 1 : 0);
        const std::string value = GetDocument().XPathValue(text.substr(start, close - start));
        const std::string escaped = XmlEscapeText(value);
        std::string replacement = escaped;
        if (link) {
            // A value naming a page the web knows becomes a source-viewer link by page id.
            // Otherwise it is an ordinary link only for a scheme IsSafeLinkScheme accepts, and
            // plain text for anything else.
            const CPage* target = nullptr;
            if (g_theWeb && !value.empty()) {
                const CLink probe(kLinkAnchor, value, nullptr);
                if (const CLink* known = g_theWeb->LookupLink(probe))
                    target = known->GetTargetPage();
            }
            if (target)
                replacement = "<a href='#' onkeypress='this.click()' onclick='viewSource( " +
                              std::to_string(target->GetPageId()) +
                              ", 0, 0 )' class='viewsource'>" + escaped +
                              "</a><span class='accessible'>,</span>";
            else if (IsSafeLinkScheme(value))
                replacement = "<a href='" + escaped + "'>" + escaped + "</a>";
        }
        text.replace(open, close - open + 1, replacement);
        from = open + replacement.size();
    }
    issue.GetTexts().push_back(std::move(text));
}

// Runs only when SetWriteIssueSummary turned it on. It adds one zvx-issue element per stored
// issue, with its position count, and only then lets each stats rule read the finished document.
// The caller's current node is restored at the end.
void CValidator::WriteIssueSummary() {
    CPage* page = GetPage();
    xmlNode* doc = GetDocument().GetRoot();
    if (!m_writeIssueSummary || !page || !doc)
        return;
    std::optional<CPerfTimerScope> timer;
    if (g_theWeb)
        timer.emplace(g_theWeb->GetTimer(kTimerStats));
    xmlNode* previous = GetCurrentNode();
    SetCurrentNode(doc);
    for (const CIssue& issue : page->GetIssues()) {
        const CRule* rule = issue.GetRule();
        // An issue without a rule still gets an element, holding just its count.
        OpenElement("zvx-issue", 0, 0, kTextNotCollected);
        if (rule) {
            SetAttribute("ruleid", rule->GetRuleId());
            SetAttribute("priority", int32_t{rule->GetPriority()});
        }
        SetAttribute("count", static_cast<int64_t>(issue.GetPositions().size()));
        if (rule) {
            for (const auto& ref : rule->GetCategoryRefs()) {
                OpenElement("category", 0, 0, kTextNotCollected);
                AddData(ref->categoryId);
                CloseElement();
            }
        }
        CloseElement();
    }
    if (g_theRuleSet)
        for (CStatsRule& stats : g_theRuleSet->GetStatsRules())
            stats.Accumulate(GetDocument());
    SetCurrentNode(previous);
}
