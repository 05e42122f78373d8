// Page titles and the short display titles that maps print beside pages.
#include "foundation/Prefs.h"
#include "foundation/Utf8.h"
#include "platform/AsciiNoCase.h"
#include "site/model/IPageSite.h"
#include "site/model/Link.h"
#include "site/model/Page.h"

#include <algorithm>

namespace {

// Separators that split a title into a site part and a page part.
constexpr std::string_view kPartSeparators = "-:;|>";
// Separators that are trimmed and at which long titles are cut.
constexpr std::string_view kTrimSeparators = " .,-:\t\n";
// Display titles of 25 bytes or more after trimming are cut near this length.
constexpr std::size_t kDisplayCut = 25;

bool IsTrimSeparator(char c) { return kTrimSeparators.find(c) != std::string_view::npos; }

// Text made only of separators becomes empty.
void TrimLeadingSeparators(std::string& text) {
    const std::size_t first = text.find_first_not_of(kTrimSeparators);
    text.erase(0, first == std::string::npos ? text.size() : first);
}

// "C:\folder\Report.doc" gives "Report".
bool IsWindowsPathTitle(std::string_view title) {
    // Only an upper-case drive letter followed by ":\" counts.
    return title.size() >= 3 && title[0] >= 'A' && title[0] <= 'Z' && title[1] == ':' &&
           title[2] == '\\';
}

// Splits at the last slash or backslash, then at the last dot: "C:\folder\Report.doc" gives
// "Report", and a name without a dot is kept whole.
std::string FileStem(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

const CInternString& HomeDisplayTitle(const IPageSite* site) {
    static const CInternString* const empty = new CInternString;
    return site && site->GetHomePage() ? site->GetHomePage()->GetDisplayTitle() : *empty;
}

} // namespace

std::string ClampTitle(std::string_view text) {
    // Bytes, cut on a character boundary: a split character would make the
    // XML maps unreadable.
    return std::string(Utf8Prefix(text, kMaxTitleLength));
}

// Always keeps at least one character: "-" stays "-", while "a.. " becomes "a".
void TrimTrailingSeparators(std::string& text) {
    while (text.size() > 1 && IsTrimSeparator(text.back()))
        text.pop_back();
}

// Each word, split at the trim separators, has only its first case-insensitive match looked at. It
// is removed only at the start when followed by whitespace, or at the very end: with the word
// "Acme", "Acme Tools" becomes "Tools" and "Tools by Acme" becomes "Tools by", but a match in the
// middle stays.
void RemoveTitleWords(std::string_view words, std::string& text) {
    while (!words.empty()) {
        const std::size_t start = words.find_first_not_of(kTrimSeparators);
        if (start == std::string_view::npos)
            break;
        words.remove_prefix(start);
        const std::size_t end = words.find_first_of(kTrimSeparators);
        const std::string_view word = words.substr(0, end);
        words.remove_prefix(end == std::string_view::npos ? words.size() : end);

        const std::size_t at = FindNoCase(text, word);
        if (at == std::string::npos)
            continue;
        const std::size_t after = at + word.size();
        if (at == 0 && after < text.size() &&
            (text[after] == ' ' || text[after] == '\t' || text[after] == '\n' ||
             text[after] == '\r'))
            text.erase(0, word.size());
        else if (after == text.size())
            text.erase(at);
    }
    TrimLeadingSeparators(text);
    TrimTrailingSeparators(text);
}

std::string ReplaceAllInText(std::string_view text, std::string_view find,
                             std::string_view replacement) {
    // An empty pattern would match at the same place forever, so the text comes back unchanged.
    if (find.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (;;) {
        const std::size_t at = text.find(find);
        if (at == std::string_view::npos)
            break;
        out.append(text.substr(0, at));
        out.append(replacement);
        text.remove_prefix(at + find.size());
    }
    out.append(text);
    return out;
}

// An empty or all-space title is ignored. The display title is rebuilt only if it is empty or the
// page does not read as OK, and the site gets the old title to update what it keeps.
void CPage::SetTitle(std::string_view text) {
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return;
    const CInternString old = m_title;
    m_title.Assign(ClampTitle(text));
    if (m_displayTitle.empty() || GetReportedStatus() != kStatusOk)
        MakeDisplayTitle();
    if (m_site)
        m_site->AddTitle(*this, old);
}

std::string CPage::GetTitleBase() const {
    const std::string_view title = m_title.View();
    if (IsWindowsPathTitle(title))
        return ClampTitle(FileStem(title));
    // The title is split at its first part separator. For the home page, or when the home title
    // follows the split, the part before it is kept: "Products - Acme" with home title "Acme"
    // gives "Products". Otherwise the part after the run of separators is kept: "Acme: Products"
    // gives "Products".
    const std::size_t found = title.find_first_of(kPartSeparators);
    const std::size_t cut = found == std::string_view::npos ? title.size() : found;
    std::string base;
    const CInternString& home = HomeDisplayTitle(m_site);
    const bool isHome = m_site && m_site->GetHomePage() == this;
    // An empty home title would occur everywhere.
    if (isHome ||
        (!home.empty() && FindNoCase(title.substr(cut), home.View()) != std::string::npos)) {
        base = std::string(title.substr(0, cut));
        TrimTrailingSeparators(base);
    } else if (found == std::string_view::npos) {
        base = std::string(title);
    } else {
        std::size_t after = cut;
        while (after < title.size() &&
               (kPartSeparators.find(title[after]) != std::string_view::npos ||
                IsTrimSeparator(title[after])))
            ++after;
        base = std::string(title.substr(after));
    }
    return ClampTitle(base);
}

void CPage::MakeDisplayTitle() {
    if (m_ownLink && m_ownLink->GetLocality() == kLocalityOtherSite) {
        std::string_view address = m_ownLink->GetUrl().View();
        for (const std::string_view prefix : {"http://www.", "http://", "ftp://"}) {
            if (address.starts_with(prefix)) {
                address.remove_prefix(prefix.size());
                if (address.ends_with('/') && address.find('/') == address.size() - 1)
                    address.remove_suffix(1);
                m_displayTitle.Assign(ClampTitle(address));
                return;
            }
        }
    }
    std::string buffer = GetTitleBase();
    RemoveTitleWords(HomeDisplayTitle(m_site).View(), buffer);
    RemoveTitleWords(g_thePrefs->GetSmallWords(), buffer);
    // If removing the home and small words leaves nothing, the plain title base is used.
    if (buffer.empty())
        buffer = GetTitleBase();
    // In a long title, text before the own link's file name is dropped.
    if (buffer.size() >= kDisplayCut && m_ownLink) {
        const std::string file = m_ownLink->GetFileName();
        const std::size_t at = file.empty() ? std::string::npos : FindNoCase(buffer, file);
        if (at != std::string::npos)
            buffer.erase(0, at);
    }
    TrimLeadingSeparators(buffer);
    TrimTrailingSeparators(buffer);
    // The length after trimming decides, and the search stays inside.
    if (buffer.size() > kDisplayCut - 1) {
        // The cut is at the first separator at or after byte 25, else the last one before it;
        // without any separator the title stays whole. "Introduction to the widget catalogue" is
        // cut at the space at 26 and gives "Introduction to the widget".
        std::size_t cut = buffer.find_first_of(kTrimSeparators, kDisplayCut);
        if (cut == std::string::npos)
            cut = buffer.find_last_of(kTrimSeparators, kDisplayCut - 1);
        if (cut != std::string::npos) {
            buffer.erase(cut);
            TrimTrailingSeparators(buffer);
        }
    }
    m_displayTitle.Assign(buffer);
}
