#pragma once
// The markup checker: runs the SGML parser over a page against the DTDs of
// the program's SGML catalogs, turns its events into the page document and
// its messages into parser issues. The parser never reaches the network and
// reads no file outside the catalogs and the page's own folder.
#include "checking/SgmlMessage.h"
#include "checking/Validator.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CRule;

class CHtmlValidator : public CValidator {
public:
    explicit CHtmlValidator(CValidator* top);
    ~CHtmlValidator() override;

    // A parse delivers at most kEventsPerByte data characters and parser
    // events for each byte of its page, plus kMaxEntityExpansion: only
    // entity references take a page beyond that, and there its parse ends
    // with the issue "W3cHtmlEntityExpansion". A page whose own entities
    // may expand it further is not parsed at all, with the same issue.
    static constexpr std::size_t kEventsPerByte = 4;
    static constexpr std::size_t kMaxEntityExpansion = 1'000'000;

    std::string GetKind() const override { return "html"; }
    void ParseMimeType(const std::string& file, std::string_view mimeType) override;

    // 2 (text not collected), 1 (a paragraph) or 0, by lower-case name.
    static int GetTextKind(std::string_view name);
    bool IsXmlDocument(std::string_view mimeType) const;
    // The charset as the parser may be told it: letters, digits and
    // "._:-", at most 40; anything else is no charset.
    static std::string SafeCharset(std::string_view charset);

    // The rule of a parser message: the rule set's rule of the message's id,
    // else one made in the likeness of "W3cHtmlError" and entered in the
    // rule set; null when the rule set has no "W3cHtmlError".
    static CRule* FindParserRule(const std::string& number, const std::string& text, bool entity);

    // The first lines of the messages this parse reported as issues.
    const std::vector<CSgmlMessageLine>& GetMessages() const { return m_messages; }

    // Sets the parser's environment: messages in the traditional format and
    // in English, no catalogs or search paths but ours, a fixed document
    // character set. Called once, before any parse, while one thread runs.
    static void PinEnvironment();

    struct Application;

private:
    friend struct Application;
    void ReportMessage(int type, const std::string& message, int line, int column);
    // A message of the checker's own: the issue of rule "W3cHtml" + number.
    void ReportOwnMessage(const std::string& number, const std::string& text, int line, int column);
    // Ends the page's parse with such a message, the page document marked cut.
    void StopParse(const std::string& number, const std::string& text, int line, int column);

    std::vector<CSgmlMessageLine> m_messages;
};
