#pragma once
// The page checker: it builds the page document, an XML description of a
// page (its elements, texts, comments, scripts and computed properties),
// which the rule set then queries. Parsers write into it through the
// document operations here; the checkers for each content kind derive from
// CValidator and run as sub-checkers of the page's own checker, which owns
// the document.
#include "checking/TextAnalysis.h"
#include "foundation/XmlDoc.h"
#include "site/model/Issue.h"

#include <libxml/tree.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CLink;
class CPageWeigher;
class CPage;
class CRule;
class IWalkContext;
struct CParseLink;

// Values of the parsing-aborted mark.
enum ParsingAborted : int {
    kParsedFully = 0,
    kTooManyLinks = 1, // more out-links than LimitLinksOut: not parsed
    kRulesSkipped = 4, // the rule passes are skipped
    kDocumentCut = 5,  // the parsers wrote more elements than a document holds
};

class CValidator {
public:
    // The parsers write at most this many elements into one page document:
    // a script gets an element for nearly every token, so a large one would
    // otherwise take two hundred times its size in memory. Beyond it, opens
    // fail and what the parsers write inside the refused elements is left
    // out; the page properties are written whatever the count.
    static constexpr int kMaxParsedElements = 50000;

    // The page's own checker, which owns the page document.
    CValidator();
    // A sub-checker writing into top's document.
    explicit CValidator(CValidator* top);
    virtual ~CValidator();
    CValidator(const CValidator&) = delete;
    CValidator& operator=(const CValidator&) = delete;

    // The content kind this checker stands for; the base gives the kind it
    // recorded for the page.
    virtual std::string GetKind() const { return m_kind; }
    // Checks text held in memory through the checker for its type, with
    // positions counted from the enclosing element's.
    virtual void ParseBuffer(std::string_view text, std::string_view mimeType);
    // Checks a file through the checker for its type.
    virtual void ParseMimeType(const std::string& file, std::string_view mimeType);

    // The entry of the page check: drops the page's stored issues that a
    // new check replaces, builds the document and applies the rules.
    void CheckPage(CPage* page);
    // Whether CheckPage writes the issue summary into the page document
    // after the rules; off unless set.
    void SetWriteIssueSummary(bool on) { m_writeIssueSummary = on; }
    // The walk the page is checked in: the links the rules find join its
    // web, and the pages they pull in are fetched through its download
    // layer. Without one (a check outside a crawl) such links are logged
    // and left out.
    void SetWalk(IWalkContext* walk) { m_walk = walk; }
    IWalkContext* GetWalk() const { return m_top->m_walk; }
    void BuildPageDocument(CPage* page);
    // False for a page beyond the depth limit, or of another kind than its
    // link expected: only the rules that ignore limits apply to it.
    bool IsFullCheck(const CPage* page) const;

    // Document operations. They act on the top checker's document; lines
    // are counted from this checker's first line. Opening returns the new
    // element, or null when it cannot be made; its close is then ignored,
    // as is a close with nothing of this checker's open.
    xmlNode* OpenElement(std::string_view name, int line, int column, int textKind);
    void CloseElement();
    void SetPosition(int line, int column);
    void SetAttribute(std::string_view name, std::string_view value);
    void SetAttribute(std::string_view name, int32_t value);
    void SetAttribute(std::string_view name, int64_t value);
    void SetAttribute(std::string_view name, double value);
    void AddData(std::string_view text);
    // Records an issue a parser raised (one per rule, with every position);
    // an issue without a rule is dropped.
    void AddParserIssue(const CIssue& issue, int line, int column);

    // The rule passes: flag 0 applies every rule, flag 1 only those that
    // ignore limits.
    void CheckRules(int flag);
    // Appends the issue's text: the rule's detail for the item, with each
    // "{xpath}" replaced by its value on the page document and each
    // "{#xpath}" by a link to the page the value names.
    void FormatIssueText(CIssue& issue, int item) const;

    // Pages a rule's matches belong to, with the positions on each.
    using LocationMap = std::map<CPage*, std::vector<CIssue::Position>>;

    // For the checkers and the stages of the check.
    CValidator* GetTopChecker() const { return m_top; }
    CPage* GetPage() const { return m_top->m_page; }
    CXmlDoc& GetDocument() const { return m_top->m_document; }
    xmlNode* GetCurrentNode() const { return m_top->m_current; }
    void SetCurrentNode(xmlNode* node) { m_top->m_current = node; }
    int GetDepth() const { return m_top->m_depth; }
    CTextAnalysis& GetTextAnalysis() const { return m_top->m_textAnalysis; }
    const std::map<std::string, CIssue>& GetParserIssues() const { return m_parserIssues; }
    void ClearParserIssues() { m_parserIssues.clear(); }
    int GetParsingAborted() const { return m_parsingAborted; }
    void SetParsingAborted(int value) { m_parsingAborted = value; }
    bool PageHadIssues() const { return m_pageHadIssues; }
    void SetKind(std::string kind) { m_kind = std::move(kind); }
    void SetNodeNamePrefix(std::string prefix) { m_prefix = std::move(prefix); }
    void SetFirstPosition(int line, int column);
    int GetLastLine() const { return m_top->m_lastLine; }
    int GetLastColumn() const { return m_top->m_lastColumn; }

private:
    // Stages of the check that act on the finished parse.
    void WritePageProperties(xmlNode* doc);
    void WriteLinkElements(xmlNode* doc, const CPage& page, CPageWeigher& weigher);
    void WriteIssueReport();
    void WriteIssueSummary();
    void RunRulePass(int pass, int flag);
    bool RuleMatches(CRule& rule, LocationMap& locations, int item, int pass);
    void ApplyParseLinks(const CParseLink& record);
    void AddRuleLink(const std::string& url, int linkType, int line, int column, bool parseInline,
                     const std::string& expectedMimeType);
    void ParseInlineTarget(CPage& target, int line, int column,
                           const std::string& expectedMimeType);
    // Appends an issue to a page, within MaxIssueCount.
    static void AppendIssue(CPage& page, CIssue issue);

    void DropReplacedIssues(CPage& page);
    // Runs parse on a sub-checker for the type, if there is one, and closes
    // whatever it left open.
    template <class Parse>
    bool RunSubChecker(std::string_view mimeType, Parse&& parse);
    void CloseElementsDownTo(std::size_t openCount);
    void FlushPendingText();
    // Top checker: whether a parser may add one more element, and whether
    // the innermost open element is one refused for want of room.
    bool HasRoomForElement();
    bool InRefusedElement() const;
    int PageLine(int line) const;

    CPage* m_page = nullptr;
    CTextAnalysis m_textAnalysis;
    // Parser issues by rule id.
    std::map<std::string, CIssue> m_parserIssues;
    CXmlDoc m_document{true};
    CValidator* m_top;
    xmlNode* m_current = nullptr;
    std::string m_pendingText;
    int m_depth = 0;
    int m_firstLine = 1;
    int m_firstColumn = 1;
    int m_lastLine = 1;
    int m_lastColumn = 1;
    std::string m_prefix;
    std::string m_kind;
    int m_parsingAborted = kParsedFully;
    bool m_pageHadIssues = false;
    // The rule ids the page's META elements switch off for the site and
    // for the page.
    std::vector<std::string> m_siteIgnore;
    std::vector<std::string> m_pageIgnore;
    // Top checker: one mark per OpenElement still to be closed, set when the
    // element was made. A close pops one; a failed open's close does nothing.
    std::vector<bool> m_opened;
    // How many marks were there when this checker began: it closes no
    // element opened before it.
    std::size_t m_baseOpenCount = 0;
    // Top checker: sub-checkers running inside each other.
    int m_nesting = 0;
    // Top checker: the elements the parsers (the sub-checkers) have made,
    // and whether one was refused because there were too many.
    int m_parsedElements = 0;
    bool m_documentCut = false;
    bool m_writeIssueSummary = false;
    IWalkContext* m_walk = nullptr;
};

// The size of a page: its declared length, else its body file's size.
int GetPageContentLength(const CPage& page);
// The page with the images and parse-link targets it pulls in, four levels
// deep, each counted once; at most INT_MAX.
int GetPageWeight(const CPage& page);

// The checker for a content type: the markup, script and Flash checkers by
// their kinds "html", "jscript" and "swf"; null for other kinds and for a
// kind whose checker is not registered.
std::unique_ptr<CValidator> NewValidator(std::string_view mimeType, CValidator* top);

// Makes a sub-checker of one content kind writing into top's document.
using ValidatorFactory = std::unique_ptr<CValidator> (*)(CValidator* top);
// Registered at start-up by the checkers; null removes one. Other kinds
// than "html", "jscript" and "swf" are ignored.
void SetValidatorFactory(std::string_view kind, ValidatorFactory factory);
