/*
 * Implements a page of the crawl. It holds its own link and an alternate link, both copied from
 * the link that found it, and owns the links found on it, while m_inLinks only points at the links
 * that lead to it. Out-links are added through the global web's AddLinkTarget. Removing one
 * detaches it from its target's in-links, the web's registry and the page's tree node. Status
 * texts come from string resources and also fill empty titles.
 */
#include "site/Page.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PagePictures.h"
#include "foundation/PageStatus.h"
#include "foundation/PictureUtil.h"
#include "foundation/Prefs.h"
#include "foundation/StringTable.h"
#include "site/IPageChecker.h"
#include "site/IPageParser.h"
#include "site/Link.h"
#include "site/NoCase.h"
#include "site/Site.h"
#include "site/TreePageStruct.h"
#include "site/Web.h"

#include <algorithm>
#include <optional>

CPage::CPage() = default;

CPage::CPage(const CLink& link, CSite* site)
    : m_site(site), m_depth(link.GetType() == kLinkFrame ? link.GetDepth() : link.GetDepth() + 1) {
    if (link.GetType() == kLinkUserPage) {
        m_headers.status = kStatusNotCollected;
        m_headers.statusText.Assign(LoadStringResource(50035));
    }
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

void CPage::RemoveInLink(const CLink* link) {
    const auto it = std::find(m_inLinks.begin(), m_inLinks.end(), link);
    if (it != m_inLinks.end())
        m_inLinks.erase(it);
}

void CPage::DropStrayInLinks() {
    // A kept link leads nowhere until the end, so that a repeat of it drops.
    std::erase_if(m_inLinks, [this](CLink* link) {
        // A second entry of a link that is kept finds its target already cleared by the first
        // entry and is erased, which leaves one entry per link.
        if (link->GetTargetPage() != this)
            return true;
        link->SetTargetPage(nullptr);
        return false;
    });
    for (CLink* link : m_inLinks)
        link->SetTargetPage(this);
}

// A page that is not followed in this mode hands its links to the page that
// led here; such a link still names this page as its source, which is sound
// only because pages die together.
CPage* CPage::AddLink(std::unique_ptr<CLink> link) {
    // Returns the target page from the web, or null when the link is refused: no link or no web, a
    // data: URL, too deep, the web's link limit reached, or in a recheck a URL the page already
    // has. A refused link is destroyed with its unique_ptr.
    if (!link || !g_theWeb)
        return nullptr;
    if (link->GetUrl().View().starts_with("data:") || link->GetDepth() > kMaxLinkDepth)
        return nullptr;
    CWeb& web = *g_theWeb;
    if (web.GetLinkCount() >= g_thePrefs->MaxLinkCount)
        return nullptr;
    if (web.GetTraverseKind() == kKindRecheck) {
        // In a recheck every out-link with the same URL is marked as found again, and the repeat
        // is not added. A new link is marked as well, because it was found in this pass.
        bool known = false;
        for (const auto& out : m_outLinks)
            if (out->IsSameUrl(*link)) {
                out->SetFlag(kLinkFoundAgain, true);
                known = true;
            }
        if (known)
            return nullptr;
        link->SetFlag(kLinkFoundAgain, true);
    }
    CPage* const result = web.AddLinkTarget(link.get());
    CPage* holder = this;
    if (m_ownLink && !m_ownLink->IsFollowableInMode() && m_ownLink->GetSourcePage())
        holder = m_ownLink->GetSourcePage();
    holder->m_outLinks.push_back(std::move(link));
    return result;
}

void CPage::AppendOutLink(std::unique_ptr<CLink> link) { m_outLinks.push_back(std::move(link)); }

void CPage::RemoveLink(CLink* link) {
    const auto it = std::find_if(m_outLinks.begin(), m_outLinks.end(),
                                 [link](const auto& out) { return out.get() == link; });
    if (it == m_outLinks.end())
        return;
    // The link is detached from its target before it is destroyed. The target forgets it as an
    // in-link and, if the target's own link records this page as its source, that source is
    // cleared.
    if (CPage* target = link->GetTargetPage()) {
        target->RemoveInLink(link);
        if (target->m_ownLink && target->m_ownLink->GetSourcePage() == this)
            target->m_ownLink->SetSourcePage(nullptr);
    }
    if (g_theWeb)
        g_theWeb->UnregisterLink(*link);
    // The local keeps the link alive after it has left m_outLinks, so RemoveLinksTo can still read
    // it. It is destroyed on return.
    std::unique_ptr<CLink> owned = std::move(*it);
    m_outLinks.erase(it);
    if (m_node)
        m_node->RemoveLinksTo(*owned);
}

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

int CPage::GetMinLinkDepth() const {
    int depth = INT_MAX;
    for (const CLink* link : m_inLinks)
        depth = std::min(depth, link->GetDepth());
    return depth;
}

void CPage::SetAltLink(std::unique_ptr<CLink> link) { m_altLink = std::move(link); }

const CInternString& CPage::GetUrl() const {
    // This empty string is allocated once and never freed, so the returned reference stays valid
    // at any time, also during exit.
    static const CInternString* const empty = new CInternString;
    return m_ownLink ? m_ownLink->GetUrl() : *empty;
}

void CPage::SetNode(std::unique_ptr<CTreePageStruct> node) { m_node = std::move(node); }

bool CPage::CollectsLinks() const {
    return HasFlag(kPageCollectLinks) && m_ownLink && m_ownLink->HasFlag(kLinkExists);
}

bool CPage::IsStatusOk() const {
    const int status = m_headers.status;
    return status == kStatusOk || (status >= 300 && status <= 399) ||
           (status >= kStatusNotVisited && status <= kStatusNotCollected);
}

void CPage::SetStatus(int status) {
    if (status == kStatusHtmlError) {
        // An HTML error is recorded only for a page of the main site, while all sites are walked
        // and the reported status is still OK. Otherwise the call changes nothing.
        const bool allowed = g_theWeb && m_site == g_theWeb->GetMainSite() &&
                             g_theWeb->GetTraverseMode() == kModeAllSites &&
                             GetReportedStatus() == kStatusOk;
        if (!allowed)
            return;
    }
    m_headers.status = status;
    CInternString& text = m_headers.statusText;
    // The text is chosen by the effective status, which may differ from the stored one. Not found,
    // unsupported type, HTML error and the other statuses keep a text that is already set, but
    // timed out and not visited always replace it.
    const int effective = GetEffectiveStatus(status);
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
    // Any status other than OK also becomes the title and the display title while those are empty.
    if (effective != kStatusOk) {
        if (m_title.empty())
            m_title = text;
        if (m_displayTitle.empty())
            m_displayTitle = text;
    }
    // A start address that is not found was found on no page.
    const CPage* referrer = m_ownLink ? m_ownLink->GetSourcePage() : nullptr;
    if (status == kStatusNotFound && referrer)
        text.Assign(text.Str() + "\n" + FormatResource(50060, referrer->GetUrl().c_str()));
}

const CInternString& CPage::GetEffectiveMimeType() const {
    if (!m_expectedType.empty() && m_expectedType.View().find('*') == std::string_view::npos)
        return m_expectedType;
    return m_headers.mimeType;
}

void CPage::SetMeta(std::string_view name, std::string_view value) {
    (void)name;
    (void)value;
}

void CPage::SetCheckText(std::string text, uint64_t fileTime) {
    m_checkText = std::move(text);
    m_checkTextTime = fileTime;
}

void CPage::DropCheckText() {
    m_checkText.clear();
    m_checkText.shrink_to_fit();
    m_checkTextTime = 0;
}

void CPage::SetPicture(QImage picture, PicState state) {
    m_picture = std::move(picture);
    // A null picture cannot be held, so Held with an empty image becomes None. Other states are
    // kept as given.
    m_picState = m_picture.isNull() && state == PicState::Held ? PicState::None : state;
}

// Indexes outside 0 to 5 are pulled in: 9 becomes 5 and -1 becomes 0. Index 0 makes SaveThumbnail
// use the page's own picture.
void CPage::SetPictureIndexValue(int index) { m_pictureIndex = std::clamp(index, 0, 5); }

bool CPage::SaveThumbnail(const std::string& folder) const {
    // A positive index takes the shared bitmap of that index when the picture set exists.
    // Otherwise the page's own picture is saved.
    const QImage& picture = m_pictureIndex > 0 && g_pagePictures
                                ? g_pagePictures->GetBitmap(m_pictureIndex)
                                : m_picture;
    if (picture.isNull())
        return false;
    try {
        ::SaveThumbnail(folder + std::to_string(m_pageId), picture);
        return true;
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CPage::SaveThumbnail failed\n");
        return false;
    }
}

bool CPage::HasPicture() const {
    // Document types drawn with a picture of their own are never snapped.
    return m_picState != PicState::None || (m_ownLink && m_ownLink->GetType() == kLinkUserPage) ||
           (g_theWeb && g_theWeb->GetMimeBitmap(m_headers.mimeType.View()) != nullptr);
}

void CPage::Check() {
    g_theLog.Printf(LOG_TRACE, "CPage::Check IN %s\n", GetUrl().c_str());
    {
        // The timer runs only when there is a web to supply it, and it stops at the end of the
        // inner block, before the closing trace line.
        std::optional<CPerfTimerScope> timer;
        if (g_theWeb)
            timer.emplace(g_theWeb->GetTimer(kTimerCheck));
        const int status = GetReportedStatus();
        // Only pages reported as OK or as HTML errors are checked, and only while the preference
        // for parsing JavaScript is on and a checker is installed.
        if ((status == kStatusOk || status == kStatusHtmlError) && g_thePrefs->ParseJavaScript &&
            g_thePageChecker)
            g_thePageChecker->Check(*this);
    }
    g_theLog.Printf(LOG_TRACE, "CPage::Check OUT %s\n", GetUrl().c_str());
}

void CPage::ParseFile(const std::string& fileName) {
    if (g_thePageParser)
        g_thePageParser->ParseFile(*this, fileName);
    else
        g_theLog.Printf(LOG_ERROR, "CPage::ParseFile: no page parser for %s\n", fileName.c_str());
}

void CPage::OnRedirect(std::string_view newUrl) {
    if (!m_ownLink || !m_altLink)
        return;
    // The own link keeps its URL and gets the new address as an alias, while the alternate link
    // takes it as its canonical URL. A redirect out of the page's site marks the own link as
    // leading to another site.
    m_ownLink->SetAlias(newUrl);
    m_altLink->SetCanonicalUrl(newUrl);
    if (m_site && !m_altLink->IsInSite(*m_site))
        m_ownLink->SetLocality(kLocalityOtherSite);
    if (g_theWeb)
        g_theWeb->RegisterLink(*m_ownLink);
}

// A followable link without a target is bound to its page without joining
// that page's in-links: the walk is over, only the maps read it now.
void CPage::FinishAfterWalk() {
    for (const auto& out : m_outLinks)
        if (!out->GetTargetPage() && out->IsFollowable())
            out->SetTargetPage(out->FindExistingPage());
    const char* unvisited = LoadStringResource(50036);
    if (m_title.empty())
        m_title.Assign(unvisited);
    if (m_displayTitle.empty())
        m_displayTitle.Assign(unvisited);
    if (m_headers.statusText.empty())
        m_headers.statusText.Assign(unvisited);
}

std::string CPage::GetRelativePath() const {
    const std::string address = GetUrl().Str();
    if (!m_site || !m_ownLink || !m_site->GetHomePage())
        return address;
    const CLink* base = m_site->GetBaseLink() ? m_site->GetBaseLink() : m_site->GetStartLink();
    if (!base || !base->IsInSite(*m_site))
        return address;
    std::string_view folder = base->GetUrl().View();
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
    if (result.empty() && folder.empty())
        return address;
    // The folder page itself has no relative path; callers use the URL.
    result += address.substr(folder.size() + 1);
    return result;
}

std::size_t CPage::EstimateMemory() const {
    // A rough figure: 25 bytes are counted for each in- or out-link entry, and the headers' own
    // size is subtracted because sizeof(*this) already includes it.
    std::size_t bytes = sizeof(*this) + 25 * (m_inLinks.size() + m_outLinks.size());
    bytes += m_checkText.capacity() + m_headers.EstimateMemory() - sizeof(m_headers);
    for (const CIssue& issue : m_issues)
        bytes += issue.EstimateMemory();
    if (!m_picture.isNull())
        bytes += static_cast<std::size_t>(m_picture.sizeInBytes());
    return bytes;
}

bool IsViewPageUrl(std::string_view url) {
    // The search starts at 1, so a marker at the very start of the text does not count.
    return url.find(".view.htm", 1) != std::string_view::npos ||
           url.find(".anno.htm", 1) != std::string_view::npos;
}
