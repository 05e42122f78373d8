#pragma once
// The HTML scanner's state and the steps it takes by hand (HtmlScanner.l).
// Most of a page is text, plain tags and the attributes of anchors: where
// such a step lies whole in the buffered input it is taken here, giving
// what its rule would (tokens, texts, positions), and anything else is left
// to the rules. A rule changed must be changed in its hand-taken step too.
#include "platform/AsciiNoCase.h"
#include "site/parse/HtmlScanner.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "HtmlParserTokens.h"

struct CHtmlScanner::Context {
    Context(CScannerInput in, CTokenStrings& s, IHtmlScanEvents& e)
        : input(in), strings(s), events(e) {}
    CScannerInput input;
    CTokenStrings& strings;
    IHtmlScanEvents& events;
    int line = 1;
    int column = 1;          // of the next byte
    bool collecting = false; // inside a title
    std::string title;
    TokenValue value;
    // An ordinary element's start waits here until one of its attributes
    // needs tokens: one whose attributes are all stepped over adds nothing
    // to the page, and the parser never sees it. The token, once given,
    // reports the position where its name ended.
    bool tagPending = false;
    std::string pendingTag;
    int pendingLine = 0;
    int pendingColumn = 0;
    bool atPendingTag = false; // the token returned last is the waiting one
    bool byHand = true;        // steps are taken by hand where they can be
};

namespace htmlscan {

using Context = CHtmlScanner::Context;

// Bound of a collected text (title, value, declaration).
constexpr std::size_t kMaxText = 64 * 1024;

inline std::string_view View(const char* text, int length) {
    return {text, static_cast<std::size_t>(length)};
}

inline int Token(Context* c, int token, const char* text, int length) {
    // Only attribute names and numbers may be read once later tokens are
    // scanned (a META element's other attributes); every other text is read
    // at most while its token is the current one, so it stays in the buffer.
    if (token == T_entity || token == T_integer)
        c->strings.Open().assign(text, static_cast<std::size_t>(length));
    else
        c->strings.OpenView(View(text, length));
    c->value = c->strings.Current();
    return token;
}

// A token whose text was collected into the string opened last.
inline int Collected(Context* c, int token) {
    c->value = c->strings.Current();
    return token;
}

inline void NewLine(Context* c) {
    ++c->line;
    c->column = 1;
}

inline void CollectTitle(Context* c, std::string_view text) {
    if (c->collecting)
        AppendLimited(c->title, text, kMaxText);
}

// Byte classes of the rules' patterns: {NAME}, {ATTR} and an unquoted
// value's bytes (without NUL, which is left to the rules).
enum : unsigned char {
    kNameStart = 1,
    kNameByte = 2,
    kAttrStart = 4,
    kAttrByte = 8,
    kUnquoted = 16,
};

constexpr std::array<unsigned char, 256> kByteClass = [] {
    std::array<unsigned char, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        const bool digit = b >= '0' && b <= '9';
        unsigned char k = 0;
        if (letter)
            k |= kNameStart;
        if (letter || digit || b == '.' || b == '_' || b == ':' || b == '-')
            k |= kNameByte;
        if (letter || b == '_' || b == '#')
            k |= kAttrStart;
        if (letter || digit || b == '_' || b == '#')
            k |= kAttrByte;
        if (b != 0 &&
            std::string_view(" \t\r\n\"'=>").find(static_cast<char>(b)) == std::string_view::npos)
            k |= kUnquoted;
        classes[static_cast<std::size_t>(b)] = k;
    }
    return classes;
}();

inline bool Is(const char* at, unsigned char byteClass) {
    return (kByteClass[static_cast<unsigned char>(*at)] & byteClass) != 0;
}

// The end of the run of bytes of a class that starts at from, or end.
inline const char* Span(const char* from, const char* end, unsigned char byteClass) {
    while (from != end && Is(from, byteClass))
        ++from;
    return from;
}

constexpr std::size_t kMaxName = 64; // of {NAME} and {ATTR}

// Names with rules of their own, which make tokens of them, asked about
// with ASCII case folded. Pages are full of elements: a table of the
// lengths that each first letter has in the set answers most questions
// without a comparison.
template <std::size_t N>
class NameSet {
public:
    constexpr explicit NameSet(const std::array<std::string_view, N>& names) : m_names(names) {
        for (const std::string_view name : m_names) {
            if (name.size() >= 8)
                throw "names are shorter than 8 bytes";
            m_lengths[static_cast<std::size_t>(name[0] - 'a')] |=
                static_cast<unsigned char>(1u << name.size());
        }
    }

    static constexpr std::size_t size() { return N; }

    // The index of name in the set, or -1.
    int Find(std::string_view name) const {
        const char first = FoldAsciiCase(name[0]);
        if (first < 'a' || first > 'z')
            return -1;
        const unsigned lengths = m_lengths[static_cast<std::size_t>(first - 'a')];
        if (name.size() >= 8 || ((lengths >> name.size()) & 1u) == 0)
            return -1;
        for (std::size_t i = 0; i < N; ++i) {
            if (EqualNoCase(name, m_names[i]))
                return static_cast<int>(i);
        }
        return -1;
    }
    bool Has(std::string_view name) const { return Find(name) >= 0; }

private:
    std::array<std::string_view, N> m_names;
    std::array<unsigned char, 26> m_lengths{};
};

// Whether an attribute of an ordinary element may be stepped over without
// its tokens: the names whose tokens do more than fill the element's
// attribute list (xmlns marks the page as XML, content may be Word's broken
// META) are read as tokens.
inline bool IsPlainAttribute(std::string_view name) {
    // Pages are full of class attributes: the first letter settles most
    // names without a comparison.
    switch (FoldAsciiCase(name[0])) {
    case 'x': return !EqualNoCase(name, "xmlns");
    case 'c': return !EqualNoCase(name, "content");
    default: return true;
    }
}

// The first byte at or after from that is stop or a line end, or end. Runs
// are mostly short, and a line end must be counted wherever it falls: one
// pass finds either, 16 bytes at a time.
[[gnu::always_inline]] inline const char* FindStopOrLineEnd(const char* from, const char* end,
                                                            char stop) {
#ifdef __SSE2__
    const __m128i stops = _mm_set1_epi8(stop);
    const __m128i lineEnds = _mm_set1_epi8('\n');
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, stops), _mm_cmpeq_epi8(bytes, lineEnds)));
        if (hits != 0)
            return from + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    while (from != end && *from != stop && *from != '\n')
        ++from;
    return from;
}

// The line ends of a stretch of bytes the scan moves over, which set the
// line and column where it stops.
struct LineEnds {
    int count = 0;
    const char* after = nullptr; // the byte after the last one
    void Add(const char* at) {
        ++count;
        after = at + 1;
    }
};

// Moves the position from from to to, over the line ends found between.
inline void MoveOver(Context* c, const char* from, const char* to, const LineEnds& lines) {
    c->line += lines.count;
    c->column = lines.count ? 1 + static_cast<int>(to - lines.after)
                            : c->column + static_cast<int>(to - from);
}

// The next stop byte at or after from, or end, with the line ends before it
// added to lines.
[[gnu::always_inline]] inline const char* RunTo(const char* from, const char* end, char stop,
                                                LineEnds& lines) {
    // Tags often follow each other directly, and values are short.
    if (from != end && *from == stop)
        return from;
    for (;;) {
        from = FindStopOrLineEnd(from, end, stop);
        if (from == end || *from == stop)
            return from;
        lines.Add(from++);
    }
}

constexpr NameSet kOwnStartNames(
    std::to_array<std::string_view>({"a", "applet", "area", "base", "doctype", "frame", "img",
                                     "link", "meta", "param", "script", "title"}));
constexpr NameSet kOwnEndNames(std::to_array<std::string_view>({"a", "script", "title"}));

// The end of the tag at `at` (a '<') when the rules would step over all of
// it without a token or an event: an end tag with no rule of its own, or an
// element with no rule of its own whose attributes are all plain ones well
// formed. Null for anything else, and for a tag that does not end before
// end: the rules take those from their start. Line ends within are added to
// lines.
inline const char* PlainTagEnd(const char* at, const char* end, LineEnds& lines) {
    const char* p = at + 1;
    if (p != end && *p == '/') {
        const char* const name = ++p;
        if (p == end || !Is(p, kNameStart))
            return nullptr;
        p = Span(p, end, kNameByte);
        const std::string_view tag(name, static_cast<std::size_t>(p - name));
        if (p == end || *p != '>' || tag.size() > kMaxName || kOwnEndNames.Has(tag))
            return nullptr;
        return p + 1;
    }
    if (p == end || !Is(p, kNameStart))
        return nullptr;
    const char* const name = p;
    p = Span(p, end, kNameByte);
    const std::string_view tag(name, static_cast<std::size_t>(p - name));
    if (p == end || tag.size() > kMaxName || kOwnStartNames.Has(tag) || *p == '=' ||
        (*p == ' ' && (p + 1 == end || p[1] == '=')))
        return nullptr;
    for (;;) {
        if (p == end)
            return nullptr;
        switch (*p) {
        case '>': return p + 1;
        case '/': return p + 1 != end && p[1] == '>' ? p + 2 : nullptr;
        case ' ':
        case '\t':
        case '\r': ++p; continue;
        case '\n': lines.Add(p++); continue;
        default: break;
        }
        if (!Is(p, kAttrStart))
            return nullptr;
        const char* const attr = p;
        p = Span(p, end, kAttrByte);
        if (p == end || *p != '=' || static_cast<std::size_t>(p - attr) > kMaxName ||
            !IsPlainAttribute(std::string_view(attr, static_cast<std::size_t>(p - attr))) ||
            ++p == end)
            return nullptr;
        if (*p == '"' || *p == '\'') {
            p = RunTo(p + 1, end, *p, lines);
            if (p == end)
                return nullptr;
            ++p;
        } else if (Is(p, kUnquoted)) {
            p = Span(p, end, kUnquoted);
        } else {
            return nullptr;
        }
    }
}

// The end of a run of plain bytes: the next stop byte at or after from, or
// end. Its line ends are counted as the rules would, and the run is added to
// target when there is one.
inline char* SkipRun(Context* c, char* from, char* end, char stop, std::string* target) {
    LineEnds lines;
    char* const to = const_cast<char*>(RunTo(from, end, stop, lines));
    MoveOver(c, from, to, lines);
    if (target)
        AppendLimited(*target, std::string_view(from, static_cast<std::size_t>(to - from)),
                      kMaxText);
    return to;
}

// A quoted value from from on whose closing quote lies before end is taken
// whole: its text becomes the next token's, and the position moves past
// the quote. Returns where the scan goes on, or null when nothing is taken.
inline char* TakeQuoted(Context* c, char* from, char* end, char quote) {
    LineEnds lines;
    const char* const close = RunTo(from, end, quote, lines);
    if (close == end)
        return nullptr;
    AppendLimited(c->strings.Open(), std::string_view(from, static_cast<std::size_t>(close - from)),
                  kMaxText);
    MoveOver(c, from, close + 1, lines);
    return const_cast<char*>(close + 1);
}

// Blanks and line ends in a tag, as their rules step over them.
inline char* SkipBlanks(Context* c, char* from, char* end) {
    LineEnds lines;
    char* p = from;
    for (; p != end; ++p) {
        if (*p == '\n')
            lines.Add(p);
        else if (*p != ' ' && *p != '\t' && *p != '\r')
            break;
    }
    MoveOver(c, from, p, lines);
    return p;
}

// Content from from on, not in a title: text and plain tags are stepped
// over up to the first tag the rules must read, or up to end.
inline char* SkipContent(Context* c, char* from, char* end) {
    LineEnds lines;
    const char* p = from;
    for (;;) {
        p = RunTo(p, end, '<', lines);
        if (p == end)
            break;
        LineEnds inTag = lines;
        const char* const after = PlainTagEnd(p, end, inTag);
        if (!after)
            break;
        p = after;
        lines = inTag;
    }
    MoveOver(c, from, p, lines);
    return const_cast<char*>(p);
}

// Content from from on, up to the next tag the rules must read: the text
// up to the next tag is collected into an open title; outside a title the
// tags that would give no token are stepped over too.
inline char* ToNextTag(Context* c, char* from, char* end) {
    return c->collecting ? SkipRun(c, from, end, '<', &c->title) : SkipContent(c, from, end);
}

} // namespace htmlscan
