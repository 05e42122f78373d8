/*
 * Decodes HTML character references into UTF-8. DecodeCharacterReference handles one reference at
 * an '&': numeric ones go through DecodeNumeric and NumericCharacter, and named ones are looked up
 * by linear search, first in the legacy table and then in the rest. DecodeCharacterReferences
 * copies the text between ampersands and calls it at each one, keeping an '&' that starts no
 * decoded reference as plain text. The tables are constants and no state is kept between calls.
 */
#include "site/parse/CharacterReferences.h"

#include "foundation/Utf8.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

// No entry has cp 0, so Find can use 0 for a name not found.
struct NamedReference {
    std::string_view name;
    char32_t cp;
};

// Names that pages write without ";" too: "&lt", "&amp", the Latin-1 set.
constexpr NamedReference kLegacyNames[] = {
    {"lt", '<'},     {"gt", '>'},     {"amp", '&'},    {"quot", '"'},   {"nbsp", ' '},
    {"iexcl", 161},  {"cent", 162},   {"pound", 163},  {"curren", 164}, {"yen", 165},
    {"brvbar", 166}, {"sect", 167},   {"uml", 168},    {"copy", 169},   {"ordf", 170},
    {"laquo", 171},  {"not", 172},    {"shy", 173},    {"reg", 174},    {"macr", 175},
    {"deg", 176},    {"plusmn", 177}, {"sup2", 178},   {"sup3", 179},   {"acute", 180},
    {"micro", 181},  {"para", 182},   {"middot", 183}, {"cedil", 184},  {"sup1", 185},
    {"ordm", 186},   {"raquo", 187},  {"frac14", 188}, {"frac12", 189}, {"frac34", 190},
    {"iquest", 191}, {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},  {"Atilde", 195},
    {"Auml", 196},   {"Aring", 197},  {"AElig", 198},  {"Ccedil", 199}, {"Egrave", 200},
    {"Eacute", 201}, {"Ecirc", 202},  {"Euml", 203},   {"Igrave", 204}, {"Iacute", 205},
    {"Icirc", 206},  {"Iuml", 207},   {"ETH", 208},    {"Ntilde", 209}, {"Ograve", 210},
    {"Oacute", 211}, {"Ocirc", 212},  {"Otilde", 213}, {"Ouml", 214},   {"times", 215},
    {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},  {"Uuml", 220},
    {"Yacute", 221}, {"THORN", 222},  {"szlig", 223},  {"agrave", 224}, {"aacute", 225},
    {"acirc", 226},  {"atilde", 227}, {"auml", 228},   {"aring", 229},  {"aelig", 230},
    {"ccedil", 231}, {"egrave", 232}, {"eacute", 233}, {"ecirc", 234},  {"euml", 235},
    {"igrave", 236}, {"iacute", 237}, {"icirc", 238},  {"iuml", 239},   {"eth", 240},
    {"ntilde", 241}, {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},  {"otilde", 245},
    {"ouml", 246},   {"divide", 247}, {"oslash", 248}, {"ugrave", 249}, {"uacute", 250},
    {"ucirc", 251},  {"uuml", 252},   {"yacute", 253}, {"thorn", 254},  {"yuml", 255},
};

// The rest of the HTML 4 names, and "&apos;", only with their ";".
constexpr NamedReference kNames[] = {
    {"apos", '\''},   {"OElig", 338},   {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},
    {"Yuml", 376},    {"fnof", 402},    {"circ", 710},     {"tilde", 732},    {"Alpha", 913},
    {"Beta", 914},    {"Gamma", 915},   {"Delta", 916},    {"Epsilon", 917},  {"Zeta", 918},
    {"Eta", 919},     {"Theta", 920},   {"Iota", 921},     {"Kappa", 922},    {"Lambda", 923},
    {"Mu", 924},      {"Nu", 925},      {"Xi", 926},       {"Omicron", 927},  {"Pi", 928},
    {"Rho", 929},     {"Sigma", 931},   {"Tau", 932},      {"Upsilon", 933},  {"Phi", 934},
    {"Chi", 935},     {"Psi", 936},     {"Omega", 937},    {"alpha", 945},    {"beta", 946},
    {"gamma", 947},   {"delta", 948},   {"epsilon", 949},  {"zeta", 950},     {"eta", 951},
    {"theta", 952},   {"iota", 953},    {"kappa", 954},    {"lambda", 955},   {"mu", 956},
    {"nu", 957},      {"xi", 958},      {"omicron", 959},  {"pi", 960},       {"rho", 961},
    {"sigmaf", 962},  {"sigma", 963},   {"tau", 964},      {"upsilon", 965},  {"phi", 966},
    {"chi", 967},     {"psi", 968},     {"omega", 969},    {"thetasym", 977}, {"upsih", 978},
    {"piv", 982},     {"ensp", 8194},   {"emsp", 8195},    {"thinsp", 8201},  {"zwnj", 8204},
    {"zwj", 8205},    {"lrm", 8206},    {"rlm", 8207},     {"ndash", 8211},   {"mdash", 8212},
    {"lsquo", 8216},  {"rsquo", 8217},  {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},
    {"bdquo", 8222},  {"dagger", 8224}, {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230},
    {"permil", 8240}, {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250},
    {"oline", 8254},  {"frasl", 8260},  {"euro", 8364},    {"image", 8465},   {"weierp", 8472},
    {"real", 8476},   {"trade", 8482},  {"alefsym", 8501}, {"larr", 8592},    {"uarr", 8593},
    {"rarr", 8594},   {"darr", 8595},   {"harr", 8596},    {"crarr", 8629},   {"lArr", 8656},
    {"uArr", 8657},   {"rArr", 8658},   {"dArr", 8659},    {"hArr", 8660},    {"forall", 8704},
    {"part", 8706},   {"exist", 8707},  {"empty", 8709},   {"nabla", 8711},   {"isin", 8712},
    {"notin", 8713},  {"ni", 8715},     {"prod", 8719},    {"sum", 8721},     {"minus", 8722},
    {"lowast", 8727}, {"radic", 8730},  {"prop", 8733},    {"infin", 8734},   {"ang", 8736},
    {"and", 8743},    {"or", 8744},     {"cap", 8745},     {"cup", 8746},     {"int", 8747},
    {"there4", 8756}, {"sim", 8764},    {"cong", 8773},    {"asymp", 8776},   {"ne", 8800},
    {"equiv", 8801},  {"le", 8804},     {"ge", 8805},      {"sub", 8834},     {"sup", 8835},
    {"nsub", 8836},   {"sube", 8838},   {"supe", 8839},    {"oplus", 8853},   {"otimes", 8855},
    {"perp", 8869},   {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},   {"lfloor", 8970},
    {"rfloor", 8971}, {"lang", 9001},   {"rang", 9002},    {"loz", 9674},     {"spades", 9824},
    {"clubs", 9827},  {"hearts", 9829}, {"diams", 9830},
};
// The two tables must hold exactly this many names together; adding or dropping one breaks the
// build.
static_assert(std::size(kLegacyNames) + std::size(kNames) == 252 + 1);

// The longest name in kLegacyNames; it bounds the prefix search for references written without
// ';'.
constexpr std::size_t kLongestLegacyName = 6;
// Leading zeros count toward the seven; an eighth digit makes the reference stay as written. Seven
// hex digits stay below 2^28, so value never overflows.
constexpr std::size_t kMaxDigits = 7;

// windows-1252 at 128 to 159; 0 where it has no character.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Linear and case-sensitive: "AMP" does not match "amp", so "&AMP;" stays as written.
template <std::size_t N>
char32_t Find(const NamedReference (&table)[N], std::string_view name) {
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [name](const NamedReference& r) { return r.name == name; });
    return it == std::end(table) ? 0 : it->cp;
}

// The character a numeric reference may stand for; 0 when it is left as written.
char32_t NumericCharacter(unsigned long value) {
    // A slot holding 0 leaves the reference as written as well.
    if (value >= 128 && value < 160)
        return kWindows1252High[value - 128];
    // Beyond the Unicode range, surrogates and DEL have no character.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) || value == 127)
        return 0;
    // Zero lands here too.
    if (value < 32 && value != '\t' && value != '\n' && value != '\r')
        return 0;
    return static_cast<char32_t>(value);
}

// text starts with "&#". "&#x41;" is hex from index 3, reads 0x41, appends 'A' and returns 6;
// "&#65" without ';' returns 4 when no semicolon is needed.
std::size_t DecodeNumeric(std::string_view text, bool needSemicolon, std::string& out) {
    const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
    const std::size_t start = hex ? 3 : 2;
    const int base = hex ? 16 : 10;
    std::size_t end = start;
    unsigned long value = 0;
    while (end < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[end]))
                                     : std::isdigit(static_cast<unsigned char>(text[end])))) {
        // "&#00000065;" has eight digits and so stays as written.
        if (end - start == kMaxDigits)
            return 0;
        const char c = text[end];
        // c | 0x20 folds A-F to a-f, so both cases give 10 to 15.
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * base + static_cast<unsigned long>(digit);
        ++end;
    }
    // No digits, as in "&#;" or "&#x", also ends here with nothing appended.
    const char32_t cp = end == start ? 0 : NumericCharacter(value);
    if (cp == 0)
        return 0;
    // Without needSemicolon a missing ';' is allowed and the count stops at the last digit.
    const bool semicolon = end < text.size() && text[end] == ';';
    if (needSemicolon && !semicolon)
        return 0;
    AppendUtf8(out, cp);
    return semicolon ? end + 1 : end;
}

} // namespace

// Named references come in two kinds: with ';' any name of either table, without it only a legacy
// name, and only when needSemicolon is false.
std::size_t DecodeCharacterReference(std::string_view text, bool needSemicolon, std::string& out) {
    if (text.size() < 2 || text[0] != '&')
        return 0;
    if (text[1] == '#')
        return DecodeNumeric(text, needSemicolon, out);
    // Digits join the run, since names such as frac14 and sup2 hold them.
    std::size_t run = 1;
    while (run < text.size() && std::isalnum(static_cast<unsigned char>(text[run])))
        ++run;
    const std::string_view letters = text.substr(1, run - 1);
    // A ';' after the run looks the whole run up in both tables; an empty run, as in "&;", finds
    // nothing.
    if (run < text.size() && text[run] == ';') {
        char32_t cp = Find(kLegacyNames, letters);
        if (cp == 0)
            cp = Find(kNames, letters);
        if (cp != 0) {
            AppendUtf8(out, cp);
            return run + 1;
        }
    }
    // Here the run had no ';' or was no known name.
    if (needSemicolon)
        return 0;
    // The longest legacy name at the start of the run: "&amplifier" is "&amp" + "lifier".
    for (std::size_t length = std::min(letters.size(), kLongestLegacyName); length >= 2; --length) {
        const char32_t cp = Find(kLegacyNames, letters.substr(0, length));
        if (cp != 0) {
            AppendUtf8(out, cp);
            return 1 + length;
        }
    }
    return 0;
}

std::string DecodeCharacterReferences(std::string_view text, bool needSemicolon) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
         amp = text.find('&', from)) {
        // Plain text between references is copied unchanged.
        out.append(text.substr(from, amp - from));
        const std::size_t used = DecodeCharacterReference(text.substr(amp), needSemicolon, out);
        if (used == 0)
            out += '&';
        // "a&b&lt;c" gives "a&b<c": the first '&' starts no reference, is copied and skipped by
        // one byte, and the second reference uses four bytes.
        from = amp + (used ? used : 1);
    }
    // The tail after the last '&', or the whole text when there is none.
    out.append(text.substr(from));
    return out;
}
