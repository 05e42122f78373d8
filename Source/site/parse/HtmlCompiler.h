#pragma once
// The HTML link parser's actions: turns what the grammar recognises into
// links, the title, the document type and the META directives of a page.
// The links join the web of the walk it parses for.
#include "site/parse/HtmlParser.h"
#include "site/parse/HtmlScanner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

class CLink;
class CPage;
class IWalkContext;

class CHtmlCompiler : public CHtmlParser, private IHtmlScanEvents {
public:
    // A parser whose scanner reads the open file or the bytes in memory
    // into page, adding its links through walk.
    CHtmlCompiler(CScannerInput input, CPage& page, IWalkContext& walk);
    ~CHtmlCompiler() override;

    // Parses the whole file, then commits what is still pending. A syntax
    // error the attribute lists cannot absorb, a scanner failure or a stop
    // ends only the part of the parse it hits: what was found stays.
    void Run();
    // Commits a pending anchor and META element.
    void AddUnusedLink();

    void Error(const char* message) override;
    int Lex(TokenValue& value, bool recovering) override;
    void AttrURL(std::string_view value, int linkType) override;
    void AttrISMAP() override;
    void AttrRel(std::string_view value) override;
    void AttrRev(std::string_view value) override;
    void AttrTitle(std::string_view value) override;
    void MetaName(std::string_view value) override;
    void MetaHttpEquiv(std::string_view value) override;
    void MetaContent(std::string_view value) override;
    void MetaAttr(std::string_view name, std::string_view value) override;
    void AddMeta() override;
    void ParamName(std::string_view value) override;
    void ParamValue(std::string_view value) override;
    void AddParam() override;
    void EndAnchor() override;
    void AddURL(std::string_view value, int linkType, bool fromArea) override;
    void StartApplet() override;
    void EndTitle(std::string_view text) override;
    void StartScript() override;
    void ReportError(int code) override;
    void DocType(std::string_view text) override;
    void AttrOnClick() override;

private:
    void ScanError(int code, std::string_view text) override;
    void MarkXml() override;

    // A token with its place, read ahead of the parser.
    struct Token {
        int token;
        TokenValue value;
        int line;
        int column;
    };
    // The next token from the scanner, with its position and text; 0 at the
    // end, after a stop and after a scanner failure.
    int ReadToken(TokenValue& value);
    Token Current() const { return {m_token, m_value, m_line, m_column}; }
    // An anchor's attributes, several to an anchor, are taken here without
    // the grammar: their actions are the grammar's, and the rest (class, id)
    // are read past. The current token is the first candidate; what follows
    // a name the grammar would fault is queued for it as read, so that it
    // reports the fault as it would have.
    void TakeAnchorAttrs();
    // Makes the next queued token the current one.
    void HandQueued();
    // The page's bytes as UTF-8; ValueText and TitleText also decode the
    // character references, which name Unicode characters whatever the
    // page's charset.
    std::string ToUtf8(std::string_view text) const;
    std::string ValueText(std::string_view text) const;
    std::string TitleText(std::string_view text) const;
    std::string DecodedText(std::string_view text, bool needSemicolon) const;
    // value in UTF-8.
    std::unique_ptr<CLink> MakeLink(std::string_view value, int linkType);
    void AddLinkText(std::string_view value, int linkType, bool fromArea);
    void LogError(int code, std::string_view text);
    // Logs a markup message (cut to the size of a message) with the page's URL.
    void LogMessage(const std::string& message) const;

    CPage& m_page;
    IWalkContext& m_walk;
    CHtmlScanner m_scanner;

    // The current token.
    int m_token = 0;
    TokenValue m_value;
    int m_line = 0;
    int m_column = 0;
    bool m_ended = false;
    // A token to hand out again to a parser started after a syntax error.
    bool m_replay = false;
    // Tokens read ahead, handed out before the next one is read.
    std::array<Token, 3> m_queue{};
    std::size_t m_queued = 0;
    std::size_t m_queueSize = 0;
    // The parser has just been handed the start of an anchor.
    bool m_anchorStarted = false;

    // Tags are numbered as they start, so that a rel attribute applies to the
    // anchor of its own tag, written before or after the href.
    long m_tag = 0;
    std::unique_ptr<CLink> m_anchor; // pending until "</a", the next href or the end
    long m_anchorTag = 0;
    std::string m_anchorRel;
    long m_relTag = 0;
    std::string m_rel;
    bool m_metaPending = false;
    std::string m_metaName;
    std::string m_metaContent;
    std::string m_metaCharset;
    std::string m_paramName;
    std::string m_paramValue;

    long m_item = 0; // links made
    long m_numTokens = 0;
    uint64_t m_startMs;
    uint64_t m_lastStatusMs = 0;
};
