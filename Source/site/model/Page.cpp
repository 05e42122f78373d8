/*
 * Implements a crawled page: making it from the link that leads to it, keeping its links
 * consistent, and keeping its status, texts, picture and paths. A page owns its out-links, its own
 * link and its base (alt) link. Its in-links are pointers to links owned by other pages. Removing
 * out-links unhooks them from their targets' in-link lists, from the link registry and from the
 * page's tree node, in that order, before the links are destroyed. Check text and META values sit
 * in an Extras block that is made on first use and dropped once both are empty again.
 */
#include "site/model/Page.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PageStatus.h"
#include "foundation/Prefs.h"
#include "foundation/StringTable.h"
#include "platform/AsciiNoCase.h"
#include "site/model/IPageNode.h"
#include "site/model/IPageSite.h"
#include "site/model/Link.h"
#include "site/model/LinkAddressIndex.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

CPage::CPage() = default;

// A frame keeps its link's depth and any other link adds one: a link at depth 2 gives a page at
// depth 3, or depth 2 for a frame.
CPage::CPage(const CLink& link, IPageSite* site)
    : m_site(site), m_depth(link.GetType() == kLinkFrame ? link.GetDepth() : link.GetDepth() + 1) {
    if (link.GetType() == kLinkUserPage) {
        m_headers.status = kStatusNotCollected;
        m_headers.statusText.Assign(LoadStringResource(50035));
    }
    // Only frame, image and the two rule types keep their link type on the own link; every other
    // type becomes kLinkOwn. The own link targets this page, and the alt link starts as a
    // kLinkBase copy that OnRedirect re-points.
    const int type = link.GetType();
    const bool keepsType = type == kLinkFrame || type == kLinkImage || type == kLinkRuleParse ||
                           type == kLinkRuleTarget;
    m_ownLink = std::make_unique<CLink>(link, keepsType ? type : kLinkOwn);
    m_ownLink->SetTargetPage(this);
    m_altLink = std::make_unique<CLink>(link, kLinkBase);
}

// Links on other pages that lead here keep their target: pages die together,
// with their site or the web, never one by one.
CPage::~CPage() = default;

// Removes only the first matching pointer; a link that is absent is ignored.
void CPage::RemoveInLink(const CLink* link) {
    const auto it = std::find(m_inLinks.begin(), m_inLinks.end(), link);
    if (it != m_inLinks.end())
        m_inLinks.erase(it);
}

// Each kept link's target is cleared so that a second pointer to it fails the test and is dropped;
// links that lead to another page are dropped and their targets left as they are. For [A, B, A],
// all leading here, A and B are kept and the second A goes; the loop below then gives A and B this
// page as their target again.
void CPage::DropStrayInLinks() {
    // A kept link leads nowhere until the end, so that a repeat of it drops.
    std::erase_if(m_inLinks, [this](CLink* link) {
        if (link->GetTargetPage() != this)
            return true;
        link->SetTargetPage(nullptr);
        return false;
    });
    for (CLink* link : m_inLinks)
        link->SetTargetPage(this);
}

// The site is told the old id only when a site is set and the id really changes.
void CPage::SetPageId(int id) {
    const int oldId = m_pageId;
    m_pageId = id;
    if (m_site && oldId != id)
        m_site->OnPageIdChanged(oldId);
}

void CPage::AppendOutLink(std::unique_ptr<CLink> link) { m_outLinks.push_back(std::move(link)); }

void CPage::RemoveLink(CLink* link) {
    RemoveOutLinksIf([link](const CLink& out) { return &out == link; });
}

// Compacts in place and keeps the order: for [a, b, c] with b removed, c moves to slot 1 and kept
// is 2. The removed links live on in gone until the function returns, so the pointers collected in
// goneSet stay valid while in-lists, the registry and the node are cleaned.
void CPage::RemoveOutLinksIf(const std::function<bool(const CLink&)>& removed) {
    std::vector<std::unique_ptr<CLink>> gone;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_outLinks.size(); ++i) {
        if (removed(*m_outLinks[i]))
            gone.push_back(std::move(m_outLinks[i]));
        else if (kept++ != i)
            m_outLinks[kept - 1] = std::move(m_outLinks[i]);
    }
    if (gone.empty())
        return;
    m_outLinks.resize(kept);
    // Each target's in-links are searched once, however many of its links go.
    std::unordered_set<const CLink*> goneSet;
    std::vector<CPage*> targets;
    for (const auto& link : gone) {
        goneSet.insert(link.get());
        CPage* const target = link->GetTargetPage();
        if (!target)
            continue;
        targets.push_back(target);
        // A target whose own link names this page as its source loses that source, so SetStatus on
        // it no longer cites this page as its referrer.
        if (target->m_ownLink && target->m_ownLink->GetSourcePage() == this)
            target->m_ownLink->SetSourcePage(nullptr);
    }
    // Sorting and unique leave each target once, so its in-link list is filtered a single time.
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    for (CPage* target : targets)
        std::erase_if(target->m_inLinks, [&goneSet](CLink* in) { return goneSet.count(in) != 0; });
    for (const auto& link : gone)
        link->LeaveRegistry();
    // The tree node receives the addresses of every removed link in one index, not one call per
    // link.
    if (m_node) {
        CLinkAddressIndex addresses;
        for (const auto& link : gone)
            addresses.Add(*link);
        m_node->RemoveLinksTo(addresses);
    }
}

// Compares by URL and skips link itself by identity, so a link already in the list does not find
// itself; the first match wins.
CLink* CPage::FindEqualOutLink(const CLink& link) const {
    for (const auto& out : m_outLinks)
        if (out.get() != &link && out->IsSameUrl(link))
            return out.get();
    return nullptr;
}

int CPage::CountOutLinksWithLocality(int locality) const {
    return static_cast<int>(
        std::count_if(m_outLinks.begin(), m_outLinks.end(),
                      [locality](const auto& l) { return l->GetLocality() == locality; }));
}

int CPage::CountFrameLinks() const {
    return static_cast<int>(std::count_if(m_outLinks.begin(), m_outLinks.end(), [](const auto& l) {
        return l->GetType() == kLinkFrame;
    }));
}

// Gives INT_MAX when no link leads here.
int CPage::GetMinLinkDepth() const {
    int depth = INT_MAX;
    for (const CLink* link : m_inLinks)
        depth = std::min(depth, link->GetDepth());
    return depth;
}

void CPage::SetAltLink(std::unique_ptr<CLink> link) { m_altLink = std::move(link); }

// A page without an own link gives a shared empty string that is never destroyed.
const CInternString& CPage::GetUrl() const {
    static const CInternString* const empty = new CInternString;
    return m_ownLink ? m_ownLink->GetUrl() : *empty;
}

bool CPage::CollectsLinks() const {
    return HasFlag(kPageCollectLinks) && m_ownLink && m_ownLink->HasFlag(kLinkExists);
}

// The table row is used only if it really is this status's row and has a text; otherwise the
// number itself is shown, for example "999".
std::string CPage::GetStatusText() const {
    if (GetReportedStatus() == kStatusOk)
        return "OK";
    if (!m_headers.statusText.empty())
        return std::string(m_headers.statusText.View());
    const PageStatusInfo& row = LookupPageStatus(m_headers.status);
    if (row.status == m_headers.status && row.shortTextId != 0)
        return LoadStringResource(row.shortTextId);
    return std::to_string(m_headers.status);
}

void CPage::SetStatus(int status) {
    // An HTML error is taken only for the main site, in all-sites mode, and only while the page
    // reads as OK; in any other case the call changes nothing at all.
    if (status == kStatusHtmlError) {
        const bool allowed = m_site && m_site->IsMainSite() &&
                             m_site->GetTraverseMode() == kModeAllSites &&
                             GetReportedStatus() == kStatusOk;
        if (!allowed)
            return;
    }
    m_headers.status = status;
    CInternString& text = m_headers.statusText;
    const int effective = GetEffectiveStatus(status);
    // Timeout and not-visited always replace the text; the other cases fill it only when it is
    // empty, so a server's own text survives.
    switch (effective) {
    case kStatusOk: break;
    case kStatusNotFound:
        if (text.empty())
            text.Assign(LoadStringResource(50040));
        break;
    case kStatusUnsupportedType:
        if (text.empty())
            text.Assign(LoadStringResource(50041));
        break;
    case kStatusHtmlError:
        if (text.empty())
            text.Assign(LoadStringResource(50038));
        break;
    case kStatusTimedOut: text.Assign(LoadStringResource(50037)); break;
    case kStatusNotVisited: text.Assign(LoadStringResource(50036)); break;
    default:
        if (text.empty()) {
            const unsigned shortText = LookupPageStatus(effective).shortTextId;
            if (shortText != 0)
                text.Assign(LoadStringResource(shortText));
        }
        break;
    }
    // A failed page whose titles are empty shows its status text in their place.
    if (effective != kStatusOk) {
        if (m_title.empty())
            m_title = text;
        if (m_displayTitle.empty())
            m_displayTitle = text;
    }
    // A start address that is not found was found on no page.
    const CPage* referrer = m_ownLink ? m_ownLink->GetSourcePage() : nullptr;
    // The raw status decides this step, not the effective one; the text gains a second line naming
    // the referrer's URL.
    if (status == kStatusNotFound && referrer)
        text.Assign(std::string(text.View()) + "\n" +
                    FormatResource(50060, referrer->GetUrl().c_str()));
}

const CInternString& CPage::GetEffectiveMimeType() const {
    if (!m_expectedType.empty() && m_expectedType.View().find('*') == std::string_view::npos)
        return m_expectedType;
    return m_headers.mimeType;
}

CPage::Extras& CPage::GetExtras() {
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

// The check-text time does not count; only an empty META map together with empty check text frees
// the block.
void CPage::DropExtrasIfEmpty() {
    if (m_extras && m_extras->meta.empty() && m_extras->checkText.empty())
        m_extras.reset();
}

const CPage::MetaMap& CPage::GetMeta() const {
    static const MetaMap kNone;
    return m_extras ? m_extras->meta : kNone;
}

void CPage::SetMeta(std::string_view name, std::string_view value) {
    (void)name;
    (void)value;
}

const std::string& CPage::GetCheckText() const {
    static const std::string kNone;
    return m_extras ? m_extras->checkText : kNone;
}

void CPage::SetCheckText(std::string text, uint64_t fileTime) {
    // Clearing text that was never set makes no Extras block.
    if (text.empty() && !m_extras)
        return;
    Extras& extras = GetExtras();
    extras.checkText = std::move(text);
    extras.checkTextTime = fileTime;
    DropExtrasIfEmpty();
}

// shrink_to_fit gives back the capacity, which EstimateMemory counts.
void CPage::DropCheckText() {
    if (!m_extras)
        return;
    m_extras->checkText.clear();
    m_extras->checkText.shrink_to_fit();
    m_extras->checkTextTime = 0;
    DropExtrasIfEmpty();
}

const QImage& CPage::GetPicture() const {
    static const QImage kNone;
    return m_picture ? *m_picture : kNone;
}

// A null image frees the stored one, and an existing QImage object is reused. Held without an
// image becomes None, so SetPicture({}, Held) leaves None, while OnDisk is kept with nothing in
// memory.
void CPage::SetPicture(QImage picture, PicState state) {
    if (picture.isNull())
        m_picture.reset();
    else if (m_picture)
        *m_picture = std::move(picture);
    else
        m_picture = std::make_unique<QImage>(std::move(picture));
    m_picState = !m_picture && state == PicState::Held ? PicState::None : state;
}

// Out-of-range values are clamped: 7 becomes 5 and -1 becomes 0.
void CPage::SetPictureIndexValue(int index) { m_pictureIndex = std::clamp(index, 0, 5); }

bool CPage::HasOwnPicture() const {
    return m_picState != PicState::None || (m_ownLink && m_ownLink->GetType() == kLinkUserPage);
}

// Needs both links. The own link takes the new URL as its alias and the base link takes it as its
// canonical URL; if that URL lies outside the page's site, the page counts as another site's.
void CPage::OnRedirect(std::string_view newUrl) {
    if (!m_ownLink || !m_altLink)
        return;
    m_ownLink->SetAlias(newUrl);
    m_altLink->SetCanonicalUrl(newUrl);
    if (m_site && !m_altLink->IsInSite(*m_site))
        m_ownLink->SetLocality(kLocalityOtherSite);
}

void CPage::FillEmptyTexts(const char* text) {
    if (m_title.empty())
        m_title.Assign(text);
    if (m_displayTitle.empty())
        m_displayTitle.Assign(text);
    if (m_headers.statusText.empty())
        m_headers.statusText.Assign(text);
}

std::string CPage::GetRelativePath() const {
    const std::string address(GetUrl().View());
    if (!m_site || !m_ownLink || !m_site->GetHomePage())
        return address;
    const CLink* base = m_site->GetBaseLink() ? m_site->GetBaseLink() : m_site->GetStartLink();
    if (!base || !base->IsInSite(*m_site))
        return address;
    std::string_view folder = base->GetUrl().View();
    // Without any "/" the whole URL is kept, because npos is larger than any size.
    folder = folder.substr(0, std::min(folder.size(), folder.rfind('/')));
    std::string result;
    // The folder is a prefix only up to a "/": "/a" is not the folder of "/ab/".
    auto inFolder = [&address](std::string_view f) {
        return StartsWithNoCase(address, f) && address.size() > f.size() &&
               address[f.size()] == '/';
    };
    while (!inFolder(folder)) {
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string_view::npos) {
            result.clear();
            folder = {};
            break;
        }
        result += "../";
        folder = folder.substr(0, slash);
    }
    // If no folder of the base holds the address, the full URL is returned.
    if (result.empty() && folder.empty())
        return address;
    // The folder page itself has no relative path; callers use the URL.
    result += address.substr(folder.size() + 1);
    return result;
}

std::size_t CPage::EstimateMemory() const {
    // Each in-link or out-link counts a fixed 25 bytes. The headers' estimate already includes
    // their size, which sizeof(*this) counts too, so that size is taken off once.
    std::size_t bytes = sizeof(*this) + 25 * (m_inLinks.size() + m_outLinks.size());
    bytes += m_headers.EstimateMemory() - sizeof(m_headers);
    // The META map of the extras is not counted, only the capacity of the check text.
    if (m_extras)
        bytes += sizeof(Extras) + m_extras->checkText.capacity();
    for (const CIssue& issue : m_issues)
        bytes += issue.EstimateMemory();
    if (m_picture)
        bytes += sizeof(QImage) + static_cast<std::size_t>(m_picture->sizeInBytes());
    return bytes;
}

// Searching from index 1 ignores a match at the very start: ".view.htm" alone is false,
// "a.view.htm" is true.
bool IsViewPageUrl(std::string_view url) {
    return url.find(".view.htm", 1) != std::string_view::npos ||
           url.find(".anno.htm", 1) != std::string_view::npos;
}
