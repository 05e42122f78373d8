/*
 * Decodes one HTML character reference at the start of a text into a single byte. Decimal
 * references go to DecodeDecimal. Named references take the longest known name at the start of the
 * run of letters and digits: five basic names are handled directly, and the Latin-1 names by their
 * position in a table.
 */
#include "site/CharacterReferences.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

// HTML 4 Latin-1 names in code order from 161.
constexpr const char* kLatin1Names[] = {
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",
    "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",
    "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",
    "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute",
    "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave",
    "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde",
    "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
// The table's order is its meaning: name i stands for byte 161 + i, so "iexcl" is 161 and "yuml"
// is 255. This check catches a dropped or an extra name.
static_assert(std::size(kLatin1Names) == 255 - 161 + 1);

// The longest names in the table, such as "curren" and "Agrave", have six letters, so no longer
// prefix of a run is ever tried.
constexpr std::size_t kLongestName = 6;
// Seven digits reach at most 9999999, which fits a long, so the value cannot overflow before
// IsDecodedValue rejects it.
constexpr std::size_t kMaxDigits = 7;

// The byte a reference name stands for, or -1.
int NamedByte(std::string_view name) {
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "quot")
        return '"';
    if (name == "nbsp")
        return ' ';
    const auto it = std::find(std::begin(kLatin1Names), std::end(kLatin1Names), name);
    return it == std::end(kLatin1Names) ? -1
                                        : 161 + static_cast<int>(it - std::begin(kLatin1Names));
}

bool IsDecodedValue(long value) {
    if (value < 1 || value > 255 || value == 127)
        return false;
    return value >= 32 || value == '\t' || value == '\n' || value == '\r';
}

std::size_t DecodeDecimal(std::string_view text, bool needSemicolon, std::string& out) {
    std::size_t end = 2;
    long value = 0;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
        // An eighth digit ends the attempt before it is added: "&#00000065;" stays as text
        // although its value is 65.
        if (end - 2 == kMaxDigits)
            return 0;
        value = value * 10 + (text[end] - '0');
        ++end;
    }
    if (end == 2 || !IsDecodedValue(value))
        return 0;
    const bool semicolon = end < text.size() && text[end] == ';';
    if (needSemicolon && !semicolon)
        return 0;
    out += static_cast<char>(value);
    // Without needSemicolon a reference ends at its last digit: for "&#65x" this appends 'A' and
    // returns 4, the length of "&#65".
    return semicolon ? end + 1 : end;
}

} // namespace

std::size_t DecodeCharacterReference(std::string_view text, bool needSemicolon, std::string& out) {
    if (text.size() < 2 || text[0] != '&')
        return 0;
    if (text[1] == '#')
        return DecodeDecimal(text, needSemicolon, out);
    std::size_t run = 1;
    while (run < text.size() && std::isalnum(static_cast<unsigned char>(text[run])))
        ++run;
    const std::string_view letters = text.substr(1, run - 1);
    // The longest known name at the start of the run: "&amplifier" is "&amp" + "lifier".
    for (std::size_t length = std::min(letters.size(), kLongestName); length >= 2; --length) {
        const int byte = NamedByte(letters.substr(0, length));
        if (byte < 0)
            continue;
        // The semicolon counts only when the name takes up the whole run. In "&amplifier;" the ";"
        // follows "lifier", so the reference is "&amp" without a semicolon, and it fails when
        // needSemicolon is set.
        const bool semicolon = length == letters.size() && run < text.size() && text[run] == ';';
        if (needSemicolon && !semicolon)
            return 0;
        out += static_cast<char>(byte);
        return 1 + length + (semicolon ? 1 : 0);
    }
    return 0;
}
