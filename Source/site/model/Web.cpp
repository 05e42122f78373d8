/*
 * Implements the web model's sites, link registry, blocked-address test and page counts. Sites are
 * kept in discovery order, and the first one made becomes the main site. Every site shares the
 * web's scope. The registry keys a link by its URL and alias, lowered when the deciding site
 * ignores letter case, and a change to that flag re-enters every own link. Blocked addresses are
 * answered from a per-address cache, over an index of patterns by last letter. Both are
 * invalidated by a generation bump whenever the pattern list changes.
 */
#include "site/model/Web.h"

#include "foundation/Prefs.h"
#include "platform/AsciiNoCase.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "site/model/TreeSiteStruct.h"
#include "site/model/TreeWebStruct.h"
#include "site/model/UrlPattern.h"

#include <algorithm>
#include <bit>
#include <cstdint>

CGlobal<CWeb> g_theWeb;

namespace {

// Added after the user's own patterns on every rebuild. Each ends in a letter, so in the index it
// lands only under that letter in both cases: "*.zip" goes under 'p' and 'P'.
constexpr const char* kBuiltInBlocked[] = {
    "*.z",    "*.gz",     "*.tgz",  "*.tar",  "*.hqx",   "*.bin", "*.sit",   "*.sea",
    "*.zip",  "*.exe",    "*.arc",  "*.arj",  "*.latex", "*.man", "*.crt",   "*.tif",
    "*.tiff", "*.oda",    "*.mcf",  "*.ps",   "*.eps",   "*.ai",  "*.rtf",   "*.xla",
    "*.xlc",  "*.xlm",    "*.xlt",  "*.xlw",  "*.mdb",   "*.ppt", "*.wmf",   "*.bmp",
    "*.dib",  "*.mpg",    "*.mpe",  "*.mpeg", "*.mpga",  "*.mp3", "*.movie", "*.au",
    "*.snd",  "*.ram",    "*.rm",   "*.fif",  "*.wrl",   "*.vrm", "*.vrml",  "*.mov",
    "*.qt",   "*.aif",    "*.aiff", "*.aifc", "*.asf",   "*.avi", "*.wav",   "*.wma",
    "*.wmv",  "*.dvr-ms", "*.mid",  "*.midi", "*.ini",   "*.log", "*.class", "*.btr",
};
static_assert(std::size(kBuiltInBlocked) == 64);

// The slot of a pooled text in a cache of count entries (a power of two):
// Fibonacci hashing spreads the texts' aligned addresses over the slots.
template <std::size_t count>
std::size_t SlotOfPooled(const CInternString& text) {
    // The shift keeps only the top log2(count) bits of the 64-bit product. For count 1024,
    // bit_width(1023) is 10, so the shift is 54 and the slot lies in 0..1023.
    static_assert(std::has_single_bit(count));
    return std::size_t((reinterpret_cast<std::uintptr_t>(text.Id()) * 0x9E3779B97F4A7C15ull) >>
                       (64 - std::bit_width(count - 1)));
}

// The registry key of a pooled text: the text itself, or its letters
// lowered, pooled, when keys ignore letter case. Every link found is looked
// up and entered by its address, most by an address met before: each thread
// keeps the keys of the texts it lowered last, by the texts' identities
// (pooled texts never move). The key lasts until the next call.
const CInternString& LinkKey(const CInternString& text, bool lowerCase) {
    // Case-sensitive keys need no cache: the pooled text is the key.
    if (!lowerCase)
        return text;
    // One cache slot: the identity of the text it last served, whether that text had upper-case
    // letters, and the lowered key when it did.
    struct Entry {
        const void* id = nullptr;
        bool lowered = false;
        CInternString key;
    };
    static constexpr std::size_t kEntries = 1024;
    // Per thread, so no locking is needed; two texts sharing a slot simply evict each other.
    thread_local std::array<Entry, kEntries> t_keys;
    Entry& entry = t_keys[SlotOfPooled<kEntries>(text)];
    // Only a different text in the slot means recomputing; a hit costs one comparison.
    if (entry.id != text.Id()) {
        entry.id = text.Id();
        // Most addresses are lower case already and keep their pooled text.
        entry.lowered = HasAsciiUpper(text.View());
        if (entry.lowered)
            entry.key.Assign(LowerAscii(text.View()));
        else
            entry.key.Release();
    }
    return entry.lowered ? entry.key : text;
}

// Whether the address names a folder "/cgi-bin/", "/cgibin/" or "/scripts/",
// in any letter case.
bool InScriptFolder(std::string_view address) {
    for (std::size_t slash = address.find('/'); slash != std::string_view::npos;
         slash = address.find('/', slash + 1)) {
        const std::string_view rest = address.substr(slash + 1);
        // Every link found passes here: most folders differ in their first letter.
        const char first = rest.empty() ? '\0' : FoldAsciiCase(rest.front());
        if (first != 'c' && first != 's')
            continue;
        for (const std::string_view folder : {"cgi-bin/", "cgibin/", "scripts/"})
            if (StartsWithNoCase(rest, folder))
                return true;
    }
    return false;
}

} // namespace

CWeb::CWeb() = default;

// Clear empties the model in the order that keeps pointers valid while it is torn down.
CWeb::~CWeb() { Clear(); }

CSite* CWeb::FindSiteOf(const CLink& link) const {
    for (const auto& site : m_model.sites)
        if (link.IsInSite(*site))
            return site.get();
    return nullptr;
}

// Each new site points at the shared scope, so they all see the same main site and traverse mode.
CSite* CWeb::CreateSite(const CLink& link) {
    auto site = std::make_unique<CSite>(link);
    CSite* const created = site.get();
    // After Clear has reset the main site, the next site created becomes the main one again.
    if (!m_model.scope.mainSite)
        m_model.scope.mainSite = created;
    created->SetScope(&m_model.scope);
    m_model.sites.push_back(std::move(site));
    return created;
}

void CWeb::RecountPagesAndLinks() { m_pageCount = CountPagesAndLinks(m_linkCount); }

// The deciding site: that of the link's source page, else the main site when
// the link lies in it; without one, keys ignore letter case.
bool CWeb::KeysIgnoreCase(const CLink& link) const {
    // A start link has no source page. If it lies in the main site, that site's flag decides; a
    // link to any other host with no source page gets case-ignoring keys.
    const CSite* site = link.GetSourcePage() ? link.GetSourcePage()->GetSite() : nullptr;
    if (!site && m_model.scope.mainSite && link.IsInSite(*m_model.scope.mainSite))
        site = m_model.scope.mainSite;
    return !site || site->IsCaseInsensitive();
}

// Entering both URL and alias under the same case rule lets LookupLink find the link by either
// address.
void CWeb::RegisterLink(CLink& link) {
    const bool lower = KeysIgnoreCase(link);
    m_registry.Enter(link, LinkKey(link.GetUrl(), lower));
    if (!link.GetAlias().empty())
        m_registry.Enter(link, LinkKey(link.GetAlias(), lower));
}

void CWeb::UnregisterLink(CLink& link) { m_registry.Remove(link); }

// URL first, then alias. A hit only counts when IsSameUrl agrees, so an entry whose key matched
// only after lowering letters, for example, yields null.
CLink* CWeb::LookupLink(const CLink& link) const {
    const bool lower = KeysIgnoreCase(link);
    CLink* found = m_registry.Find(LinkKey(link.GetUrl(), lower));
    if (!found && !link.GetAlias().empty())
        found = m_registry.Find(LinkKey(link.GetAlias(), lower));
    return found && link.IsSameUrl(*found) ? found : nullptr;
}

CPage* CWeb::FindExistingPage(const CLink& link) const {
    const CLink* registered = LookupLink(link);
    return registered ? registered->GetTargetPage() : nullptr;
}

// The registry is emptied first so no key made under an old case flag survives. Only pages' own
// links come back; any other link must be registered again by its owner.
void CWeb::RegisterOwnLinks() {
    m_registry.Clear();
    ForEachPage([this](CPage& page) {
        if (CLink* own = page.GetOwnLink())
            RegisterLink(*own);
    });
}

// An unchanged flag keeps the registry as it is, avoiding a full rebuild.
void CWeb::SetCaseInsensitive(CSite& site, bool on) {
    if (site.IsCaseInsensitive() == on)
        return;
    site.SetCaseInsensitiveFlag(on);
    // Keys made under the old flag would miss every later look-up.
    RegisterOwnLinks();
}

// Both the clear and each added pattern bump the generation, so cached answers and the last-letter
// index are dropped.
void CWeb::BuildBlockedList() {
    m_model.blocked.clear();
    BlockedListChanged();
    for (const std::string& entry : g_thePrefs->BlockedUrlList.GetEntries())
        AddBlockedPattern(std::make_unique<CLink>(kLinkPattern, entry, nullptr));
    for (const char* pattern : kBuiltInBlocked)
        AddBlockedPattern(std::make_unique<CLink>(kLinkPattern, pattern, nullptr));
}

void CWeb::AddBlockedPattern(std::unique_ptr<CLink> pattern) {
    m_model.blocked.push_back(std::move(pattern));
    BlockedListChanged();
}

// An empty URL must stop here: MatchesBlockedList reads the address's last character.
bool CWeb::IsBlocked(const CLink* link) const {
    if (!link || link->GetUrl().empty())
        return false;
    const CInternString& address = link->GetUrl();
    // The setting is read on each call and stored with the answer, so changing it invalidates
    // cached answers without a rebuild.
    const bool ignoreScripts = g_thePrefs->IgnoreCGIScripts != 0;
    auto& answers = m_blockedIndex.answers;
    // The 4096-answer table is allocated only when the first address is asked about.
    if (!answers)
        answers = std::make_unique<std::array<BlockedIndex::Answer, BlockedIndex::kAnswers>>();
    BlockedIndex::Answer& answer = (*answers)[SlotOfPooled<BlockedIndex::kAnswers>(address)];
    // A slot is recomputed when it holds another text, or was filled under an older pattern list
    // or another script setting; a collision just replaces the older answer.
    if (answer.address != address.Id() || answer.generation != m_blockedIndex.generation ||
        answer.ignoreScripts != ignoreScripts)
        answer = {address.Id(), m_blockedIndex.generation, ignoreScripts,
                  MatchesBlockedList(address.View(), ignoreScripts)};
    return answer.blocked;
}

bool CWeb::MatchesBlockedList(std::string_view address, bool ignoreScripts) const {
    if (ignoreScripts && InScriptFolder(address))
        return true;
    for (const CLink* pattern : BlockedPatternsEndingIn(address.back())) {
        if (MatchesUrlPattern(address, pattern->GetUrl().View()))
            return true;
    }
    return false;
}

const std::vector<const CLink*>& CWeb::BlockedPatternsEndingIn(char letter) const {
    // Rebuilt lazily on the first lookup after BlockedListChanged.
    if (!m_blockedIndex.built) {
        for (auto& patterns : m_blockedIndex.byLastLetter)
            patterns.clear();
        for (const auto& pattern : m_model.blocked) {
            const std::string_view text = pattern->GetUrl().View();
            if (text.empty())
                continue; // matches nothing
            // Each of the 256 byte values is tried as a one-letter address. A pattern ending in
            // '*' goes into every list; one ending in a letter goes only into the lists that
            // MayMatchUrlPattern accepts for it.
            for (int c = 0; c < 256; ++c) {
                const char last = static_cast<char>(c);
                if (MayMatchUrlPattern(std::string_view(&last, 1), text))
                    m_blockedIndex.byLastLetter[static_cast<std::size_t>(c)].push_back(
                        pattern.get());
            }
        }
        m_blockedIndex.built = true;
    }
    // Casting to unsigned char maps bytes above 127 to 128..255, the same index that
    // static_cast<char>(c) filled for them.
    return m_blockedIndex.byLastLetter[static_cast<unsigned char>(letter)];
}

int CWeb::CountPages() const {
    int pages = 0;
    for (const auto& site : m_model.sites)
        pages += static_cast<int>(site->GetPages().size());
    return pages;
}

// Sums the out-links of every page into links and returns the page total.
int CWeb::CountPagesAndLinks(int& links) const {
    links = 0;
    ForEachPage([&links](CPage& page) { links += static_cast<int>(page.GetOutLinks().size()); });
    return CountPages();
}

int CWeb::CountPagesWithStatus(int status) const {
    int count = 0;
    ForEachPage([&count, status](CPage& page) {
        if (page.GetReportedStatus() == status)
            ++count;
    });
    return count;
}

// Sites are searched in order; the first site holding the id wins.
CPage* CWeb::FindPageById(int id) const {
    for (const auto& site : m_model.sites)
        if (CPage* page = site->FindPageById(id))
            return page;
    return nullptr;
}

void CWeb::ForEachPage(const std::function<void(CPage&)>& function) const {
    for (const auto& site : m_model.sites)
        for (const auto& page : site->GetPages())
            function(*page);
}

void CWeb::MakeSiteSettings(const std::string& address) {
    // The old settings object is destroyed before the new one is constructed, never alongside it.
    m_model.siteSettings.reset(); // the old site's settings are written back first
    m_model.siteSettings = std::make_unique<CPrefs>(address);
}

// The returned pointer stays valid until Clear or DropStartLink deletes the link.
CLink* CWeb::AdoptStartLink(std::unique_ptr<CLink> link) {
    m_model.startLinks.push_back(std::move(link));
    return m_model.startLinks.back().get();
}

// A pointer the web does not own is ignored.
void CWeb::DropStartLink(const CLink* link) {
    const auto it = std::find_if(m_model.startLinks.begin(), m_model.startLinks.end(),
                                 [link](const auto& owned) { return owned.get() == link; });
    if (it != m_model.startLinks.end())
        m_model.startLinks.erase(it);
}

void CWeb::Clear() {
    // The registry is emptied before the links it refers to are deleted, and the main site pointer
    // is nulled before the sites go.
    m_registry.Clear();
    m_model.startLinks.clear();
    m_model.scope.mainSite = nullptr;
    m_model.sites.clear();
    m_model.webStruct.reset();
    m_model.blocked.clear();
    BlockedListChanged();
    m_model.siteSettings.reset();
    m_model.readObjects.clear();
    m_linkCount = 0;
    m_pageCount = 0;
    // Pictures went with their pages, so the held count restarts at zero.
    m_model.heldPictures = 0;
}

std::size_t CWeb::EstimateMemory() const {
    // Counts the web object, the registry and each site's own estimate.
    std::size_t bytes = sizeof(*this) + m_registry.EstimateMemory();
    for (const auto& site : m_model.sites)
        bytes += site->EstimateMemory();
    return bytes;
}
