/*
 * Walks the page's raw bytes tag by tag and counts the attributes of each start tag, skipping
 * comments and the text of script and style elements. Every attribute past kMaxAttributes is
 * overwritten with spaces, while line ends stay, so offsets, lines and columns do not move. The
 * first start tag that lost attributes gives the one-based line and column reported to the caller.
 * Apply changes the string in place and sets its out parameters only when it returns true.
 */
#include "checking/AttributeLimit.h"

#include "platform/AsciiNoCase.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Spaces over the bytes, keeping line ends.
void Blank(std::string& page, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (page[i] != '\r' && page[i] != '\n')
            page[i] = ' ';
}

} // namespace

bool CAttributeLimit::Apply(std::string& page, int& line, int& column) {
    const std::size_t size = page.size();
    std::size_t firstCut = std::string::npos;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t open = page.find('<', at);
        if (open == std::string::npos || open + 1 >= size)
            break;
        // A comment is skipped whole; an unclosed one ends the scan, so no tag after it is
        // counted.
        if (std::string_view(page).substr(open, 4) == "<!--") {
            const std::size_t end = page.find("-->", open + 4);
            at = end == std::string::npos ? size : end + 3;
            continue;
        }
        // Only '<' followed by a letter opens a start tag. End tags, declarations and a stray '<'
        // in text move the scan on by one byte.
        if (!IsLetter(page[open + 1])) {
            at = open + 1;
            continue;
        }
        std::size_t i = open + 1;
        while (i < size && !IsBlank(page[i]) && page[i] != '>' && page[i] != '/' && page[i] != '<')
            ++i;
        // The lowered tag name is only needed to recognise script and style below.
        const std::string name = LowerAscii(std::string_view(page).substr(open + 1, i - open - 1));
        std::size_t attributes = 0;
        while (i < size) {
            while (i < size && IsBlank(page[i]))
                ++i;
            // A '<' inside the tag ends it too; the outer loop then starts at that '<' and reads
            // it as the next tag rather than as attributes.
            if (i >= size || page[i] == '>' || page[i] == '<')
                break;
            const std::size_t start = i;
            while (i < size && !IsBlank(page[i]) && page[i] != '=' && page[i] != '>' &&
                   page[i] != '<')
                ++i;
            std::size_t after = i;
            while (after < size && IsBlank(page[after]))
                ++after;
            // An attribute is a name with an optional '=' and value. A quoted value runs to the
            // matching quote, or to the end of the page when unclosed, so a='x>y' counts as one
            // attribute.
            if (after < size && page[after] == '=') {
                i = after + 1;
                while (i < size && IsBlank(page[i]))
                    ++i;
                if (i < size && (page[i] == '"' || page[i] == '\'')) {
                    const std::size_t close = page.find(page[i], i + 1);
                    i = close == std::string::npos ? size : close + 1;
                } else {
                    while (i < size && !IsBlank(page[i]) && page[i] != '>')
                        ++i;
                }
            }
            if (i == start) {
                ++i; // a lone '=' or the like
                continue;
            }
            // With the limit of 100, the 101st attribute and every one after it are blanked from
            // the start of their name to the end of their value.
            if (++attributes > kMaxAttributes) {
                Blank(page, start, i);
                firstCut = std::min(firstCut, open);
            }
        }
        at = i;
        // Script and style text holds no tags.
        if (name == "script" || name == "style") {
            const std::size_t end = FindNoCase(std::string_view(page).substr(at), "</" + name);
            at = end == std::string_view::npos ? size : at + end;
        }
    }
    if (firstCut == std::string::npos)
        return false;
    // Line counts the newlines before the cut tag, and column counts bytes from the last newline.
    // For a tag at offset 10 whose only earlier newline is at offset 4, line is 2 and column is 1
    // + (10 - 4 - 1) = 6.
    const std::size_t lineStart = page.rfind('\n', firstCut);
    line = 1 + static_cast<int>(std::count(
                   page.begin(), page.begin() + static_cast<std::ptrdiff_t>(firstCut), '\n'));
    column =
        1 + static_cast<int>(lineStart == std::string::npos ? firstCut : firstCut - lineStart - 1);
    return true;
}
