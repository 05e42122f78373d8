// The road of one page's check: stored issues, the page document, the rules.
#include "checking/Rule.h"
#include "checking/Validator.h"
#include "site/download/IBrowserControl.h"
#include "site/model/ContentKind.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <climits>

void CValidator::CheckPage(CPage* page) {
    if (!page)
        return;
    m_top->m_page = page;
    m_pageHadIssues = !page->GetIssues().empty();
    DropReplacedIssues(*page);
    BuildPageDocument(page);
    if (IsFullCheck(page)) {
        CheckRules(0);
        WriteIssueSummary();
    } else {
        CheckRules(1);
    }
}

// A new check finds the page's issues again; only the records of anyPages
// rules that are in force outlive it. Each dropped issue leaves its rule's
// count, and an issue without a rule (a damaged site file) simply goes.
void CValidator::DropReplacedIssues(CPage& page) {
    std::vector<CIssue> kept;
    for (CIssue& issue : page.GetIssues()) {
        CRule* rule = issue.GetRule();
        if (!rule)
            continue;
        if (rule->GetWant() != kWantAnyPages) {
            if (rule->GetPageCount() > INT_MIN)
                rule->SetPageCount(rule->GetPageCount() - 1);
        } else if (rule->GetState() == 0 && IsRuleOff(*rule) == 0) {
            kept.push_back(std::move(issue));
        }
    }
    page.GetIssues() = std::move(kept);
}

void CValidator::BuildPageDocument(CPage* page) {
    CPerfTimerScope timer(g_theWeb->GetTimer(kTimerParseValidator));
    m_page = page;
    m_document.Create();
    m_document.SetPreserveWhiteSpace(true);
    m_current = reinterpret_cast<xmlNode*>(m_document.GetDocument());
    m_opened.clear();
    m_depth = 0;
    m_pendingText.clear();
    m_parsedElements = 0;
    m_documentCut = false;
    xmlNode* doc = OpenElement("doc", 1, 1, kTextNotCollected);
    ParseMimeType(g_theBrowserControl->WritePageFile(*page), page->GetEffectiveMimeType().View());
    WritePageProperties(doc);
    CloseElementsDownTo(0);
}

bool CValidator::IsFullCheck(const CPage* page) const {
    if (!page->IsStatusOk())
        return true;
    if (int64_t{page->GetDepth()} - 1 > g_theWeb->GetDepthLimit())
        return false;
    const std::string_view expected = page->GetExpectedType().View();
    if (expected.empty() || expected == "*/*")
        return true;
    const std::string_view expectedKind = GetContentKind(expected);
    return expectedKind == "html" || expectedKind == GetContentKind(page->GetMimeType().View());
}
