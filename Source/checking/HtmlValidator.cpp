/*
 * Validates a page with the SGML parser and turns what the parser sees into the checker's page
 * document and issues. ParseMimeType reads the page and refuses it when its estimated entity
 * expansion passes the budget. It then blanks excess attributes and feeds the page to the parser
 * through an open file descriptor, inside a sandbox with no network. The nested Application
 * receives the parser's events: it opens and closes elements, sets attributes and adds text on the
 * checker, and charges each event against the same budget, so a parse that expands too far is
 * halted. Parser messages go through ReportMessage, which maps each to a rule that is found, or
 * made once per message id, and records an issue.
 */
#include <libintl.h>

#include "checking/HtmlValidator.h"

#include "checking/AttributeLimit.h"
#include "checking/DomNodes.h"
#include "checking/EntityExpansion.h"
#include "checking/RuleSet.h"
#include "checking/SgmlParserRun.h"
#include "foundation/AppHost.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/Utf8.h"
#include "foundation/XmlParse.h"
#include "platform/AsciiNoCase.h"
#include "platform/FileDescriptor.h"
#include "platform/NetworkSandbox.h"
#include "site/model/Page.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// Each parser character is taken as a code point and written out as UTF-8.
std::string Utf8(const SGMLApplication::Char* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        AppendUtf8(out, static_cast<char32_t>(text[i]));
    return out;
}

std::string Utf8(const SGMLApplication::CharString& text) { return Utf8(text.ptr, text.len); }

bool ContainsNoCase(std::string_view text, std::string_view part) {
    return FindNoCase(text, part) != std::string_view::npos;
}

int Clamp(unsigned long value) {
    // The parser's "unknown" is the largest value.
    return value >= static_cast<unsigned long>(INT_MAX) ? 0 : static_cast<int>(value);
}

// A file in memory holding text, read from its start.
int MemoryFile(const std::string& text) {
    // MFD_CLOEXEC keeps the descriptor out of any child process.
    const int fd = memfd_create("page", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop continues until all bytes are in. A
    // failed or zero-length write closes the file and gives -1.
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        written += static_cast<std::size_t>(n);
    }
    // Writing leaves the offset at the end; without the rewind the parser would read nothing.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// A rule counts only when its state is on and it is not also switched off.
bool IsRuleOn(const CRule& rule) { return GetRuleState(rule) == kRuleOn && IsRuleOff(rule) == 0; }

CIssue IssueOf(CRule& rule) {
    CIssue issue;
    issue.SetRule(&rule);
    return issue;
}

constexpr const char* kExpansionText = "entity references expand the page past what its size "
                                       "allows; the rest of the page is not checked";

// Rules made for messages stay for the run; pages that make ever new
// message texts share the general rule beyond this many.
constexpr std::size_t kMaxParserRules = 5000;
// The count is process-wide and never reset, so the cap holds across all pages.
std::size_t g_parserRulesMade = 0;

// Pages of the HTML5 document type have no DTD to be checked against; the
// log says so once.
std::atomic<bool> g_html5Logged{false};

} // namespace

// The parser's events, turned into the page document on the checker.
struct CHtmlValidator::Application : public SGMLApplication {
    explicit Application(CHtmlValidator& checker) : v(checker) {}

    struct Place {
        int line;
        int column;
    };
    // Before the parser has opened an entity no location exists, and the place is 0, 0.
    Place At(SGMLApplication::Position pos) const {
        if (!openEntity)
            return {0, 0};
        const Location location(openEntity, pos);
        return {Clamp(location.lineNumber), Clamp(location.columnNumber)};
    }

    // Ends the parse when the program stops or the page has been expanded
    // past its budget; true when it ends.
    bool Spend(std::size_t cost, SGMLApplication::Position pos) {
        // Once halted, every later event is dropped at once.
        if (halted)
            return true;
        spent += cost;
        // A stopping program halts the parse quietly; only a spent budget is reported, at the
        // event that crossed it.
        if (IsAppStopping()) {
            halted = true;
        } else if (spent > budget) {
            halted = true;
            const Place at = At(pos);
            v.StopParse("EntityExpansion", kExpansionText, at.line, at.column);
        }
        // The parser pointer is null outside ParseMimeType's run, so Halt is only called on a
        // parser that exists.
        if (halted && parser)
            parser->Halt();
        return halted;
    }

    void openEntityChange(const OpenEntityPtr& entity) override { openEntity = entity; }

    void startDtd(const StartDtdEvent& event) override {
        if (Spend(1, event.pos))
            return;
        const Place at = At(event.pos);
        const std::string name = Utf8(event.name);
        // The document type becomes an empty zvx-doctype element, with its name and identifiers as
        // attributes.
        v.OpenElement("zvx-doctype", at.line, at.column, kTextNotCollected);
        v.SetAttribute("name", name);
        if (event.haveExternalId) {
            const ExternalId& id = event.externalId;
            if (id.havePublicId)
                v.SetAttribute("publicid", Utf8(id.publicId));
            if (id.haveSystemId)
                v.SetAttribute("systemid", Utf8(id.systemId));
            if (id.haveGeneratedSystemId)
                v.SetAttribute("gensysid", Utf8(id.generatedSystemId));
        }
        v.CloseElement();
        lastDataLine = at.line;
    }

    void startElement(const StartElementEvent& event) override {
        // An element costs one plus one per attribute, so a tag with many attributes spends its
        // share up front.
        if (Spend(1 + event.nAttributes, event.pos))
            return;
        std::string name;
        // Only each character's low byte is kept, and colons are dropped before case folding, so a
        // prefix and its local name run together: 'svg:rect' gives the folded form of 'svgrect'.
        for (std::size_t i = 0; i < event.gi.len; ++i) {
            const auto c = static_cast<char>(event.gi.ptr[i] & 0xFF);
            if (c != ':')
                name += FoldAsciiCase(c);
        }
        const Place at = At(event.pos);
        lastDataLine = at.line;
        v.OpenElement(name, at.line, at.column, GetTextKind(name));
        // A feed's root element replaces the page's parser findings. The issues and messages
        // gathered so far are cleared, and the parse is marked aborted with 3, which makes
        // ReportMessage drop all later messages. The checker is then marked as RSS.
        if (name == "rss" || name == "feed") {
            v.GetTopChecker()->ClearParserIssues();
            v.m_messages.clear();
            v.SetParsingAborted(3);
            v.GetTopChecker()->SetKind("rss");
        }
        for (std::size_t i = 0; i < event.nAttributes; ++i) {
            const Attribute& attribute = event.attributes[i];
            // Implied and invalid attributes carry nothing else.
            if ((attribute.type != Attribute::cdata && attribute.type != Attribute::tokenized) ||
                attribute.defaulted != Attribute::specified)
                continue;
            std::string value;
            // CDATA values arrive in chunks and are joined, while tokenized values are lowered.
            if (attribute.type == Attribute::cdata) {
                for (std::size_t chunk = 0; chunk < attribute.nCdataChunks; ++chunk)
                    value += Utf8(attribute.cdataChunks[chunk].data);
            } else {
                value = LowerAscii(Utf8(attribute.tokens));
            }
            // Entity references expand in attribute values too.
            if (Spend(value.size(), event.pos))
                return;
            const std::string attributeName = LowerAscii(Utf8(attribute.name));
            // The checker's own names are not the page's to set: a page
            // could move its positions or its issues.
            if (attributeName.starts_with("zvx-") || attributeName == "referrer-pageid")
                continue;
            v.SetAttribute(attributeName, value);
            // A non-empty lang attribute on any element passes its value to text analysis as the
            // language.
            if (attributeName == "lang" && !value.empty())
                v.GetTextAnalysis().SetLanguage(value);
        }
        // Script and style text is gathered afresh for each such element and checked when the
        // element ends.
        if (name == "script" || name == "style") {
            scriptText.clear();
            scriptComment.clear();
            inScript = true;
        }
    }

    void endElement(const EndElementEvent& event) override {
        if (Spend(1, event.pos))
            return;
        lastDataLine = At(event.pos).line;
        const std::string name = LowerAscii(Utf8(event.gi));
        if (inScript && (name == "script" || name == "style")) {
            inScript = false;
            // When a comment was seen inside the element, the first one is checked instead of the
            // raw text.
            const std::string& text = scriptComment.empty() ? scriptText : scriptComment;
            v.ParseBuffer(text, name == "style" ? "text/css" : "text/javascript");
        }
        v.CloseElement();
    }

    void Data(const CharString& data, SGMLApplication::Position pos) {
        // Data costs one plus its length, so character data counts toward the budget character by
        // character.
        if (Spend(1 + data.len, pos))
            return;
        std::string text;
        // Line ends are dropped from the page text but kept in the script text.
        for (std::size_t i = 0; i < data.len; ++i)
            if (data.ptr[i] != '\r' && data.ptr[i] != '\n')
                AppendUtf8(text, static_cast<char32_t>(data.ptr[i]));
        if (inScript)
            scriptText += Utf8(data);
        const int line = At(pos).line;
        if (line > lastDataLine) {
            text.insert(0, static_cast<std::size_t>(std::min(line - lastDataLine, 1 << 20)), '\r');
            lastDataLine = line;
        }
        v.AddData(text);
    }
    void data(const DataEvent& event) override { Data(event.data, event.pos); }
    void sdata(const SdataEvent& event) override { Data(event.text, event.pos); }

    void pi(const PiEvent& event) override {
        if (Spend(1 + event.data.len, event.pos))
            return;
        const std::string text = Utf8(event.data);
        // The target runs up to the first space. Only an 'xml' declaration, in any letter case, is
        // kept, as a zvx-xml instruction holding the rest: 'xml version=1.0' keeps 'version=1.0'.
        const std::size_t blank = text.find(' ');
        const std::string target = text.substr(0, blank);
        if (LowerAscii(target) == "xml")
            dom::AddProcessingInstruction(v.GetCurrentNode(), "zvx-xml",
                                          blank == std::string::npos ? "" : text.substr(blank + 1));
    }

    void commentDecl(const CommentDeclEvent& event) override {
        if (Spend(1, event.pos))
            return;
        std::string text;
        for (std::size_t i = 0; i < event.nComments; ++i)
            text += Utf8(event.comments[i]);
        // The first comment in a script or style that does not start with '#' is kept, to be
        // checked in place of the element's text.
        if (inScript && scriptComment.empty() && !text.starts_with('#'))
            scriptComment = text;
        const Place at = At(event.pos);
        // Each comment declaration becomes a zvx-comment element holding the comment's text.
        if (xmlNode* element = v.OpenElement("zvx-comment", at.line, at.column, kTextNotCollected))
            dom::AddComment(element, text);
        v.CloseElement();
    }

    void error(const ErrorEvent& event) override {
        if (Spend(1, event.pos))
            return;
        const Place at = At(event.pos);
        const std::string message = Utf8(event.message);
        // A document type with neither an internal nor an external subset
        // ("<!DOCTYPE html>") has no DTD: what the parser says then is noise.
        if (message.find("no internal or external document type declaration subset") !=
            std::string::npos)
            noDtd = true;
        // noDtd stays set once it is set, so every later message of the page is sent as type -1
        // and dropped.
        v.ReportMessage(noDtd ? -1 : event.type, message, at.line, at.column);
    }

    CHtmlValidator& v;
    // Set only while ParseMimeType's parser exists.
    CSgmlParserRun* parser = nullptr;
    // Belongs to the parser, and is released before the parser is destroyed.
    OpenEntityPtr openEntity;
    // What the events may deliver: characters of data and one for each
    // event (or attribute).
    std::size_t budget = 0;
    std::size_t spent = 0;
    bool halted = false;
    // Line of the last event, from which Data counts the line breaks to put back.
    int lastDataLine = 1;
    bool noDtd = false;
    bool inScript = false;
    std::string scriptText;
    // The first qualifying comment inside the open script or style.
    std::string scriptComment;
};

CHtmlValidator::CHtmlValidator(CValidator* top) : CValidator(top) {}

CHtmlValidator::~CHtmlValidator() = default;

void CHtmlValidator::PinEnvironment() {
    // The traditional message format and a fixed UTF-8 charset keep the parser's output the same
    // whatever the user's environment holds.
    setenv("SP_MESSAGE_FORMAT", "TRADITIONAL", 1);
    setenv("SP_CHARSET_FIXED", "1", 1);
    setenv("SP_ENCODING", "utf-8", 1);
    // The parser's message table binds its text domain once, when its first
    // message is written: made now by a page that is only a word, then bound
    // to no catalogue, it speaks English whatever the user's language.
    RunWithoutNetwork([] {
        SGMLApplication ignored;
        CSgmlParserRun({}).Parse("<LITERAL>x", ignored);
    });
    bindtextdomain("OpenSP", "/dev/null");
    // The catalogue and search path variables are removed, so the user's environment cannot add to
    // the catalogues that ParseMimeType passes.
    unsetenv("SGML_CATALOG_FILES");
    unsetenv("SGML_SEARCH_PATH");
    unsetenv("SP_SYSTEM_CHARSET");
    unsetenv("SP_BCTF");
}

int CHtmlValidator::GetTextKind(std::string_view name) {
    // Names are compared exactly and in lower case. 'p' is a block, 'span' is ordinary, and
    // 'title' is not collected.
    static constexpr std::array<std::string_view, 18> kNotCollected = {
        "head",   "title",    "link",   "meta",   "script",   "style",
        "img",    "input",    "select", "option", "optgroup", "textarea",
        "button", "fieldset", "legend", "code",   "samp",     "address"};
    static constexpr std::array<std::string_view, 12> kBlock = {
        "body", "div", "p", "td", "h1", "h2", "h3", "h4", "h5", "h6", "li", "br"};
    if (std::find(kNotCollected.begin(), kNotCollected.end(), name) != kNotCollected.end())
        return kTextNotCollected;
    if (std::find(kBlock.begin(), kBlock.end(), name) != kBlock.end())
        return kTextBlock;
    return kTextOrdinary;
}

bool CHtmlValidator::IsXmlDocument(std::string_view mimeType) const {
    const CPage* page = GetPage();
    const std::string docType = page ? std::string(page->GetDocType().View()) : std::string();
    // A page flagged as XML is XML unless its document type names an HTML DTD.
    if (page && page->HasFlag(kPageIsXml))
        return !ContainsNoCase(docType, "DTD HTML");
    // Otherwise, an XML vocabulary in the document type, such as '-//W3C//DTD XHTML 1.0
    // Strict//EN', or an XML MIME type makes the page XML. Every match ignores case.
    for (const char* kind : {"XHTML", "MathML", "SVG", "SMIL"})
        if (ContainsNoCase(docType, kind))
            return true;
    for (const char* type : {"application/xhtml+xml", "application/xml", "text/xml", "text/xhtml"})
        if (ContainsNoCase(mimeType, type))
            return true;
    return false;
}

std::string CHtmlValidator::SafeCharset(std::string_view charset) {
    // Quotes and blanks are stripped, so '"UTF-8"' gives 'UTF-8'.
    std::string name;
    for (char c : charset)
        if (c != '"' && c != '\'' && c != ' ' && c != '\t')
            name += c;
    // The name is placed between quotes in the parser's input string. A name longer than 40, or
    // holding characters other than letters, digits, '.', '_', ':' and '-', gives an empty name,
    // and the caller then picks the charset itself.
    if (name.empty() || name.size() > 40)
        return {};
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != ':' &&
            c != '-')
            return {};
    // The parser knows no Windows code pages; Latin-1 is the nearest.
    if (LowerAscii(name) == "windows-1252")
        return "iso-8859-1";
    return name;
}

void CHtmlValidator::ParseMimeType(const std::string& file, std::string_view mimeType) {
    const std::string catalogs = g_thePrefs->GetSchemasFolder() + "sgml-lib";
    const bool xml = IsXmlDocument(mimeType);
    const CPage* page = GetPage();
    std::string charset = SafeCharset(page ? page->GetCharset().View() : std::string_view());
    uint32_t code = 0;
    std::optional<std::string> text = ReadWholeFile(file, code);
    if (!text) {
        g_theLog.Printf(LOG_ERROR, "CHtmlValidator: cannot read %s: code=%u\n", file.c_str(), code);
        return;
    }
    // Undeclared text is UTF-8 when it reads as UTF-8, else Latin-1.
    if (charset.empty())
        charset = IsValidUtf8(*text) ? "utf-8" : "iso-8859-1";
    const std::size_t bytes = text->size();
    // The budget allows kEventsPerByte per byte of the page, plus a fixed kMaxEntityExpansion. The
    // estimate and Application's events are both measured against this one number.
    const std::size_t budget = kEventsPerByte * bytes + kMaxEntityExpansion;
    if (CEntityExpansion::Estimate(*text, budget) > budget) {
        StopParse("EntityExpansion", kExpansionText, 1, 1);
        return;
    }
    int cutLine = 0;
    int cutColumn = 0;
    // Blanking keeps line ends, so the positions the parser reports stay those of the file.
    const bool cut = CAttributeLimit::Apply(*text, cutLine, cutColumn);
    if (cut)
        ReportOwnMessage("AttributeLimit",
                         "an element has more than " +
                             std::to_string(CAttributeLimit::kMaxAttributes) +
                             " attributes; the rest of them are not checked",
                         cutLine, cutColumn);
    // The page goes in as an open file, or a copy in memory when cut: the
    // parser may read files from the catalogs' folder only, and names
    // nothing it can be made to read.
    const FileDescriptor body(cut ? MemoryFile(*text) : open(file.c_str(), O_RDONLY | O_CLOEXEC));
    // The page's copy is freed before the parse; the parser reads from the descriptor instead.
    text.reset();
    if (body.Get() < 0) {
        g_theLog.Printf(LOG_ERROR, "CHtmlValidator: cannot open %s: errno=%d\n", file.c_str(),
                        errno);
        return;
    }
    // The parser opens the page by descriptor number in the chosen encoding; for descriptor 7 the
    // input is <OSFD encoding='utf-8'>7.
    const std::string input = "<OSFD encoding='" + charset + "'>" + std::to_string(body.Get());
    // XML pages are read with the XML catalogue, the others with the SGML one.
    const std::string catalog = catalogs + (xml ? "/xml.soc" : "/sgml.soc");

    Application application(*this);
    application.budget = budget;
    const bool ran = RunWithoutNetwork([&] {
        CSgmlParserRun parser({catalog, catalogs, xml});
        application.parser = &parser;
        // The open entity belongs to the parser: it goes first, whatever happens.
        const auto release = [&] {
            // Clearing the parser pointer also stops Spend from halting a parser that no longer
            // exists.
            application.parser = nullptr;
            application.openEntity = SGMLApplication::OpenEntityPtr();
        };
        try {
            parser.Parse(input, application);
        } catch (...) {
            release();
            throw;
        }
        release();
    });
    if (!ran)
        g_theLog.Printf(
            LOG_ERROR,
            "CHtmlValidator: %s not validated: the parser could not be kept off the network\n",
            file.c_str());
    // The exchange makes the note appear once per process, even with several checkers running at
    // once.
    if (application.noDtd && !g_html5Logged.exchange(true))
        g_theLog.Printf(LOG_PARSE,
                        "CHtmlValidator: HTML5 pages were not validated against a DTD\n");
}

void CHtmlValidator::ReportMessage(int type, const std::string& message, int line, int column) {
    // type -1: a page without a DTD, whose messages mean nothing.
    if (type < 0 || GetParsingAborted() != 0)
        return;
    const CPage* page = GetPage();
    // Messages stop counting once parsing is aborted. Pages whose status is not OK keep only their
    // errors.
    if (page && !page->IsStatusOk() &&
        (type == SGMLApplication::ErrorEvent::info || type == SGMLApplication::ErrorEvent::warning))
        return;
    if (type == SGMLApplication::ErrorEvent::otherError) {
        // A missing element declaration that does not stand at the start of the message means the
        // document type is wrong. The parse is then aborted, and BadDocType is reported in place
        // of the message.
        const std::size_t noDeclaration = message.find("DTD did not contain element declaration");
        if (noDeclaration != std::string::npos && noDeclaration > 0) {
            SetParsingAborted(2);
            CRule* badDocType = g_theRuleSet ? g_theRuleSet->FindRule("BadDocType") : nullptr;
            if (badDocType && IsRuleOn(*badDocType))
                AddParserIssue(IssueOf(*badDocType), line, column);
        } else if (message.find("URL not supported by this version") != std::string::npos) {
            // Messages about unsupported URLs are dropped altogether, and no message is kept for
            // them.
            return;
        } else if (message.find("cannot continue") != std::string::npos ||
                   message.find("missing marked section end") != std::string::npos ||
                   message.find("end not allowed in processing instruction") != std::string::npos) {
            // These fatal messages are still recorded below; the messages after them are dropped.
            SetParsingAborted(2);
        }
    }
    const std::size_t endTag = message.find("end tag for");
    // An omitted end tag is marked on the current element with zvx-end-tag-omitted set to -1.
    if (endTag != std::string::npos && message.find("omitted", endTag) != std::string::npos)
        SetAttribute("zvx-end-tag-omitted", int32_t{-1});
    std::size_t start = 0;
    bool first = true;
    // The message is split at line ends, and only its first non-empty line makes an issue and a
    // kept message, so 'a\nb' keeps 'a'. start runs to one past the size, which ends the loop.
    while (start <= message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos)
            end = message.size();
        if (end > start) {
            CSgmlMessageLine parsed =
                ParseSgmlMessageLine(std::string_view(message).substr(start, end - start));
            // A line that carries no position of its own takes the event's position.
            if (parsed.line == 0 || parsed.column == 0) {
                parsed.line = line;
                parsed.column = column;
            }
            if (first) {
                CRule* rule = FindParserRule(parsed.number, parsed.text, parsed.entity);
                if (rule && IsRuleOn(*rule))
                    AddParserIssue(IssueOf(*rule), parsed.line, parsed.column);
                m_messages.push_back(std::move(parsed));
            }
            first = false;
        }
        start = end + 1;
    }
}

void CHtmlValidator::ReportOwnMessage(const std::string& number, const std::string& text, int line,
                                      int column) {
    // Unlike the parser's messages these count after a fault has silenced
    // them: they say why the page's check is incomplete.
    CRule* rule = FindParserRule(number, text, true);
    if (rule && IsRuleOn(*rule))
        AddParserIssue(IssueOf(*rule), line, column);
    m_messages.push_back({line, column, number, 'E', text, true});
    const CPage* page = GetPage();
    g_theLog.Printf(LOG_PARSE, "CHtmlValidator: %s: %s\n", page ? page->GetUrl().c_str() : "",
                    text.c_str());
}

void CHtmlValidator::StopParse(const std::string& number, const std::string& text, int line,
                               int column) {
    ReportOwnMessage(number, text, line, column);
    SetParsingAborted(2);
    // The top checker is marked cut only when it had parsed fully; any abort state it already had
    // stays.
    if (GetTopChecker()->GetParsingAborted() == kParsedFully)
        GetTopChecker()->SetParsingAborted(kDocumentCut);
}

CRule* CHtmlValidator::FindParserRule(const std::string& number, const std::string& text,
                                      bool entity) {
    if (!g_theRuleSet)
        return nullptr;
    // Each distinct id gets its own rule, made once and found by FindRule after that.
    const std::string id = ParserRuleId(number, text, entity);
    if (CRule* rule = g_theRuleSet->FindRule(id))
        return rule;
    CRule* general = g_theRuleSet->FindRule("W3cHtmlError");
    // Without the general rule a message has no class and stays unreported.
    if (!general)
        return nullptr;
    // Past the cap, every new message falls under the general rule.
    if (g_parserRulesMade >= kMaxParserRules)
        return general;
    ++g_parserRulesMade;
    auto rule = std::make_unique<CRule>(kRuleParser);
    rule->SetRuleId(id);
    rule->SetDescription(ParserRuleDescription(text));
    rule->SetClassName(general->GetClassName());
    rule->SetCertainty(general->GetCertainty());
    // The new rule copies the general rule's class and certainty, and a copy of its first category
    // reference.
    if (!general->GetCategoryRefs().empty())
        rule->AddCategoryRef(
            std::make_unique<CRuleCategoryRef>(*general->GetCategoryRefs().front()));
    // The id without the message's arguments names the rule that helps.
    if (const CRule* base = g_theRuleSet->FindRule(ParserRuleId(number, text, true) + "-BaseRule"))
        rule->SetHelp(base->GetHelp());
    // The rule set takes ownership of the new rule, and the returned pointer refers to the rule
    // held in the set.
    return &g_theRuleSet->AddRule(std::move(rule));
}
