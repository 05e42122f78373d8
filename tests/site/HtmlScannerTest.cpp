#include "site/HtmlScanner.h"
#include "support/BytesFile.h"

#include "HtmlParserTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kXml = -1; // MarkXml, recorded among the tokens

struct Item {
    int token;
    std::string text;
    bool operator==(const Item&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << '{' << item.token << ", \"" << item.text << "\"}";
}

class Recorder : public IHtmlScanEvents {
public:
    void ScanError(int code, std::string_view text) override {
        items.push_back({code, std::string(text)});
    }
    void MarkXml() override { items.push_back({kXml, ""}); }
    std::vector<Item> items;
};

// A scanner over a text.
struct Scanning {
    explicit Scanning(std::string_view html)
        : file(OpenBytes(html)), scanner(file.get(), strings, recorder) {}
    FilePtr file;
    CTokenStrings strings;
    Recorder recorder;
    CHtmlScanner scanner;
    TokenValue value;
};

// Tokens and scanner events in order; scanning stops at the end or after 200 tokens.
std::vector<Item> Scan(std::string_view html) {
    Scanning s(html);
    for (int i = 0; i < 200; ++i) {
        const int token = s.scanner.Next(s.value);
        if (token == 0)
            break;
        s.recorder.items.push_back({token, std::string(s.strings.Text(s.value))});
    }
    return s.recorder.items;
}

TEST(HtmlScannerTest, Tokens) {
    struct Case {
        const char* name;
        std::string html;
        std::vector<Item> items;
    };
    const Case cases[] = {
        {"anchor",
         "<a href=x.htm>text</a>",
         {{T_startAnchor, "<a"},
          {T_hrefAttr, "href"},
          {'=', "="},
          {T_value, "x.htm"},
          {T_endAnchor, "</a"}}},
        {"any letter case, quotes",
         "<A HREF = \"X\" Rel='nomap'>",
         {{T_startAnchor, "<A"},
          {T_hrefAttr, "HREF"},
          {'=', "="},
          {T_value, "X"},
          {T_relAttr, "Rel"},
          {'=', "="},
          {T_value, "nomap"}}},
        {"an unquoted value ends before CR LF",
         "<a href=p.htm\r\nrel=x>",
         {{T_startAnchor, "<a"},
          {T_hrefAttr, "href"},
          {'=', "="},
          {T_value, "p.htm"},
          {T_relAttr, "rel"},
          {'=', "="},
          {T_value, "x"}}},
        {"names that only begin with a keyword",
         "<abbr><iframe><a hreflang=en>",
         {{T_startAnchor, "<a"}, {T_entity, "hreflang"}, {'=', "="}, {T_value, "en"}}},
        // Their tokens would only fill the element's attribute list, and the
        // element's start would only be folded into the document.
        {"ordinary elements with well-formed attributes are stepped over",
         "<div class=\"a b\" id='c'\nwidth=10 src=\"x.htm\"/><p title=t>",
         {}},
        {"an ordinary element's xmlns, content and odd attributes are read as tokens",
         "<p class=a xmlns=h><p content='c'><p hidden><p a = b>",
         {{T_startTag, "<p"},
          {kXml, ""},
          {T_entity, "xmlns"},
          {'=', "="},
          {T_value, "h"},
          {T_startTag, "<p"},
          {T_contentAttr, "content"},
          {'=', "="},
          {T_value, "c"},
          {T_startTag, "<p"},
          {T_entity, "hidden"},
          {T_startTag, "<p"},
          {T_entity, "a"},
          {'=', "="},
          {T_value, "b"}}},
        {"not HTML", "  hello <a href=x>", {{E_notHTML, "h"}}},
        {"byte-order mark and blanks first", "\xEF\xBB\xBF \r\n<p >", {}},
        {"blanks after the first <", "< html><a>", {{T_startAnchor, "<a"}}},
        {"declaration",
         "<!DOCTYPE html\nPUBLIC \"x\"><p>",
         {{T_docType, "<!DOCTYPE html\nPUBLIC \"x\">"}}},
        {"comment", "<!-- <a href=x> --><b>", {}},
        {"unterminated comment", "<p><!-- <a href=x>", {}},
        {"unterminated value",
         "<a href=\"x><b>",
         {{T_startAnchor, "<a"}, {T_hrefAttr, "href"}, {'=', "="}}},
        {"xml declaration", "<?xml version=\"1.0\"?><p>", {{kXml, ""}}},
        {"xmlns",
         "<html xmlns=\"h\">",
         {{T_startTag, "<html"}, {kXml, ""}, {T_entity, "xmlns"}, {'=', "="}, {T_value, "h"}}},
        {"title collects text and line ends, references as written",
         "<title>a&amp;b <i>c</i>\n&eacute;</title>",
         {{T_startTitle, "<title"}, {T_endTitle, "a&amp;b c\n&eacute;"}}},
        // The grammar would only fold a plain end tag into the document.
        {"end tags that act keep their tokens, plain ones are stepped over",
         "<b></p></A></Script></title></div x></p\n>",
         {{T_endAnchor, "</A"},
          {T_endScript, "</Script"},
          {T_endTitle, ""},
          {T_endTag, "</div"},
          {T_entity, "x"},
          {T_endTag, "</p"}}},
        {"references outside a title are skipped", "<p>&lt;a href=x&gt;", {}},
        {"values keep their references",
         "<a href=\"a?x=1&amp;y=2\" b=&#38;>",
         {{T_startAnchor, "<a"},
          {T_hrefAttr, "href"},
          {'=', "="},
          {T_value, "a?x=1&amp;y=2"},
          {T_entity, "b"},
          {'=', "="},
          {T_value, "&#38;"}}},
        {"equals after the tag name", "<x =y><p>", {{E_unexpectedEquals, "<x ="}, {T_value, "y"}}},
        {"value missing",
         "<a href=>",
         {{T_startAnchor, "<a"}, {T_hrefAttr, "href"}, {'=', "="}, {E_brokenAttr, ">"}}},
        {"name directly followed by /",
         "<br clear/><p>",
         {{T_startTag, "<br"}, {E_brokenAttr, "clear/"}}},
        {"broken Word META",
         "<meta content=\"Inte rnet\">",
         {{T_startMeta, "<meta"},
          {E_brokenWordDoc, "content=\"Inte "},
          {T_contentAttr, "content"},
          {'=', "="},
          {T_value, "Inte rnet"}}},
        {"stray characters in a tag",
         "<p data-x=1>",
         {{T_startTag, "<p"},
          {T_entity, "data"},
          {E_unexpectedToken, "-"},
          {T_entity, "x"},
          {'=', "="},
          {T_value, "1"}}},
        {"a new tag ends an unclosed one",
         "<a class=a<a href=x>",
         {{T_startAnchor, "<a"},
          {T_entity, "class"},
          {'=', "="},
          {T_value, "a<a"},
          {T_hrefAttr, "href"},
          {'=', "="},
          {T_value, "x"}}},
        {"the next tag after blanks", "<p <a>", {{T_startTag, "<p"}, {T_startAnchor, "<a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Scan(c.html), c.items);
    }
}

TEST(HtmlScannerTest, LongRunsAcrossBufferRefillsAndLimits) {
    // A tag straddling the first 8192-byte read, a title longer than a
    // scanner piece, and a value over the 64 KB limit.
    const std::string padding(8190, 'x');
    const std::string title(3000, 't');
    const std::string huge(70000, 'v');
    const auto items =
        Scan("<p>" + padding + "<a href=y><title>" + title + "</title><img src=\"" + huge + "\">");
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0], (Item{T_startAnchor, "<a"}));
    EXPECT_EQ(items[3], (Item{T_value, "y"}));
    EXPECT_EQ(items[5], (Item{T_endTitle, title}));
    EXPECT_EQ(items[9].text, huge.substr(0, 64 * 1024));

    // Blanks are skipped in pieces too, whatever their number.
    const std::string blanks(100000, ' ');
    EXPECT_EQ(Scan("<a" + blanks + "href" + blanks + "=" + blanks + "z>"),
              (std::vector<Item>{
                  {T_startAnchor, "<a"}, {T_hrefAttr, "href"}, {'=', "="}, {T_value, "z"}}));
}

TEST(HtmlScannerTest, PositionsCountLinesAndColumns) {
    Scanning s("<p>\r\n  <a\nhref=x>");
    std::vector<std::pair<int, int>> positions;
    while (s.scanner.Next(s.value))
        positions.emplace_back(s.scanner.Line(), s.scanner.Column());
    const std::vector<std::pair<int, int>> expected = {{2, 4}, {3, 4}, {3, 5}, {3, 6}};
    EXPECT_EQ(positions, expected);

    // Attributes stepped over still count their lines and columns.
    Scanning skipped("<p class=\"x\ny\" id=ab>\n <a href=z>");
    positions.clear();
    while (skipped.scanner.Next(skipped.value))
        positions.emplace_back(skipped.scanner.Line(), skipped.scanner.Column());
    EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{{3, 3}, {3, 8}, {3, 9}, {3, 10}}));

    // Text after a tag, also after an end tag stepped over, and a title
    // collected across lines.
    Scanning text("<i>x</i> one\ntwo <a href=z><title>\nT\n</title>");
    positions.clear();
    std::string title;
    while (const int token = text.scanner.Next(text.value)) {
        positions.emplace_back(text.scanner.Line(), text.scanner.Column());
        if (token == T_endTitle)
            title = text.strings.Text(text.value);
    }
    EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{
                             {2, 6}, {2, 11}, {2, 12}, {2, 13}, {2, 20}, {4, 7}}));
    EXPECT_EQ(title, "\nT\n");

    // An ordinary element's start, given only once an attribute needs
    // tokens, keeps the position where its name ended.
    Scanning late("<p\n class=a hidden>");
    positions.clear();
    while (late.scanner.Next(late.value))
        positions.emplace_back(late.scanner.Line(), late.scanner.Column());
    EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{{1, 2}, {2, 15}}));
}

TEST(HtmlScannerTest, SkipScriptEndsAtTheScriptEndTag) {
    Scanning s("<script>document.write('<a href=\"x\">')</SCRIPT><a href=y>");
    ASSERT_EQ(s.scanner.Next(s.value), T_startScript);
    s.scanner.SkipScript();
    EXPECT_EQ(s.scanner.Next(s.value), T_endScript);
    EXPECT_EQ(s.scanner.Next(s.value), T_startAnchor);
}

} // namespace
