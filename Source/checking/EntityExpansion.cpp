/*
 * Estimates from above how long a page becomes once its own entity declarations are expanded, so a
 * page that would blow up inside the parser can be refused before parsing. Estimate first decodes
 * numeric character references repeatedly, so that declarations and references spelled with them
 * become plain text. An Estimator then gathers every quoted literal declared under each entity
 * name. Expand walks the text and replaces each reference's length by its entity's expanded size,
 * which Entity computes recursively and memoises per name. Every size saturates at limit + 1, so
 * the work stops once the limit is passed.
 */
#include "checking/EntityExpansion.h"

#include "platform/AsciiNoCase.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == ':';
}

// The text with its numeric character references replaced, once: a
// literal's references become characters that a later reference of its
// entity reads as markup again.
std::string DecodeOnce(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Only '&#' followed by at least one more byte can start a reference; anything else is
        // copied as it is.
        if (text[i] != '&' || i + 2 >= text.size() || text[i + 1] != '#') {
            out += text[i++];
            continue;
        }
        const bool hex = text[i + 2] == 'x' || text[i + 2] == 'X';
        std::size_t j = i + (hex ? 3 : 2);
        unsigned long value = 0;
        const std::size_t digits = j;
        for (; j < text.size(); ++j) {
            const char c = text[j];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            // Values saturate at 256, so a long digit string cannot overflow and any value past
            // 255 stays out of range.
            value = std::min(value * (hex ? 16 : 10) + static_cast<unsigned long>(digit), 256ul);
        }
        // An '&#' with no digits after it, as in '&#;', is copied as text.
        if (j == digits) {
            out += text[i++];
            continue;
        }
        if (j < text.size() && text[j] == ';')
            ++j;
        // Only values 1 to 127 are decoded, so '&#60;' and '&#x3C;' both become '<'. Anything else
        // becomes '?'.
        out += value > 0 && value < 128 ? static_cast<char>(value) : '?';
        i = j;
    }
    return out;
}

class Estimator {
public:
    Estimator(std::string_view text, std::size_t limit) : m_limit(limit) {
        // Each '<!entity', in any letter case, starts a declaration. A parameter entity's '%' is
        // skipped, so '% a' and 'a' share one key.
        for (std::size_t at = FindNoCase(text, "<!entity"); at != std::string_view::npos;) {
            std::size_t i = at + 8;
            const auto skipBlanks = [&] {
                while (i < text.size() && IsBlank(text[i]))
                    ++i;
            };
            skipBlanks();
            if (i < text.size() && text[i] == '%') {
                ++i;
                skipBlanks();
            }
            const std::size_t name = i;
            while (i < text.size() && IsNameChar(text[i]))
                ++i;
            const std::string key = LowerAscii(text.substr(name, i - name));
            // A keyword (CDATA, SDATA, PI…) may stand before the literal;
            // an external entity has none and expands to nothing of the page's.
            skipBlanks();
            // One name token after the entity name is skipped as a keyword. When there is none,
            // the quote stops this loop at once.
            while (i < text.size() && IsNameChar(text[i]))
                ++i;
            skipBlanks();
            // An entity declared several times keeps all its literals, and Entity counts the
            // largest. An unclosed quote runs the literal to the end of the text.
            if (!key.empty() && i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const std::size_t close = text.find(text[i], i + 1);
                const std::size_t end = close == std::string_view::npos ? text.size() : close;
                m_literals[key].push_back(text.substr(i + 1, end - i - 1));
            }
            // The next search starts one byte on, so a declaration written inside another's
            // literal is found too.
            const std::size_t next = FindNoCase(text.substr(at + 1), "<!entity");
            at = next == std::string_view::npos ? next : at + 1 + next;
        }
    }

    bool HasEntities() const { return !m_literals.empty(); }

    // The text's length with each reference replaced by its entity's expansion.
    std::size_t Expand(std::string_view text, int depth) {
        std::size_t size = text.size();
        // The loop ends as soon as the running size passes the limit.
        for (std::size_t at = text.find_first_of("&%");
             at != std::string_view::npos && size <= m_limit;
             at = text.find_first_of("&%", at + 1)) {
            std::size_t end = at + 1;
            while (end < text.size() && IsNameChar(text[end]))
                ++end;
            // A lone '&' or '%', and a reference to an undeclared name, keep their own length.
            if (end == at + 1)
                continue;
            const std::string name = LowerAscii(text.substr(at + 1, end - at - 1));
            if (m_literals.count(name) == 0)
                continue;
            // An optional ';' belongs to the reference. With a = '&b;&b;' and b = '0123456789',
            // expanding a gives 6 - 3 + 10 - 3 + 10 = 20 bytes.
            if (end < text.size() && text[end] == ';')
                ++end;
            // The reference gives way to the entity's text.
            size = std::min(size - (end - at) + Entity(name, depth + 1), m_limit + 1);
        }
        return size;
    }

private:
    std::size_t Entity(const std::string& name, int depth) {
        const auto literals = m_literals.find(name);
        const auto known = m_sizes.find(name);
        // Sizes are memoised, so each entity is expanded once however often it is referenced. A
        // name still being expanded reads as 0, which ends reference cycles.
        if (known != m_sizes.end())
            return known->second; // a reference to itself expands to nothing
        // Nesting this deep is no page's: it counts as past the limit.
        constexpr int kMaxDepth = 256;
        // The depth check also bounds the recursion between Expand and Entity.
        if (depth > kMaxDepth)
            return m_limit + 1;
        m_sizes[name] = 0;
        std::size_t size = 0;
        // Of several declarations of one name, the largest expansion counts.
        for (const std::string_view literal : literals->second)
            size = std::max(size, Expand(literal, depth));
        m_sizes[name] = size;
        return size;
    }

    std::size_t m_limit;
    // The views point into the text given to the constructor, which must outlive the Estimator;
    // Estimate keeps its decoded copy alive for that.
    std::map<std::string, std::vector<std::string_view>> m_literals;
    std::map<std::string, std::size_t> m_sizes;
};

} // namespace

std::size_t CEntityExpansion::Estimate(std::string_view page, std::size_t limit) {
    // A page with neither 'entity' nor '&#' declares nothing to expand, so its own length, capped
    // at limit + 1, is the answer.
    if (FindNoCase(page, "entity") == std::string_view::npos &&
        page.find("&#") == std::string_view::npos)
        return std::min(page.size(), limit + 1);
    // Each decoding shortens the text; a few rounds reach what a page can
    // hide behind references to references.
    std::string text(page);
    // Each round peels off one level of encoding: '&#38;#60;' becomes '&#60;' and then '<'. The
    // loop stops early once a round changes nothing.
    for (int round = 0; round < 8; ++round) {
        std::string decoded = DecodeOnce(text);
        if (decoded == text)
            break;
        text = std::move(decoded);
    }
    Estimator estimator(text, limit);
    if (!estimator.HasEntities())
        return std::min(page.size(), limit + 1);
    // The result is never below the page's own capped length, because decoding only shortens the
    // text.
    return std::max(std::min(page.size(), limit + 1), estimator.Expand(text, 0));
}
