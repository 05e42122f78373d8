/*
 * Turns the parser's callbacks for one page into data on that page and links handed to the walk.
 * Tokens reach the parser through Lex, which takes them from a replayed token after a restart,
 * from a short queue, or from the scanner; right after an anchor's start tag it reads the anchor's
 * attributes itself in TakeAnchorAttrs. An href is held in m_anchor until the next href, EndAnchor
 * or the end of the parse commits it, and meta attributes build up until AddMeta; Run commits
 * whatever is still pending once parsing stops. Values that are not plain are converted from the
 * page's charset and have character references decoded.
 */
#include "site/parse/HtmlCompiler.h"

#include "foundation/AppHost.h"
#include "foundation/Charset.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/StringTable.h"
#include "foundation/Utf8.h"
#include "platform/AsciiNoCase.h"
#include "site/model/Clock.h"
#include "site/model/IWalkContext.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/parse/CharacterReferences.h"
#include "site/parse/PlainValue.h"

#include "HtmlParserTokens.h"

#include <algorithm>
#include <iterator>

namespace {

// LogMessage passes kMessageSize - 1 to Utf8Prefix as the limit on the logged message.
constexpr std::size_t kMessageSize = 512;
// "Analyzing link %d" starts after a second of parsing, at most ten a second.
constexpr uint64_t kStatusDelayMs = 1000;
constexpr uint64_t kStatusIntervalMs = 100;

bool Contains(std::string_view text, std::string_view word) {
    return FindNoCase(text, word) != std::string_view::npos;
}

// Tokens a parser accepts first: where a fresh parser can take up the input.
bool StartsTag(int token) {
    // ReadToken also counts these tokens in m_tag, which is how a rel and an href are known to
    // share a tag.
    switch (token) {
    case T_docType:
    case T_startTag:
    case T_endTag:
    case T_startAnchor:
    case T_endAnchor:
    case T_startApplet:
    case T_startParam:
    case T_startBase:
    case T_startLink:
    case T_startImg:
    case T_startFrame:
    case T_startScript:
    case T_endScript:
    case T_startTitle:
    case T_endTitle:
    case T_startArea:
    case T_startMeta:
    case E_unexpectedEquals: return true;
    default: return false;
    }
}

// Attribute names and values as the grammar takes them in an anchor.
bool IsOtherName(int token) { return token == T_entity || token == T_value || token == T_nameAttr; }

// An anchor's attributes that the grammar takes only with a value.
bool IsValuedAnchorAttr(int token) {
    return token == T_hrefAttr || token == T_revAttr || token == T_relAttr ||
           token == T_titleAttr || token == T_onclickAttr;
}

bool IsAttrValue(int token) { return token == T_entity || token == T_value || token == T_integer; }

// The token text in messages; "(null)" when there is none.
std::string MessageText(std::string_view text) {
    return text.empty() ? "(null)" : std::string(text);
}
} // namespace

CHtmlCompiler::CHtmlCompiler(CScannerInput input, CPage& page, IWalkContext& walk)
    : m_page(page), m_walk(walk), m_scanner(input, m_strings, *this), m_startMs(Clock().NowMs()) {}

CHtmlCompiler::~CHtmlCompiler() = default;

void CHtmlCompiler::Run() {
    while (Parse() == 1 && !m_ended) {
        // A syntax error outside every attribute list ended the parser (for
        // example "<x=>" before a tag): go on with a fresh one from the
        // token it stopped at, when that token can start a tag.
        m_replay = StartsTag(m_token);
        // Clears the anchor mark so the next token read is not taken as an anchor's attribute;
        // when the stop token cannot start a tag, m_replay stays false and that token is not
        // handed on again.
        m_anchorStarted = false;
    }
    // The parse can stop with an href whose anchor never ended and with meta attributes not yet
    // committed.
    AddUnusedLink();
}

void CHtmlCompiler::AddUnusedLink() {
    if (m_anchor) {
        g_theLog.Printf(LOG_TRACE, "CHtmlCompiler::AddUnusedLink adding unused link %s\n",
                        m_anchor->GetHref().c_str());
        EndAnchor();
    }
    if (m_metaPending)
        AddMeta();
    g_theLog.Printf(LOG_TRACE, "CHtmlCompiler::AddUnusedLink m_item %ld m_numTokens %ld\n", m_item,
                    m_numTokens);
}

int CHtmlCompiler::ReadToken(TokenValue& value) {
    // m_ended sticks: once input ended or the application is stopping, every later call returns 0.
    if (m_ended || IsAppStopping()) {
        m_ended = true;
        m_token = 0;
        return 0;
    }
    try {
        m_token = m_scanner.Next(value);
    } catch (const CError&) {
        // The scanner is dead after a failure; the parse ends as at the end
        // of the file, so that what was found is committed.
        g_theLog.Printf(LOG_ERROR, "CPage::Parse caught unexpected error\n");
        m_token = 0;
        value = {};
    }
    // Lex hands m_value back to the parser, so it is kept with the token, line and column.
    m_value = value;
    m_line = m_scanner.Line();
    m_column = m_scanner.Column();
    m_ended = m_token == 0;
    if (!m_ended)
        ++m_numTokens;
    if (StartsTag(m_token))
        ++m_tag;
    return m_token;
}

// Source order matters: the replayed token first, then tokens TakeAnchorAttrs queued, then the
// scanner; only a token fresh from the scanner can trigger the anchor look-ahead.
int CHtmlCompiler::Lex(TokenValue& value, bool recovering) {
    if (m_replay) {
        m_replay = false;
    } else if (m_queued < m_queueSize) {
        HandQueued();
    } else {
        ReadToken(value);
        // A parser recovering from an error counts the tokens it shifts.
        if (m_anchorStarted && !recovering)
            TakeAnchorAttrs();
    }
    // Set after every token, so only the token straight after T_startAnchor starts the look-ahead.
    m_anchorStarted = m_token == T_startAnchor;
    value = m_value;
    return m_token;
}

void CHtmlCompiler::HandQueued() {
    const Token& next = m_queue[m_queued++];
    m_token = next.token;
    m_value = next.value;
    m_line = next.line;
    m_column = next.column;
}

// Consumes name '=' value runs after an anchor start itself, so the grammar never sees them, and
// stops at the first token that is no attribute name, leaving it current. For <a href=x title>,
// href=x is handled, then title meets '>' instead of '=', so both are queued and reach the parser
// in turn.
void CHtmlCompiler::TakeAnchorAttrs() {
    const auto queue = [this](std::initializer_list<Token> tokens) {
        m_queued = 0;
        m_queueSize = 0;
        for (const Token& token : tokens)
            m_queue[m_queueSize++] = token;
        HandQueued();
    };
    TokenValue value;
    for (;;) {
        const bool plain = IsOtherName(m_token);
        if (!plain && !IsValuedAnchorAttr(m_token))
            return;
        const Token name = Current();
        if (ReadToken(value) != '=') {
            if (plain)
                continue; // a name alone; the token read is the next candidate
            // A valued attribute without '=' puts its name and the token after it back for the
            // parser.
            queue({name, Current()});
            return;
        }
        const Token equals = Current();
        if (!IsAttrValue(ReadToken(value))) {
            // Likewise name, '=' and the token that is no value, three tokens in all.
            queue({name, equals, Current()});
            return;
        }
        const std::string_view text = m_strings.Text(m_value);
        switch (name.token) {
        case T_hrefAttr: AttrURL(text, 1); break;
        case T_revAttr: AttrRev(text); break;
        case T_relAttr: AttrRel(text); break;
        case T_titleAttr: AttrTitle(text); break;
        case T_onclickAttr: AttrOnClick(); break;
        default: break;
        }
        ReadToken(value);
    }
}

std::string CHtmlCompiler::ToUtf8(std::string_view text) const {
    return CharsetToUtf8(text, m_page.GetCharset().View());
}

// Most values hold no reference: they keep their converted text instead of
// being copied once more.
std::string CHtmlCompiler::DecodedText(std::string_view text, bool needSemicolon) const {
    std::string utf8 = ToUtf8(text);
    if (utf8.find('&') == std::string::npos)
        return utf8;
    return DecodeCharacterReferences(utf8, needSemicolon);
}

std::string CHtmlCompiler::ValueText(std::string_view text) const {
    return DecodedText(text, true);
}

std::string CHtmlCompiler::TitleText(std::string_view text) const {
    return DecodedText(text, false);
}

// Makes a link with this page as its source, lets the walk resolve aliases, and counts it in
// m_item. With parsing begun at 0 and m_lastStatusMs at 1200, a link at 1250 ms shows nothing and
// one at 1300 ms updates the status.
std::unique_ptr<CLink> CHtmlCompiler::MakeLink(std::string_view value, int linkType) {
    auto link = std::make_unique<CLink>(linkType, value, &m_page);
    m_walk.ResolveAlias(*link);
    link->SetSourcePosition(m_line, m_column);
    ++m_item;
    const uint64_t now = Clock().NowMs();
    if (now - m_startMs >= kStatusDelayMs && now - m_lastStatusMs >= kStatusIntervalMs) {
        m_lastStatusMs = now;
        AppHost().SetStatusText(0, FormatResource(50010, static_cast<int>(m_item)));
    }
    return link;
}

// A second href before the first anchor ended commits the first, so each href becomes its own
// link. A rel met earlier in the same tag, with m_relTag equal to m_tag, goes with the new link;
// AttrRel covers a rel that comes after the href.
void CHtmlCompiler::AttrURL(std::string_view value, int linkType) {
    if (m_anchor) {
        g_theLog.Printf(LOG_TRACE, "AttrURL adding unused link %s\n", m_anchor->GetHref().c_str());
        EndAnchor();
    }
    g_theLog.Printf(LOG_TRACE, "AttrURL %.*s\n", static_cast<int>(value.size()), value.data());
    m_anchor =
        IsPlainValue(value) ? MakeLink(value, linkType) : MakeLink(ValueText(value), linkType);
    m_anchorTag = m_tag;
    m_anchorRel = m_relTag == m_tag ? m_rel : std::string();
}

void CHtmlCompiler::EndAnchor() {
    if (!m_anchor)
        return;
    std::unique_ptr<CLink> link = std::move(m_anchor);
    g_theLog.Printf(LOG_TRACE, "AddURL: adding link %s\n", link->GetUrl().c_str());
    // A rel containing nomap anywhere, in any case, flags the link kLinkNoMap, which the tree
    // builder skips.
    if (Contains(m_anchorRel, "nomap")) {
        link->SetFlag(kLinkNoMap, true);
        g_theLog.Printf(LOG_PARSE, "AddMeta: ignoring link %s due to rel=nomap tag\n",
                        link->GetUrl().c_str());
    }
    m_anchorRel.clear();
    // m_anchor is already empty, so on a page that collects no links the link is dropped.
    if (m_page.CollectsLinks())
        m_walk.AddLink(m_page, std::move(link));
}

void CHtmlCompiler::AttrRel(std::string_view value) {
    m_rel = ValueText(value);
    m_relTag = m_tag;
    // In <a href=x rel=nomap> the rel comes second and m_anchorTag equals m_tag, so it is copied;
    // a rel in a later tag leaves the link alone.
    if (m_anchor && m_anchorTag == m_tag)
        m_anchorRel = m_rel;
}

void CHtmlCompiler::AttrISMAP() {
    if (!m_anchor) {
        g_theLog.Printf(LOG_TRACE, "AttrsISMAP no current link!!!\n");
        return;
    }
    g_theLog.Printf(LOG_TRACE, "AttrISMAP: ignoring URL %s\n", m_anchor->GetUrl().c_str());
    // Replaces the pending link by one of type kLinkIsmap built from it, and that is what
    // EndAnchor commits.
    m_anchor = std::make_unique<CLink>(*m_anchor, kLinkIsmap);
}

void CHtmlCompiler::AttrRev(std::string_view value) {
    g_theLog.Printf(LOG_TRACE, "AttrRev: %.*s\n", static_cast<int>(value.size()), value.data());
}

void CHtmlCompiler::AttrTitle(std::string_view value) {
    g_theLog.Printf(LOG_TRACE, "AttrTitle: %.*s\n", static_cast<int>(value.size()), value.data());
}

void CHtmlCompiler::AttrOnClick() {}

// Same plain-or-decoded split as AttrURL, but the link is added at once instead of held.
void CHtmlCompiler::AddURL(std::string_view value, int linkType, bool fromArea) {
    if (IsPlainValue(value))
        AddLinkText(value, linkType, fromArea);
    else
        AddLinkText(ValueText(value), linkType, fromArea);
}

void CHtmlCompiler::AddLinkText(std::string_view value, int linkType, bool fromArea) {
    // A page that collects no links takes none, a base link included.
    if (!m_page.CollectsLinks())
        return;
    if (fromArea && g_thePrefs->UseAreaTags == 0) {
        g_theLog.Printf(LOG_PARSE, "AddURL: ignoring <AREA href=%.*s> due to prefs setting\n",
                        static_cast<int>(value.size()), value.data());
        return;
    }
    g_theLog.Printf(LOG_TRACE, "AddURL: adding %.*s, type %d\n", static_cast<int>(value.size()),
                    value.data(), linkType);
    std::unique_ptr<CLink> link = MakeLink(value, linkType);
    // A base link is kept on the page as its alt link and never reaches the walk.
    if (linkType == kLinkBase)
        m_page.SetAltLink(std::move(link));
    else
        m_walk.AddLink(m_page, std::move(link));
}

void CHtmlCompiler::MetaName(std::string_view value) {
    // Name and http-equiv share m_metaName; the meta stays pending until AddMeta.
    m_metaName = ValueText(value);
    m_metaPending = true;
}

void CHtmlCompiler::MetaHttpEquiv(std::string_view value) { MetaName(value); }

void CHtmlCompiler::MetaContent(std::string_view value) {
    m_metaContent = ValueText(value);
    m_metaPending = true;
}

void CHtmlCompiler::MetaAttr(std::string_view name, std::string_view value) {
    // Of other meta attributes only charset is kept, compared without case.
    if (!EqualNoCase(name, "charset"))
        return;
    m_metaCharset = ValueText(value);
    m_metaPending = true;
}

void CHtmlCompiler::AddMeta() {
    const std::string name = std::move(m_metaName);
    const std::string content = std::move(m_metaContent);
    const std::string charset = std::move(m_metaCharset);
    // Moved-from strings are valid but unspecified, so they are cleared to leave the next meta
    // empty.
    m_metaName.clear();
    m_metaContent.clear();
    m_metaCharset.clear();
    m_metaPending = false;
    // Called even when name or content is empty, before the early return.
    m_page.SetMeta(name, content);
    // <meta charset> declares what a Content-Type META would.
    if (!charset.empty() && !Contains(charset, "utf-16"))
        m_page.GetHeaders().SetCharset(charset);
    if (name.empty() || content.empty())
        return;
    if (EqualNoCase(name, "Generator")) {
        if (Contains(content, "Zelvaro") || Contains(content, "Tessarin Site Quorb")) {
            // Clearing the flag means the tree builder hangs only targets with a single in-link
            // under this page.
            m_page.SetFlag(kPagePlacesChildren, false);
            g_theLog.Printf(LOG_PARSE, "AddMeta: ignoring links in Zelvaro site map\n");
        }
    } else if (EqualNoCase(name, "Robots")) {
        // Needs the robots preference; NOFOLLOW or NONE in the content, in any case, stops the
        // page collecting links from here on, and on the main site's home page it also blocks the
        // site.
        if (g_thePrefs->UseRobotProtocol != 0 &&
            (Contains(content, "NOFOLLOW") || Contains(content, "NONE"))) {
            m_page.SetCollectLinks(false);
            CSite* const mainSite = m_walk.GetWeb().GetMainSite();
            if (mainSite && mainSite->GetHomePage() == &m_page)
                mainSite->SetBlocked(true);
            g_theLog.Printf(LOG_PARSE, "AddMeta: ignoring links due to Robots META tag\n");
        }
    } else if (EqualNoCase(name, "Content-Type")) {
        if (!Contains(content, "utf-16"))
            m_page.GetHeaders().SetContentType(content);
    } else if (EqualNoCase(name, "Refresh")) {
        // Everything after the first '=' becomes an anchor link: "5;url=a?b=c" gives "a?b=c".
        const std::size_t equals = content.find('=');
        if (equals != std::string::npos)
            AddLinkText(content.substr(equals + 1), kLinkAnchor, false);
    }
}

void CHtmlCompiler::ParamName(std::string_view value) { m_paramName = ValueText(value); }

void CHtmlCompiler::ParamValue(std::string_view value) { m_paramValue = ValueText(value); }

void CHtmlCompiler::AddParam() {
    const std::string name = std::move(m_paramName);
    const std::string value = std::move(m_paramValue);
    m_paramName.clear();
    m_paramValue.clear();
    if (g_thePrefs->UseParamTags == 0 ||
        !(Contains(name, "link") || Contains(name, "url") || Contains(name, "href")))
        return;
    g_theLog.Printf(LOG_PARSE, "AddParam: adding name=%s value=%s\n", name.c_str(), value.c_str());
    // The value is cut at its first '|': "next.html|Next" gives "next.html"; with no '|' it is
    // taken whole.
    AddLinkText(value.substr(0, value.find('|')), kLinkAnchor, false);
}

void CHtmlCompiler::StartApplet() { m_page.AddApplet(); }

void CHtmlCompiler::EndTitle(std::string_view text) {
    if (m_page.GetTitle().empty())
        m_page.SetTitle(TitleText(text));
}

void CHtmlCompiler::DocType(std::string_view text) { m_page.SetDocType(ToUtf8(text)); }

void CHtmlCompiler::StartScript() {
    // The parser has already read the token after the script tag; when that
    // is not the script's end, the body is skipped up to "</script".
    if (m_token == T_endScript || m_ended)
        return;
    m_scanner.SkipScript();
    TokenValue value;
    while (ReadToken(value) != 0 && m_token != T_endScript) {
    }
}

// Parser errors name the current token; scanner errors, in ScanError, bring their own text.
void CHtmlCompiler::ReportError(int code) { LogError(code, m_strings.Text(m_value)); }

void CHtmlCompiler::ScanError(int code, std::string_view text) { LogError(code, text); }

void CHtmlCompiler::LogError(int code, std::string_view tokenText) {
    struct Message {
        int code;
        const char* text;
        bool withToken; // followed by the token text
    };
    static constexpr Message kMessages[] = {
        {E_noCloseTag, "missing close tag", false},
        {E_noDocType, "missing DOCTYPE", false},
        {E_brokenDocType, "badly formed DOCTYPE", false},
        {E_brokenWordDoc, "missing \" after CONTENT=\"Inte", false},
        {E_brokenAttr, "unexpected character after ", true},
        {E_unexpectedToken, "unexpected markup after ", true},
        {E_unexpectedAttr, "unexpected attribute after ", true},
        {E_unexpectedEquals, "unexpected '=' after tag name", false},
        {E_notHTML, "document does not start with an HTML tag", false},
    };
    std::string message = "line " + std::to_string(m_line) + ": ";
    const auto it = std::find_if(std::begin(kMessages), std::end(kMessages),
                                 [code](const Message& m) { return m.code == code; });
    if (it == std::end(kMessages))
        message += "internal error at '" + MessageText(tokenText) + "'";
    else
        message += std::string(it->text) + (it->withToken ? MessageText(tokenText) : std::string());
    LogMessage(message);
}

void CHtmlCompiler::LogMessage(const std::string& message) const {
    g_theLog.Printf(LOG_PARSE, "%s %s\n",
                    std::string(Utf8Prefix(message, kMessageSize - 1)).c_str(),
                    m_page.GetUrl().c_str());
}

void CHtmlCompiler::Error(const char* message) {
    LogMessage("line " + std::to_string(m_line) + ": " + message + " at " +
               MessageText(m_strings.Text(m_value)));
}

void CHtmlCompiler::MarkXml() { m_page.SetFlag(kPageIsXml, true); }
