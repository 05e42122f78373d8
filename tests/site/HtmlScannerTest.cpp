/*
 * Checks the HTML scanner by scanning small and large texts and comparing what it returns with
 * tables of expected results. It compares the tokens, the error and XML events it reports through
 * its event interface, and the line and column it gives with each token. Most helpers scan each
 * text twice, once written to a file and once held in memory, and require both results to match,
 * so the other checks apply to both kinds of input. Scanning bundles a file, a token-string store,
 * a recorder and a scanner for one text, and ScanFrom and StreamFrom run a scanner to the end into
 * vectors. Further tests move tags across read boundaries, compare a corpus of pages scanned with
 * and without hand-taken steps, and check SkipScript.
 */
#include "site/parse/HtmlScanner.h"
#include "harness/HtmlTokenStream.h"
#include "harness/TempDir.h"
#include "support/BytesFile.h"

#include "HtmlParserTokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Events and tokens land in one vector, so the expected lists also check where an XML mark falls
// relative to the tokens around it.
constexpr int kXml = kScannedXml; // MarkXml, recorded among the tokens

// One recorded entry: a token or error code with its text. The defaulted equality lets whole
// vectors be compared by EXPECT_EQ.
struct Item {
    int token;
    std::string text;
    bool operator==(const Item&) const = default;
};

// Lets gtest print a mismatched entry as {code, "text"} in failure messages.
std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << '{' << item.token << ", \"" << item.text << "\"}";
}

// Appends scanner events to the same vector that ScanFrom appends tokens to. An event raised
// during a call to Next is therefore stored before the token that call returns, which is the order
// the expected lists use.
class Recorder : public IHtmlScanEvents {
public:
    // The error code is stored in the token slot, so codes such as E_brokenAttr sit among tokens
    // in the expected lists.
    void ScanError(int code, std::string_view text) override {
        items.push_back({code, std::string(text)});
    }
    // The XML mark carries no text, so it is recorded with an empty string.
    void MarkXml() override { items.push_back({kXml, ""}); }
    std::vector<Item> items;
};

// A scanner over a text, read from a file or in place.
struct Scanning {
    // When held is false, the text is written out through OpenBytes and the scanner reads that
    // file. When held is true, file stays null and the scanner reads the text in place. The
    // scanner is declared after file, strings and recorder, so those are already built when it is
    // constructed from them; moving it earlier would hand it unbuilt members.
    explicit Scanning(std::string_view html, bool held = false)
        : file(held ? nullptr : OpenBytes(html)),
          scanner(held ? CScannerInput(html) : CScannerInput(file.get()), strings, recorder) {}
    // Keeps the opened file alive for as long as the scanner reads from it.
    FilePtr file;
    // Receives the text of each token; value refers into it, and Text turns that reference back
    // into a string.
    CTokenStrings strings;
    Recorder recorder;
    CHtmlScanner scanner;
    // Filled by each call to Next; it is read before the next call replaces it.
    TokenValue value;
};

// Tokens and scanner events in order; scanning stops at the end or after 200 tokens.
std::vector<Item> ScanFrom(std::string_view html, bool held) {
    // The 200-token cap ends the loop even if the scanner never returns 0, so the tests fail
    // instead of hanging.
    Scanning s(html, held);
    for (int i = 0; i < 200; ++i) {
        const int token = s.scanner.Next(s.value);
        // Next returns 0 at the end of the input, and that end is not recorded as an item.
        if (token == 0)
            break;
        s.recorder.items.push_back({token, std::string(s.strings.Text(s.value))});
    }
    return s.recorder.items;
}

// The same text in place gives the same tokens as from a file.
std::vector<Item> Scan(std::string_view html) {
    // The file result is the one returned. EXPECT rather than ASSERT reports a held-text mismatch
    // while still letting the caller compare the file result.
    std::vector<Item> items = ScanFrom(html, false);
    EXPECT_EQ(ScanFrom(html, true), items);
    return items;
}

// Checks which constructs yield tokens. Anchors, titles, scripts, images, META, declarations,
// acting end tags and attributes that need tokens all yield them. Ordinary elements with
// well-formed attributes, comments and character references outside values and titles yield
// nothing.
TEST(HtmlScannerTest, Tokens) {
    struct Case {
        const char* name;
        std::string html;
        std::vector<Item> items;
    };
    // Reading one case: for "not HTML" the first non-blank character is 'h', not '<', so the scan
    // reports E_notHTML with that character and yields nothing from the anchor after it. In "a new
    // tag ends an unclosed one", the unquoted value absorbs "a<a", and the href after it is still
    // read as an attribute.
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
    // SCOPED_TRACE adds the case name to any failure message, because the loop body is shared by
    // all cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Scan(c.html), c.items);
    }
}

// Scans long runs so that reads from the file are refilled partway through tokens.
TEST(HtmlScannerTest, LongRunsAcrossBufferRefillsAndLimits) {
    // A tag straddling the first 8192-byte read, a title longer than a
    // scanner piece, and a value over the 64 KB limit.
    const std::string padding(8190, 'x');
    const std::string title(3000, 't');
    const std::string huge(70000, 'v');
    const auto items =
        Scan("<p>" + padding + "<a href=y><title>" + title + "</title><img src=\"" + huge + "\">");
    // The ten items are: the anchor's four tokens, the title's start and end, the img start, src,
    // '=' and the value, so index 5 is the title text and index 9 is the value.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0], (Item{T_startAnchor, "<a"}));
    EXPECT_EQ(items[3], (Item{T_value, "y"}));
    EXPECT_EQ(items[5], (Item{T_endTitle, title}));
    // A value longer than 65536 bytes is cut to its first 65536 bytes rather than ending the scan.
    EXPECT_EQ(items[9].text, huge.substr(0, 64 * 1024));

    // Blanks are skipped in pieces too, whatever their number.
    const std::string blanks(100000, ' ');
    // 100000 blanks between each part of the anchor still yield only its four tokens.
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

// A token, or a scanner event (at 0:0), with the position the scanner gives
// with it; the stream ends with the position given with the end.
using Placed = ScannedToken;

// The file is held in a local so it stays open for the whole ScanHtmlTokens call.
std::vector<Placed> StreamFrom(std::string_view html, bool held) {
    const FilePtr file(held ? nullptr : OpenBytes(html));
    return ScanHtmlTokens(held ? CScannerInput(html) : CScannerInput(file.get()));
}

// The same text in place gives the same stream as from a file.
std::vector<Placed> Stream(std::string_view html) {
    std::vector<Placed> stream = StreamFrom(html, false);
    EXPECT_EQ(StreamFrom(html, true), stream);
    return stream;
}

// Same idea as Tokens, but each entry also checks its position, and each stream ends with the end
// entry and its position.
TEST(HtmlScannerTest, StreamsWithPositions) {
    struct Case {
        const char* name;
        std::string html;
        std::vector<Placed> stream;
    };
    // Names around 64 characters. Worked through the first case: 63- and 64-character names are
    // stepped over. The 65-character name starts with '<' at column 152, so "<" plus 64 'n' ends
    // at column 216. The 65th 'n' is then read as an attribute name at 217, followed by " class"
    // ending at 223.
    const std::string n63(63, 'n'), n64(64, 'n'), n65(65, 'n');
    const std::string a64(64, 'b'), a65(65, 'b');
    using namespace std::string_literals;
    // Entries at 0:0 are events. A quote left open swallows the rest of the input, as the two
    // unterminated cases show, where only the end entry remains.
    const Case cases[] = {
        {"names of 63, 64 and 65 characters",
         "<" + n63 + " class=\"c\">x<" + n64 + " class=c>y<" + n65 + " class=c>z<a>",
         {{T_startTag, "<" + n64, 1, 216},
          {T_entity, "n", 1, 217},
          {T_entity, "class", 1, 223},
          {'=', "=", 1, 224},
          {T_value, "c", 1, 225},
          {T_startAnchor, "<a", 1, 229},
          {0, "", 1, 230}}},
        {"end tags of 63, 64 and 65 characters",
         "<p></" + n63 + ">x</" + n64 + ">y</" + n65 + "><a>",
         {{T_endTag, "</" + n64, 1, 204},
          {T_entity, "n", 1, 205},
          {T_startAnchor, "<a", 1, 208},
          {0, "", 1, 209}}},
        {"attribute names of 64 and 65 characters",
         "<p " + a64 + "=\"v\">x<p " + a65 + "=\"v\">y<a>",
         {{T_startTag, "<p", 1, 75},
          {T_entity, a64, 1, 140},
          {T_entity, "b", 1, 141},
          {'=', "=", 1, 142},
          {T_value, "v", 1, 145},
          {T_startAnchor, "<a", 1, 149},
          {0, "", 1, 150}}},
        {"xmlns and content, in any case",
         "<span XMLNS=\"x\"><span Content='c'><span xmlns_x=\"y\" contents=z><a>",
         {{T_startTag, "<span", 1, 5},
          {kXml, "", 0, 0},
          {T_entity, "XMLNS", 1, 11},
          {'=', "=", 1, 12},
          {T_value, "x", 1, 15},
          {T_startTag, "<span", 1, 21},
          {T_contentAttr, "Content", 1, 29},
          {'=', "=", 1, 30},
          {T_value, "c", 1, 33},
          {T_startAnchor, "<a", 1, 65},
          {0, "", 1, 66}}},
        {"equals after the name",
         "<span =x>a<span=y>b<span\n=z>c<span  =w><a>",
         {{E_unexpectedEquals, "<span =", 1, 7},
          {T_value, "x", 1, 8},
          {E_unexpectedEquals, "<span=", 1, 16},
          {T_value, "y", 1, 17},
          {T_startTag, "<span", 1, 24},
          {'=', "=", 2, 1},
          {T_value, "z", 2, 2},
          {T_startTag, "<span", 2, 9},
          {'=', "=", 2, 12},
          {T_value, "w", 2, 13},
          {T_startAnchor, "<a", 2, 16},
          {0, "", 2, 17}}},
        {"unquoted values",
         "<span class=x/>a<p a=<b>b<p a=b=c>c<p a=b\"c>d<a>",
         {{T_startTag, "<p", 1, 27},
          {'=', "=", 1, 32},
          {T_value, "c", 1, 33},
          {T_startTag, "<p", 1, 37},
          {E_unexpectedToken, "\"", 0, 0},
          {T_entity, "c", 1, 43},
          {T_startAnchor, "<a", 1, 47},
          {0, "", 1, 48}}},
        {"odd attribute forms",
         "<p class= a><p class =a><p class=><p class==a><p a='b'c='d'><p a=\"b\"'c'><p 1a=b><p "
         "_a=b #c=d><p hidden><a>",
         {{T_startTag, "<p", 1, 2},
          {T_entity, "class", 1, 8},
          {'=', "=", 1, 9},
          {T_value, "a", 1, 11},
          {T_startTag, "<p", 1, 14},
          {T_entity, "class", 1, 20},
          {'=', "=", 1, 22},
          {T_value, "a", 1, 23},
          {T_startTag, "<p", 1, 26},
          {T_entity, "class", 1, 32},
          {'=', "=", 1, 33},
          {E_brokenAttr, ">", 0, 0},
          {T_startTag, "<p", 1, 36},
          {T_entity, "class", 1, 42},
          {'=', "=", 1, 43},
          {E_brokenAttr, "=", 0, 0},
          {T_entity, "a", 1, 45},
          {T_startTag, "<p", 1, 62},
          {E_unexpectedToken, "'", 0, 0},
          {T_entity, "c", 1, 70},
          {E_unexpectedToken, "'", 0, 0},
          {T_startTag, "<p", 1, 74},
          {T_integer, "1a", 1, 77},
          {'=', "=", 1, 78},
          {T_value, "b", 1, 79},
          {T_startTag, "<p", 1, 95},
          {T_entity, "hidden", 1, 102},
          {T_startAnchor, "<a", 1, 105},
          {0, "", 1, 106}}},
        {"unterminated double quote", "<span class=\"x>y<a href=z>\n<b>", {{0, "", 2, 3}}},
        {"unterminated single quote", "<span class='x>y<a href=z>", {{0, "", 1, 26}}},
        {"line ends in values and tags",
         "<span title='a\nb' \n class=\"c\nd\"\n>t\n<a>\n</span\n><a>",
         {{T_startAnchor, "<a", 6, 2},
          {T_endTag, "</span", 7, 6},
          {T_startAnchor, "<a", 8, 3},
          {0, "", 8, 4}}},
        {"CR LF and lone CR",
         "<p\r\nclass=a\r\n>\r\n<a>x\ry<p\rclass=\"b\rc\"\r>\r<a>",
         {{T_startAnchor, "<a", 4, 2}, {T_startAnchor, "<a", 4, 25}, {0, "", 4, 26}}},
        {"NUL bytes",
         "<p class=\"a\0b\">x\0y<a><p cl\0ass=a><a><p class=a\0b><a></p\0><a><\0p><a>"s,
         {{T_startAnchor, "<a", 1, 20},
          {T_startTag, "<p", 1, 23},
          {T_entity, "cl", 1, 26},
          {E_unexpectedToken, "\000"s, 0, 0},
          {T_entity, "ass", 1, 30},
          {'=', "=", 1, 31},
          {T_value, "a", 1, 32},
          {T_startAnchor, "<a", 1, 35},
          {T_startAnchor, "<a", 1, 51},
          {T_endTag, "</p", 1, 55},
          {E_unexpectedToken, "\000"s, 0, 0},
          {T_startAnchor, "<a", 1, 59},
          {T_startAnchor, "<a", 1, 66},
          {0, "", 1, 67}}},
        {"special names in upper case",
         "<A HREF=x>t</A><TITLE>a<B>b</B></TITLE><Script>x</SCRIPT><IMG SRC=i><META NAME=n>",
         {{T_startAnchor, "<A", 1, 2},
          {T_hrefAttr, "HREF", 1, 7},
          {'=', "=", 1, 8},
          {T_value, "x", 1, 9},
          {T_endAnchor, "</A", 1, 14},
          {T_startTitle, "<TITLE", 1, 21},
          {T_endTitle, "ab", 1, 38},
          {T_startScript, "<Script", 1, 46},
          {T_endScript, "</SCRIPT", 1, 56},
          {T_startImg, "<IMG", 1, 61},
          {T_srcAttr, "SRC", 1, 65},
          {'=', "=", 1, 66},
          {T_value, "i", 1, 67},
          {T_startMeta, "<META", 1, 73},
          {T_nameAttr, "NAME", 1, 78},
          {'=', "=", 1, 79},
          {T_value, "n", 1, 80},
          {0, "", 1, 81}}},
        {"names that begin like special ones",
         "<abbr>x</abbr><a>y</a ><ab>z</ab ></abbr "
         "><titles></titles><scripts></scripts><imgs><metas class=x><doctype x><Doctype-x "
         "y=z><doctypes>",
         {{T_startAnchor, "<a", 1, 16},
          {T_endAnchor, "</a", 1, 21},
          {T_endTag, "</ab", 1, 32},
          {T_endTag, "</abbr", 1, 40},
          {T_docType, "<doctype x>", 1, 110},
          {0, "", 1, 135}}},
        {"name characters",
         "<p.x:y-z class=a>t</p.x:y-z><p#x><h1.2>u</h1.2><a>",
         {{T_startTag, "<p", 1, 30},
          {T_entity, "#x", 1, 32},
          {T_startAnchor, "<a", 1, 49},
          {0, "", 1, 50}}},
        {"empty-element ends",
         "<p/><p / ><p/ ><br/><hr class=a /><hr class=a/ ><a>",
         {{T_startTag, "<p", 1, 6},
          {E_unexpectedToken, "/", 0, 0},
          {T_startTag, "<p", 1, 12},
          {E_unexpectedToken, "/", 0, 0},
          {T_startAnchor, "<a", 1, 50},
          {0, "", 1, 51}}},
        {"end tag forms",
         "<p></p x></p\n></p/></ p></></1></p ><a>",
         {{T_endTag, "</p", 1, 6},
          {T_entity, "x", 1, 8},
          {T_endTag, "</p", 1, 12},
          {T_endTag, "</p", 2, 4},
          {T_endTag, "</p", 2, 21},
          {T_startAnchor, "<a", 2, 25},
          {0, "", 2, 26}}},
        {"a title collects across plain tags",
         "<title>a<span class=x>b</span>c&amp;\n</title><a>",
         {{T_startTitle, "<title", 1, 6},
          {T_endTitle, "abc&amp;\n", 2, 7},
          {T_startAnchor, "<a", 2, 10},
          {0, "", 2, 11}}},
        {"comments, instructions and declarations between plain tags",
         "<p><!-- x --><span>y</span><?pi?><!DOCTYPE z><em>q</em><a>",
         {{T_docType, "<!DOCTYPE z>", 1, 45}, {T_startAnchor, "<a", 1, 57}, {0, "", 1, 58}}},
        {"tags that follow each other",
         "<p><p><p></p></p><li><em></em></li><a>",
         {{T_startAnchor, "<a", 1, 37}, {0, "", 1, 38}}},
        {"script text scanned as content",
         "<p><script>if (a<b) x='<span>';</script><a>",
         {{T_startScript, "<script", 1, 10},
          {T_startTag, "<b", 1, 18},
          {E_unexpectedToken, ")", 0, 0},
          {T_entity, "x", 1, 21},
          {'=', "=", 1, 22},
          {T_value, "<span>", 1, 30},
          {E_unexpectedToken, ";", 0, 0},
          {E_unexpectedToken, "<", 0, 0},
          {E_unexpectedToken, "/", 0, 0},
          {T_entity, "script", 1, 39},
          {T_startAnchor, "<a", 1, 42},
          {0, "", 1, 43}}},
        {"high bytes",
         "<p class=\"\xC3\xA9\">\xC3\xA9<p\xC3\xA9 a=b><a>",
         {{T_startTag, "<p", 1, 18},
          {E_unexpectedToken, "\303", 0, 0},
          {E_unexpectedToken, "\251", 0, 0},
          {T_entity, "a", 1, 22},
          {'=', "=", 1, 23},
          {T_value, "b", 1, 24},
          {T_startAnchor, "<a", 1, 27},
          {0, "", 1, 28}}},
        {"tag at the end of the input", "<span class=\"x\"", {{0, "", 1, 15}}},
        {"unquoted value at the end of the input", "<span class=x", {{0, "", 1, 13}}},
        {"end tag at the end of the input",
         "<p>x</span",
         {{T_endTag, "</span", 1, 10}, {0, "", 1, 10}}},
        {"equals at the end of the input",
         "<span =",
         {{E_unexpectedEquals, "<span =", 1, 7}, {0, "", 1, 7}}},
        {"values taken whole",
         "<a href=\"\0x\" title='y\nz' rel=\"a\rb\">t</a><img src=''><p class=\"\0\"><a>"s,
         {{T_startAnchor, "<a", 1, 2},
          {T_hrefAttr, "href", 1, 7},
          {'=', "=", 1, 8},
          {T_value, "\000x"s, 1, 12},
          {T_titleAttr, "title", 1, 18},
          {'=', "=", 1, 19},
          {T_value, "y\nz", 2, 2},
          {T_relAttr, "rel", 2, 6},
          {'=', "=", 2, 7},
          {T_value, "a\rb", 2, 12},
          {T_endAnchor, "</a", 2, 17},
          {T_startImg, "<img", 2, 22},
          {T_srcAttr, "src", 2, 26},
          {'=', "=", 2, 27},
          {T_value, "", 2, 29},
          {T_startAnchor, "<a", 2, 45},
          {0, "", 2, 46}}},
        {"value left open at the end of the input",
         "<a href=\"x\ny",
         {{T_startAnchor, "<a", 1, 2},
          {T_hrefAttr, "href", 1, 7},
          {'=', "=", 1, 8},
          {0, "", 2, 1}}},
        {"anchors' tags beside longer rules",
         "<p><a =x><a=y><a  =z><a.b><a\0></a\0></a-b><a"s,
         {{E_unexpectedEquals, "<a =", 1, 7},
          {T_value, "x", 1, 8},
          {E_unexpectedEquals, "<a=", 1, 12},
          {T_value, "y", 1, 13},
          {T_startAnchor, "<a", 1, 16},
          {'=', "=", 1, 19},
          {T_value, "z", 1, 20},
          {T_startAnchor, "<a", 1, 28},
          {E_unexpectedToken, "\000"s, 0, 0},
          {T_endAnchor, "</a", 1, 33},
          {E_unexpectedToken, "\000"s, 0, 0},
          {T_startAnchor, "<a", 1, 43},
          {0, "", 1, 43}}},
        {"plain tags at the end of the input", "<p>x<span class=\"y\"></span>", {{0, "", 1, 27}}},
    };
    // The result is copied into got so a failure shows the whole stream alongside the case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = Stream(c.html);
        EXPECT_EQ(got, c.stream);
    }
}

// Each form starts at byte index length, because "<p>" plus a fill of length - 3 bytes comes
// before it. Lengths run from boundary - form.size() - 5, where the form ends five bytes before
// the boundary, up to boundary, where it begins right at it. Every split of the form across the
// boundary is therefore covered.
TEST(HtmlScannerTest, TagsAcrossReadBoundariesScanAsAnywhereElse) {
    // Each form after a filler that moves it, a byte at a time, across the
    // end of the first and of the second read: its stream is the one it has
    // near the start, moved by the filler's lines and columns.
    const std::string forms[] = {
        "<span class=\"pre\">x</span>",
        "<code class=\"docutils literal notranslate\">",
        "<p\nclass='a b'\n>t</p>",
        "<p\r\nclass=a\r\n>\r\n</li>",
        "<span title=\"a\nb\" id=c>",
        "<p hidden>",
        "<p class=a xmlns=b>",
        "<a class=\"x\" href=\"y\">z</a>",
        "<a\nhref = 'y' title=\"t\"\n>u</a >",
        "<img src=x ismap><meta http-equiv=\"r\" content=\"c\">",
        "<A =x></A\n><a\n></a>",
        "</p\n>",
        "<span =x>",
        "<hr class=a/><br/>",
        "<li class=x-y><em>",
        "<!-- c --><p>",
        "<title>t<em>u</em></title>",
    };
    struct Filler {
        const char* name;
        std::string line; // repeated, then cut to the length wanted
    };
    // The CR LF filler makes lines of 31 bytes, so the forms also cross boundaries on lines other
    // than the first.
    const Filler fillers[] = {{"one line", "x"}, {"CR LF lines", std::string(29, 'x') + "\r\n"}};
    for (const std::string& form : forms) {
        const std::vector<Placed> near = Stream("<p>" + form + "<a>");
        for (const Filler& filler : fillers) {
            for (const std::size_t boundary : {std::size_t{8192}, std::size_t{16384}}) {
                for (std::size_t length = boundary - form.size() - 5; length <= boundary;
                     ++length) {
                    std::string fill;
                    while (fill.size() < length)
                        fill += filler.line;
                    // The loop builds at least length bytes, then the fill is cut so that with
                    // "<p>" the prefix is exactly length bytes.
                    fill.resize(length - 3);
                    int lines = 0;
                    std::size_t lastLine = std::string::npos;
                    for (std::size_t i = 0; i < fill.size(); ++i) {
                        if (fill[i] == '\n') {
                            ++lines;
                            lastLine = i;
                        }
                    }
                    // tail is the number of fill bytes on the fill's last line, which is the whole
                    // fill when it has no line end.
                    const int tail = static_cast<int>(
                        lastLine == std::string::npos ? fill.size() : fill.size() - lastLine - 1);
                    std::vector<Placed> expected = near;
                    for (Placed& p : expected) {
                        // Events sit at 0:0 and do not move.
                        if (p.line == 0)
                            continue;
                        if (p.line == 1)
                            p.column += lines ? tail - 3 : tail;
                        p.line += lines;
                    }
                    SCOPED_TRACE(form + " after " + filler.name + " of " + std::to_string(length));
                    // ASSERT ends the test at the first failing placement instead of reporting
                    // every later length.
                    ASSERT_EQ(Stream("<p>" + fill + form + "<a>"), expected);
                }
            }
        }
    }
}

// The stream scanned with false passed to ScanHtmlTokens is the reference. Passing true, and
// scanning from memory or from a file in either mode, must reproduce it exactly.
TEST(HtmlScannerTest, HandTakenStepsGiveWhatTheRulesGive) {
    // Every page of the html fuzz corpus and of the test fixtures, from a
    // file and held: the stream with the steps taken by hand is the one the
    // rules alone give.
    namespace fs = std::filesystem;
    // The parent of the test source directory holds both the fixtures and, beside it,
    // fuzz/corpus/html.
    const fs::path tests = fs::path(ZELVARO_TEST_SOURCE_DIR).parent_path();
    std::vector<fs::path> pages;
    // Every regular file in the corpus is taken. Under the tests tree, only files whose extension
    // begins with ".htm" are taken, which covers .htm and .html.
    for (const fs::path& root : {tests.parent_path() / "fuzz" / "corpus" / "html", tests})
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() &&
                (root != tests || entry.path().extension().string().starts_with(".htm")))
                pages.push_back(entry.path());
    // Sorting makes the order, and so the first failing page, the same on every run.
    std::sort(pages.begin(), pages.end());
    // Requiring more than 500 pages stops a wrong or empty directory from letting the test pass
    // with nothing checked.
    ASSERT_GT(pages.size(), 500u);
    for (const fs::path& page : pages) {
        SCOPED_TRACE(page.string());
        const std::string bytes = ReadFileBytes(page);
        const std::vector<ScannedToken> ruled = ScanHtmlTokens(CScannerInput(bytes), false);
        ASSERT_EQ(ScanHtmlTokens(CScannerInput(bytes), true), ruled);
        // Each scan from a file opens its own file from the same bytes.
        const FilePtr file = OpenBytes(bytes);
        ASSERT_EQ(ScanHtmlTokens(CScannerInput(file.get()), true), ruled);
        const FilePtr again = OpenBytes(bytes);
        ASSERT_EQ(ScanHtmlTokens(CScannerInput(again.get()), false), ruled);
    }
}

// After the script start, SkipScript passes over the script's text, including the anchor written
// inside a string. It stops so that the next token is the end tag, matched in any letter case,
// followed by the real anchor. Without it, script text is scanned as ordinary content, as the
// "script text scanned as content" case shows.
TEST(HtmlScannerTest, SkipScriptEndsAtTheScriptEndTag) {
    Scanning s("<script>document.write('<a href=\"x\">')</SCRIPT><a href=y>");
    ASSERT_EQ(s.scanner.Next(s.value), T_startScript);
    s.scanner.SkipScript();
    EXPECT_EQ(s.scanner.Next(s.value), T_endScript);
    EXPECT_EQ(s.scanner.Next(s.value), T_startAnchor);
}

} // namespace
