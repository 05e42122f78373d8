// The computed properties of a page on its document's root, and the
// elements that describe its headers and links, for the rules to query.
#include "checking/DomNodes.h"
#include "checking/Rule.h"
#include "checking/Validator.h"
#include "checking/Whois.h"
#include "foundation/AppHost.h"
#include "foundation/DateTime.h"
#include "foundation/Prefs.h"
#include "foundation/Utf8.h"
#include "platform/AsciiNoCase.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/PageTitles.h"
#include "site/model/Site.h"
#include "site/model/Web.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace {

// Limits on a fragment, a cookie's name and a host name copied from the page, each applied through
// Utf8Prefix.
constexpr std::size_t kMaxAnchorLength = 1023;
constexpr std::size_t kMaxCookieNameLength = 30;
constexpr std::size_t kMaxHostNameLength = 256;
// How many link levels below the page CPageWeigher follows; at that depth only a page's own size
// counts.
constexpr int kMaxWeightDepth = 4;
// Domain age and expiry days written when no whois lookup took place.
constexpr int kNotLookedUp = 10000;

// Blanks for line ends and tabs, one blank for a run of them.
std::string OneLine(std::string_view text) {
    // "a\r\n\tb  c" becomes "a b c"; a leading or trailing run still leaves one blank.
    std::string line;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
        if (c == ' ' && !line.empty() && line.back() == ' ')
            continue;
        line += c;
    }
    return line;
}

std::string CookieNames(const std::vector<std::string>& cookies) {
    std::string names;
    for (const std::string& cookie : cookies) {
        // The part before the first ';' is taken, so a value after "=" stays in it. It is cut to
        // kMaxCookieNameLength and followed by a blank: "id=5; path=/" adds "id=5 ".
        const std::string_view name = std::string_view(cookie).substr(0, cookie.find(';'));
        names += Utf8Prefix(name, kMaxCookieNameLength);
        names += ' ';
    }
    // A header set with no cookies gives this fixed text instead of an empty value.
    return names.empty() ? "Used in JavaScript" : names;
}

// A keyword as the page's words are compared with it: lower case, ASCII
// punctuation as blanks.
std::string KeyPhrase(const std::string& entry) {
    // Lower-cased through QString, so non-ASCII letters fold too. Only bytes below 0x80 are then
    // tested, which leaves UTF-8 sequences whole: "Blue-Widgets!" becomes "blue widgets ".
    std::string phrase = QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()))
                             .toLower()
                             .toStdString();
    for (char& c : phrase)
        if (static_cast<unsigned char>(c) < 0x80 && std::ispunct(static_cast<unsigned char>(c)))
            c = ' ';
    return phrase;
}

// Saturates instead of wrapping: 5000000000 gives INT_MAX.
int ClampInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The values a fragment may name: ids (a case-folded name token) and names.
struct AnchorTargets {
    std::set<std::string, std::less<>> ids;
    std::set<std::string, std::less<>> names;

    // Visits root's subtree in document order without recursion. It descends only into element
    // children and climbs through parents to the next sibling. It stops on reaching root again, so
    // root's own siblings are never visited.
    explicit AnchorTargets(const xmlNode* root) {
        for (const xmlNode* node = root; node;) {
            if (node->type == XML_ELEMENT_NODE) {
                for (const xmlAttr* attribute = node->properties; attribute;
                     attribute = attribute->next) {
                    const std::string_view name = reinterpret_cast<const char*>(attribute->name);
                    if (name != "id" && name != "name")
                        continue;
                    const std::string value = GetAttributeText(node, name);
                    // Ids are stored ASCII-lower-cased and names as written. Has folds the
                    // fragment the same way, so "Top" finds id="top", but a name only as "Top".
                    if (name == "id")
                        ids.insert(LowerAscii(value));
                    else
                        names.insert(value);
                }
            }
            if (node->children && node->type == XML_ELEMENT_NODE) {
                node = node->children;
                continue;
            }
            while (node && node != root && !node->next)
                node = node->parent;
            node = node && node != root ? node->next : nullptr;
        }
    }
    bool Has(std::string_view fragment) const {
        return ids.count(LowerAscii(fragment)) > 0 || names.count(fragment) > 0;
    }
};

} // namespace

// Page weights with one memory for a whole page document: a page reached
// through many links, or a cycle, is weighed once per depth, and sums are
// 64-bit, kept within INT_MAX.
class CPageWeigher {
public:
    // A page weighs its own content length plus the weight, one level deeper, of each distinct
    // image or rule-parse target. The map holds one entry per page, so a 1000-byte page linking a
    // 200-byte image twice weighs 1200. Results are remembered per page and depth. Recursion stops
    // at kMaxWeightDepth, which also ends cycles.
    int Weigh(const CPage& page, int depth = 0) {
        const auto key = std::make_pair(&page, depth);
        if (const auto known = m_weights.find(key); known != m_weights.end())
            return known->second;
        std::map<const CPage*, int64_t> parts;
        parts[&page] = GetPageContentLength(page);
        if (depth < kMaxWeightDepth) {
            for (const auto& link : page.GetOutLinks()) {
                const CPage* target = link->GetTargetPage();
                if (target && (link->GetType() == kLinkImage || link->GetType() == kLinkRuleParse))
                    parts[target] = Weigh(*target, depth + 1);
            }
        }
        // Each part is at most INT_MAX, so the 64-bit sum cannot overflow before it is cut to
        // INT_MAX.
        int64_t sum = 0;
        for (const auto& [part, weight] : parts)
            sum += weight;
        const int weight = static_cast<int>(std::min<int64_t>(sum, INT_MAX));
        m_weights[key] = weight;
        return weight;
    }

private:
    std::map<std::pair<const CPage*, int>, int> m_weights;
};

// Tries three sizes in order. First a non-zero declared length, then the page file's size if it
// can be read and is above zero (capped at INT_MAX), and last the bytes received.
int GetPageContentLength(const CPage& page) {
    const CPageHeaders& headers = page.GetHeaders();
    if (headers.contentLength != 0)
        return headers.contentLength;
    if (g_theBrowserControl) {
        std::error_code error;
        const auto size =
            std::filesystem::file_size(g_theBrowserControl->GetPageFileName(page), error);
        if (!error && size > 0)
            return ClampInt(static_cast<int64_t>(std::min<uintmax_t>(size, INT_MAX)));
    }
    // A body held in memory has no file yet; what was received is its size.
    return headers.bytesReceived;
}

// A fresh weigher for each call, so nothing is remembered between calls.
int GetPageWeight(const CPage& page) { return CPageWeigher().Weigh(page); }

// The properties go straight onto the root through dom::SetAttribute, not through the checker's
// OpenElement path. The header and link elements come last.
void CValidator::WritePageProperties(xmlNode* doc) {
    const CPage* page = GetPage();
    if (!doc || !page)
        return;
    const CPageHeaders& headers = page->GetHeaders();
    const CLink* ownLink = page->GetOwnLink();
    const CSite* site = page->GetSite();
    const CTextAnalysis& text = GetTextAnalysis();
    const CTextCounts& totals = text.GetTotals();
    using dom::SetAttribute;

    SetAttribute(doc, "zvx-app-build", int32_t{ZELVARO_BUILD_NUMBER});
    SetAttribute(doc, "zvx-doctype", OneLine(page->GetDocType().View()));
    SetAttribute(doc, "zvx-fullurl", page->GetUrl().View());
    SetAttribute(doc, "zvx-host-name",
                 Utf8Prefix(ownLink ? ownLink->GetHostName() : std::string(), kMaxHostNameLength));
    SetAttribute(doc, "zvx-onsite-links-in", ClampInt(std::ssize(page->GetInLinks())));
    SetAttribute(doc, "zvx-offsite-links-out", page->CountOutLinksWithLocality(kLocalityOtherSite));
    SetAttribute(doc, "zvx-onsite-links-out", page->CountOutLinksWithLocality(kLocalitySameSite));
    SetAttribute(doc, "zvx-page-depth", int32_t{page->GetDepth()});
    SetAttribute(doc, "zvx-click-depth", int32_t{page->GetMinLinkDepth()});
    SetAttribute(doc, "zvx-mime-type", headers.mimeType.View());
    const std::string_view expected = page->GetExpectedType().View();
    SetAttribute(doc, "zvx-expected-mime-type", expected.empty() ? "*/*" : expected);
    SetAttribute(doc, "zvx-type", GetKind());
    SetAttribute(doc, "zvx-has-cookies", int32_t{headers.cookies.empty() ? 0 : 1});
    SetAttribute(doc, "zvx-cookie-names", CookieNames(headers.cookies));
    // Looked up only for a main-site page during a crawl, with whois and a web present; otherwise
    // both stay kNotLookedUp. The differences are divided by 86400 into whole days. A creation
    // 259200 before Now() gives 3, and an expiry already past gives a negative count.
    int32_t ageDays = kNotLookedUp;
    int32_t expiryDays = kNotLookedUp;
    if (g_theWhois && g_theWeb && site && site == g_theWeb->GetMainSite() && ownLink &&
        g_appState.load() == kAppCrawling) {
        const std::string host = ownLink->GetHostName();
        const int64_t now = g_theWhois->Now();
        ageDays = ClampInt((now - g_theWhois->GetDomainCreationDate(host)) / 86400);
        expiryDays = ClampInt((g_theWhois->GetDomainExpiryDate(host) - now) / 86400);
    }
    SetAttribute(doc, "zvx-domain-age-days", ageDays);
    SetAttribute(doc, "zvx-domain-expiry-days", expiryDays);
    // Divided by 1000 and truncated: 2500 gives 2.
    SetAttribute(doc, "zvx-download-secs", int32_t{headers.downloadTime / 1000});
    SetAttribute(doc, "zvx-link-type", int32_t{ownLink ? ownLink->GetType() : 0});
    SetAttribute(doc, "zvx-parsing-aborted", int32_t{m_top->m_parsingAborted});
    SetAttribute(doc, "zvx-on-start-site",
                 int32_t{g_theWeb && site && site == g_theWeb->GetMainSite() ? 1 : 0});
    // The preference is reported as at most 1000.
    SetAttribute(doc, "zvx-max-page-count",
                 ClampInt(std::min<int64_t>(g_thePrefs->MaxPageCount, 1000)));
    SetAttribute(doc, "zvx-max-page-weight", ClampInt(g_thePrefs->MaxPageWeight));
    SetAttribute(doc, "zvx-is-offsite",
                 int32_t{ownLink && ownLink->GetLocality() == kLocalityOtherSite ? 1 : 0});
    SetAttribute(doc, "zvx-last-modified", FileTimeToHttpDate(headers.lastModified));
    SetAttribute(doc, "zvx-last-modified-timestamp", static_cast<int64_t>(headers.lastModified));
    const std::string_view charset = headers.charset.View();
    // An empty charset is reported as iso-8859-1.
    SetAttribute(doc, "zvx-charset", charset.empty() ? "iso-8859-1" : charset);
    if (site) {
        const TitleEntry title = site->LookupTitle(*page);
        SetAttribute(doc, "zvx-duplicate-title-count", int32_t{title.count});
        if (title.firstPage)
            SetAttribute(doc, "zvx-duplicate-title-fullurl", title.firstPage->GetUrl().View());
    }
    // A page whose status counts as OK reports 200 and "OK", whatever code and text it stored.
    const bool ok = headers.IsStatusOk();
    SetAttribute(doc, "zvx-http-status", int32_t{ok ? 200 : headers.status});
    SetAttribute(doc, "zvx-http-status-text",
                 ok ? std::string_view("OK") : headers.statusText.View());
    const CPage* referrer = ownLink ? ownLink->GetSourcePage() : nullptr;
    // Written only when the source page has its own link and a non-empty URL.
    if (referrer && referrer->GetOwnLink() && !referrer->GetUrl().View().empty())
        SetAttribute(doc, "zvx-http-referrer", referrer->GetUrl().View());
    const auto topWords = text.GetTopWords();
    // The four top words are numbered 1 to 4. The ratio is the word's share of the raw word count
    // in whole percent, so 12 of 400 gives 3. With no word or no raw words, it is written as 0.0.
    for (int item = 1; item <= 4; ++item) {
        const CWordCount& word = topWords[static_cast<std::size_t>(item) - 1];
        const std::string n = std::to_string(item);
        SetAttribute(doc, "zvx-most_frequent_word" + n, word.word);
        SetAttribute(doc, "zvx-most-frequent-word" + n + "-count", int32_t{word.count});
        if (!word.word.empty() && totals.rawWords > 0)
            SetAttribute(doc, "zvx-most-frequent-word" + n + "-ratio",
                         ClampInt(int64_t{word.count} * 100 / totals.rawWords));
        else
            SetAttribute(doc, "zvx-most-frequent-word" + n + "-ratio", 0.0);
    }
    // Each keyword list entry gets its own attribute, numbered from 1 in list order.
    const auto& keys = g_thePrefs->SeoKeywordList.GetEntries();
    for (std::size_t i = 0; i < keys.size(); ++i)
        SetAttribute(doc, "zvx-key-phrase" + std::to_string(i + 1), KeyPhrase(keys[i]));
    const auto& errors = g_thePrefs->ErrorKeywordList.GetEntries();
    for (std::size_t i = 0; i < errors.size(); ++i)
        SetAttribute(doc, "zvx-err-phrase" + std::to_string(i + 1), KeyPhrase(errors[i]));
    SetAttribute(doc, "zvx-longest-paragraph", int32_t{totals.longestParagraph});
    SetAttribute(doc, "zvx-longest-sentence", int32_t{totals.longestSentence});
    SetAttribute(doc, "zvx-longest-word", int32_t{totals.longestWord});
    SetAttribute(doc, "zvx-sentence-count", int32_t{totals.sentences});
    SetAttribute(doc, "zvx-syllable-count", int32_t{totals.syllables});
    SetAttribute(doc, "zvx-raw-word-count", int32_t{totals.rawWords});
    SetAttribute(doc, "zvx-word-count", int32_t{totals.words});
    SetAttribute(doc, "zvx-proper-noun-count", int32_t{totals.properNouns});
    SetAttribute(doc, "zvx-flesch-reading-ease", static_cast<int32_t>(text.GetReadingEase()));
    // The fog index is 0.4 × (percent of complex words + words per sentence), truncated. It stays
    // 0 below ten words or with no sentences. For 100 words, 10 of them complex, in 5 sentences:
    // 0.4 × (10 + 20) = 12.
    int32_t fog = 0;
    if (totals.words >= 10 && totals.sentences != 0)
        fog = static_cast<int32_t>(
            static_cast<float>(0.4 * (100.0 * totals.complexWords / totals.words +
                                      static_cast<double>(totals.words) / totals.sentences)));
    SetAttribute(doc, "zvx-gunning-fog", fog);
    // One weigher serves the page and then every out-link target in WriteLinkElements, so a page
    // already weighed is not weighed again.
    CPageWeigher weigher;
    SetAttribute(doc, "zvx-content-length", int32_t{GetPageContentLength(*page)});
    SetAttribute(doc, "zvx-uncompressed-length", int32_t{headers.bytesReceived});
    SetAttribute(doc, "zvx-page-weight", int32_t{weigher.Weigh(*page)});
    // Issues whose rule has the default priority, and issues without a rule, are left out of the
    // issue count. Every issue's positions still go into the location count.
    int32_t issueCount = 0;
    int64_t locationCount = 0;
    for (const CIssue& issue : page->GetIssues()) {
        const CRule* rule = issue.GetRule();
        if (rule && rule->GetPriority() != CPrefs::kDefaultRulePriority)
            ++issueCount;
        locationCount += std::ssize(issue.GetPositions());
    }
    SetAttribute(doc, "zvx-issue-count", issueCount);
    SetAttribute(doc, "zvx-issue-location-count", ClampInt(locationCount));
    WriteLinkElements(doc, *page, weigher);
}

// Writes three children of the root: the other HTTP headers, the in-links with their fragments
// checked against this document, and the out-links with each target's size and weight. The current
// node is set to the root first, wherever the parse left it.
void CValidator::WriteLinkElements(xmlNode* doc, const CPage& page, CPageWeigher& weigher) {
    const CPageHeaders& headers = page.GetHeaders();
    SetCurrentNode(doc);
    OpenElement("zvx-http-headers", 1, 1, kTextNotCollected);
    for (const auto& [name, value] : headers.otherHeaders) {
        OpenElement("zvx-http-header", 1, 1, kTextNotCollected);
        SetAttribute("name", name.View());
        SetAttribute("value", value.View());
        CloseElement();
    }
    CloseElement();

    // Read when a fragment needs it: a walk over the whole document.
    std::optional<AnchorTargets> anchors;
    OpenElement("zvx-linksin", 1, 1, kTextNotCollected);
    for (const CLink* link : page.GetInLinks()) {
        OpenElement("zvx-link", link->GetLine(), link->GetColumn(), kTextNotCollected);
        SetAttribute("full-url", link->GetUrl().View());
        if (const CPage* source = link->GetSourcePage()) {
            SetAttribute("referrer-url", source->GetUrl().View());
            SetAttribute("referrer-pageid", int32_t{source->GetPageId()});
        }
        const std::string_view href = link->GetHref().View();
        // Everything after the first "#" is recorded, cut to kMaxAnchorLength. A non-empty
        // fragment is checked against the ids and names in the document as it stands when the
        // first such link is met. An empty one, as in "page#", is recorded but never reported
        // broken.
        if (const std::size_t hash = href.find('#'); hash != std::string_view::npos) {
            const std::string_view fragment = Utf8Prefix(href.substr(hash + 1), kMaxAnchorLength);
            SetAttribute("anchor", fragment);
            if (!fragment.empty() && !anchors)
                anchors.emplace(doc);
            if (!fragment.empty() && !anchors->Has(fragment))
                SetAttribute("broken-anchor", fragment);
        }
        CloseElement();
    }
    CloseElement();

    OpenElement("zvx-linksout", 1, 1, kTextNotCollected);
    for (const auto& link : page.GetOutLinks()) {
        OpenElement("zvx-link", link->GetLine(), link->GetColumn(), kTextNotCollected);
        SetAttribute("full-url", link->GetUrl().View());
        // Size and weight are written only for a link with a target page. Each target is weighed
        // as its own root, at depth 0.
        if (const CPage* target = link->GetTargetPage()) {
            SetAttribute("pageid", int32_t{target->GetPageId()});
            const std::string_view expected = target->GetExpectedType().View();
            SetAttribute("expected-mime-type", expected.empty() ? "*/*" : expected);
            SetAttribute("content-length", int32_t{GetPageContentLength(*target)});
            SetAttribute("uncompressed-length", int32_t{target->GetHeaders().bytesReceived});
            SetAttribute("page-weight", int32_t{weigher.Weigh(*target)});
        }
        // Written as text, unlike the other numbers; the out-link fragment is recorded but not
        // checked.
        SetAttribute("link-type", std::to_string(link->GetType()));
        const std::string_view href = link->GetHref().View();
        if (const std::size_t hash = href.find('#'); hash != std::string_view::npos)
            SetAttribute("anchor", Utf8Prefix(href.substr(hash + 1), kMaxAnchorLength));
        CloseElement();
    }
    CloseElement();
}
