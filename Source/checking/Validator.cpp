/*
 * Builds the checked document tree. Every checker, top or sub-checker, sends its element opens,
 * closes, attributes and text to the top checker. The top checker owns the current node, the stack
 * of open entries, the pending text, the text analysis and the parser issues. Sub-checkers are
 * made per content kind by registered factories and run through RunSubChecker. RunSubChecker
 * limits their nesting and closes whatever they left open. Elements are counted against
 * kMaxParsedElements only while a sub-checker runs; after the cut, refused elements swallow their
 * attributes, text and positions.
 */
#include "checking/Validator.h"

#include "checking/DomNodes.h"
#include "checking/Latin1.h"
#include "checking/Rule.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PageStatus.h"
#include "foundation/Prefs.h"
#include "site/model/ContentKind.h"
#include "site/model/Link.h"
#include "site/model/Page.h"

#include <algorithm>
#include <climits>

namespace {

// Sub-checkers start sub-checkers for embedded content (scripts in pages,
// pages in Flash movies); content that keeps nesting is not followed.
constexpr int kMaxSubCheckerNesting = 16;

struct CheckerKind {
    std::string_view kind;
    ValidatorFactory factory;
};

// Factories stay null until SetValidatorFactory installs them; a kind without a factory gets no
// checker.
CheckerKind g_checkerKinds[] = {{"html", nullptr}, {"jscript", nullptr}, {"swf", nullptr}};

} // namespace

CValidator::CValidator() : m_top(this) {}

// With no top given, the checker is its own top. m_baseOpenCount keeps this checker's CloseElement
// from closing elements that were open when it was created.
CValidator::CValidator(CValidator* top)
    : m_top(top ? top : this), m_baseOpenCount(m_top->m_opened.size()) {}

CValidator::~CValidator() = default;

void CValidator::SetFirstPosition(int line, int column) {
    m_firstLine = line;
    m_firstColumn = column;
}

int CValidator::PageLine(int line) const {
    const int64_t pageLine = int64_t{m_firstLine} + line - 1;
    return static_cast<int>(std::clamp<int64_t>(pageLine, INT_MIN, INT_MAX));
}

xmlNode* CValidator::OpenElement(std::string_view name, int line, int column, int textKind) {
    CValidator& top = *m_top;
    // Pending text goes into the parent before the child opens, which keeps the text order.
    top.FlushPendingText();
    top.m_lastLine = PageLine(line);
    top.m_lastColumn = column;
    // The name takes this checker's own prefix, not the top's.
    xmlNode* element = top.HasRoomForElement()
                           ? dom::AddElement(top.m_current, m_prefix + std::string(name))
                           : nullptr;
    // Refused elements are pushed as false, so every OpenElement still pairs with one
    // CloseElement.
    top.m_opened.push_back(element != nullptr);
    if (!element)
        return nullptr;
    top.m_current = element;
    dom::SetAttribute(element, "zvx-line", int32_t{top.m_lastLine});
    dom::SetAttribute(element, "zvx-col", int32_t{top.m_lastColumn});
    ++top.m_depth;
    top.m_textAnalysis.PushState(textKind);
    return element;
}

bool CValidator::HasRoomForElement() {
    // Outside any sub-checker, elements are not counted.
    if (m_nesting == 0)
        return true;
    if (m_parsedElements < kMaxParsedElements) {
        ++m_parsedElements;
        return true;
    }
    if (!m_documentCut) {
        m_documentCut = true;
        // An earlier abort reason is kept; the log line is written only once.
        if (m_parsingAborted == kParsedFully)
            m_parsingAborted = kDocumentCut;
        g_theLog.Printf(LOG_PARSE,
                        "CValidator: %s has more than %d elements; the rest is left out\n",
                        m_page ? m_page->GetUrl().c_str() : "", kMaxParsedElements);
    }
    return false;
}

bool CValidator::InRefusedElement() const {
    return m_documentCut && !m_opened.empty() && !m_opened.back();
}

void CValidator::CloseElement() {
    CValidator& top = *m_top;
    top.FlushPendingText();
    // Entries opened before this checker was created are left to their owner.
    if (top.m_opened.size() <= m_baseOpenCount)
        return;
    const bool opened = top.m_opened.back();
    top.m_opened.pop_back();
    // A refused entry only leaves the stack. The root has no parent and is never closed.
    if (!opened || !top.m_current || !top.m_current->parent)
        return;
    xmlNode* closed = top.m_current;
    top.m_current = closed->parent;
    --top.m_depth;
    const CTextRecord record = top.m_textAnalysis.PopState();
    // The longest figures are written only when text with letters was analysed at this close.
    if (record.counts.letters > 0) {
        dom::SetAttribute(closed, "zvx-longest-paragraph", int32_t{record.counts.longestParagraph});
        dom::SetAttribute(closed, "zvx-longest-sentence", int32_t{record.counts.longestSentence});
        dom::SetAttribute(closed, "zvx-longest-word", int32_t{record.counts.longestWord});
    }
    dom::SetAttribute(closed, "zvx-text-type", int32_t{record.textKind});
}

void CValidator::CloseElementsDownTo(std::size_t openCount) {
    // Closes through the top checker, whose base count does not stop the loop.
    while (m_top->m_opened.size() > openCount)
        m_top->CloseElement();
}

void CValidator::SetPosition(int line, int column) {
    CValidator& top = *m_top;
    if (top.InRefusedElement())
        return;
    top.m_lastLine = PageLine(line);
    top.m_lastColumn = column;
    dom::SetAttribute(top.m_current, "zvx-line", int32_t{top.m_lastLine});
    dom::SetAttribute(top.m_current, "zvx-col", int32_t{top.m_lastColumn});
}

void CValidator::SetAttribute(std::string_view name, std::string_view value) {
    if (!m_top->InRefusedElement())
        dom::SetAttribute(m_top->m_current, name, value);
}

void CValidator::SetAttribute(std::string_view name, int32_t value) {
    if (!m_top->InRefusedElement())
        dom::SetAttribute(m_top->m_current, name, value);
}

void CValidator::SetAttribute(std::string_view name, int64_t value) {
    if (!m_top->InRefusedElement())
        dom::SetAttribute(m_top->m_current, name, value);
}

void CValidator::SetAttribute(std::string_view name, double value) {
    if (!m_top->InRefusedElement())
        dom::SetAttribute(m_top->m_current, name, value);
}

void CValidator::AddData(std::string_view text) {
    // Text is buffered so that adjacent pieces become one text node and one append to the
    // analysis.
    if (!m_top->InRefusedElement())
        m_top->m_pendingText += text;
}

void CValidator::FlushPendingText() {
    if (m_pendingText.empty())
        return;
    dom::AppendText(m_current, m_pendingText);
    // The tree gets UTF-8 and the analysis gets Latin-1.
    m_textAnalysis.AppendText(Utf8ToLatin1(m_pendingText));
    m_pendingText.clear();
}

void CValidator::AddParserIssue(const CIssue& issue, int line, int column) {
    const CRule* rule = issue.GetRule();
    if (!rule)
        return;
    if (CPage* page = GetPage())
        page->SetStatus(kStatusHtmlError);
    const CIssue::Position position{PageLine(line), column};
    // One entry is kept per rule id; later issues of that rule only add positions.
    const auto entry = m_top->m_parserIssues.try_emplace(rule->GetRuleId(), issue).first;
    // A page that repeats one fault without end keeps the first positions.
    auto& positions = entry->second.GetPositions();
    // At least one position is kept, even when MaxLocationCount is 0 or negative.
    if (static_cast<int64_t>(positions.size()) < std::max<int64_t>(1, g_thePrefs->MaxLocationCount))
        positions.push_back(position);
}

template <class Parse>
bool CValidator::RunSubChecker(std::string_view mimeType, Parse&& parse) {
    CValidator& top = *m_top;
    // Past the nesting limit, no sub-checker runs, and the caller falls back as if none existed.
    if (top.m_nesting >= kMaxSubCheckerNesting)
        return false;
    std::unique_ptr<CValidator> sub = NewValidator(mimeType, &top);
    if (!sub)
        return false;
    // The open count is taken before parsing, so elements left open are closed below even after a
    // CError.
    const std::size_t openCount = top.m_opened.size();
    ++top.m_nesting;
    try {
        parse(*sub);
    } catch (const CError& error) {
        // A checker that fails leaves what it wrote; the page is still checked.
        g_theLog.Printf(LOG_ERROR, "CValidator: %s checker failed: %s\n", sub->GetKind().c_str(),
                        error.what());
    }
    --top.m_nesting;
    CloseElementsDownTo(openCount);
    return true;
}

void CValidator::ParseMimeType(const std::string& file, std::string_view mimeType) {
    const bool checked = RunSubChecker(mimeType, [&](CValidator& sub) {
        // Only the top checker records its kind, from its sub-checker.
        if (this == m_top)
            m_kind = sub.GetKind();
        const CPage* page = GetPage();
        // A page with more out-links than the limit is not parsed and is marked kTooManyLinks.
        if (page &&
            static_cast<int64_t>(page->GetOutLinks().size()) > int64_t{g_thePrefs->LimitLinksOut}) {
            m_parsingAborted = kTooManyLinks;
            return;
        }
        if (!page || page->IsStatusOk())
            sub.ParseMimeType(file, mimeType);
    });
    // No sub-checker ran, because of the nesting limit or a missing factory, so the kind comes
    // from the MIME type.
    if (!checked)
        m_kind = GetContentKind(mimeType);
}

void CValidator::ParseBuffer(std::string_view text, std::string_view mimeType) {
    RunSubChecker(mimeType, [&](CValidator& sub) {
        // The embedded buffer starts at the top checker's last position, so its lines are reported
        // as page lines.
        sub.SetFirstPosition(m_top->m_lastLine, m_top->m_lastColumn);
        sub.ParseBuffer(text, mimeType);
    });
}

std::unique_ptr<CValidator> NewValidator(std::string_view mimeType, CValidator* top) {
    const std::string_view kind = GetContentKind(mimeType);
    for (const CheckerKind& checker : g_checkerKinds)
        if (checker.kind == kind)
            return checker.factory ? checker.factory(top) : nullptr;
    return nullptr;
}

// An unknown kind is ignored; registering a kind again replaces its factory.
void SetValidatorFactory(std::string_view kind, ValidatorFactory factory) {
    for (CheckerKind& checker : g_checkerKinds)
        if (checker.kind == kind)
            checker.factory = factory;
}
