#pragma once
// One page of the model: its own link, response, titles, place in the crawl,
// the links found on it and those leading to it, its issues and picture.
#include "platform/SlabPool.h"
#include "site/model/ILinkSource.h"
#include "site/model/InternString.h"
#include "site/model/Issue.h"
#include "site/model/Link.h"
#include "site/model/PageHeaders.h"
#include "site/model/PersistentObj.h"

#include <QImage>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CSite;
class CTreePageStruct;
class IPageNode;
class IPageSite;

enum PageFlags : int {
    kPageVisited = 1,           // handed out by the current walk; the tree build's mark
    kPageCollectLinks = 2,      // links found while parsing are added to the page
    kPageShown = 4,             // shown in the page tree and in maps
    kPageChanged = 8,           // marked as changed by the user
    kPagePlacesChildren = 0x10, // its links place pages in the page tree
    kPageIsXml = 0x20,          // the document declares itself XML
    kPageReachedAgain = 0x40,   // reached through a fragment after its visit
};

constexpr int kInitialPageFlags = kPageCollectLinks | kPageShown | kPagePlacesChildren;
constexpr int kMaxLinkDepth = 12;
constexpr std::size_t kMaxTitleLength = 255;

// Where a page's picture is (the picture itself is a QImage).
enum class PicState : uint8_t {
    None,   // no picture
    OnDisk, // released from memory; its file holds it
    Held,   // the page holds it
};

// Pages take fixed slots of a pool rather than the general heap.
class CPage final : public CPersistent<FourCC("Page"), 11, ILinkSource>,
                    public sys::CSlabAllocated<CPage> {
public:
    // An empty page (the stream's factory): kStatusNotVisited, kInitialPageFlags.
    CPage();
    // The page link leads to, within site (a CSite, or null).
    CPage(const CLink& link, IPageSite* site);
    ~CPage() override;
    CPage(const CPage&) = delete;
    CPage& operator=(const CPage&) = delete;

    // Links.
    const std::vector<CLink*>& GetInLinks() const { return m_inLinks; }
    void AddInLink(CLink* link) { m_inLinks.push_back(link); }
    void RemoveInLink(const CLink* link);
    // Drops the in-links that lead to another page, and repeats of one.
    void DropStrayInLinks();
    const std::vector<std::unique_ptr<CLink>>& GetOutLinks() const { return m_outLinks; }
    // Appends a link without the walk's rules (CWeb::AddLink applies them).
    void AppendOutLink(std::unique_ptr<CLink> link);
    void RemoveLink(CLink* link);
    // Removes every out-link that removed accepts, as RemoveLink does one,
    // in one pass however many go.
    void RemoveOutLinksIf(const std::function<bool(const CLink&)>& removed);
    CLink* FindEqualOutLink(const CLink& link) const;
    int CountOutLinksWithLocality(int locality) const;
    int CountFrameLinks() const;
    int GetMinLinkDepth() const;

    // Identity and base.
    CLink* GetOwnLink() const { return m_ownLink.get(); }
    CLink* GetAltLink() const { return m_altLink.get(); }
    void SetAltLink(std::unique_ptr<CLink> link);
    const CLink* GetLinkBase() const override {
        return m_altLink ? m_altLink.get() : m_ownLink.get();
    }
    const CInternString& GetUrl() const;
    // The site and the node are kept as what the page asks of them; their
    // getters are defined in Site.h and TreePageStruct.h.
    inline CSite* GetSite() const;
    inline void SetSite(CSite* site);
    const IPageSite* GetPageSite() const override { return m_site; }
    inline CTreePageStruct* GetNode() const;
    inline void SetNode(std::unique_ptr<CTreePageStruct> node);

    // Flags and place in the crawl.
    int GetFlags() const { return m_flags; }
    bool HasFlag(int flag) const { return (m_flags & flag) != 0; }
    void SetFlag(int flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    bool CollectsLinks() const;
    void SetCollectLinks(bool on) { SetFlag(kPageCollectLinks, on); }
    bool IsShownOnMap() const { return HasFlag(kPageShown); }
    int GetDepth() const override { return m_depth; }
    int GetPageId() const { return m_pageId; }
    // Tells the page's site, which keeps an index of the ids.
    void SetPageId(int id);
    int GetAppletCount() const { return m_appletCount; }
    void AddApplet() { ++m_appletCount; }

    // Response.
    CPageHeaders& GetHeaders() { return m_headers; }
    const CPageHeaders& GetHeaders() const { return m_headers; }
    int GetStatus() const { return m_headers.status; }
    // The status with 3xx other than 304 read as 200.
    int GetReportedStatus() const { return m_headers.GetEffectiveStatus(); }
    // 200, 300 to 399 and 1000 to 1003.
    bool IsStatusOk() const { return m_headers.IsStatusOk(); }
    void SetStatus(int status);
    // "OK" for a status read as 200, else the stored text; a page without
    // one (an old file) has its status's short text, else its number.
    std::string GetStatusText() const;
    const CInternString& GetStoredStatusText() const { return m_headers.statusText; }
    const CInternString& GetMimeType() const { return m_headers.mimeType; }
    // The expected type when it is set and holds no "*", else the MIME type.
    const CInternString& GetEffectiveMimeType() const;
    const CInternString& GetCharset() const { return m_headers.charset; }

    // Titles.
    const CInternString& GetTitle() const { return m_title; }
    const CInternString& GetDisplayTitle() const { return m_displayTitle; }
    void SetTitle(std::string_view text);
    // Sets the display title as it is (page properties).
    void SetDisplayTitle(std::string_view text) { m_displayTitle.Assign(text); }
    void MakeDisplayTitle();
    std::string GetTitleBase() const;

    // Texts the parser and the checker keep.
    const CInternString& GetDocType() const { return m_docType; }
    void SetDocType(std::string_view text) { m_docType.Assign(text); }
    const CInternString& GetExpectedType() const { return m_expectedType; }
    void SetExpectedType(std::string_view text) { m_expectedType.Assign(text); }
    using MetaMap = std::map<CInternString, CInternString, CInternStringLess>;
    const MetaMap& GetMeta() const;
    // The parser's META hook; the map is filled only by site files.
    void SetMeta(std::string_view name, std::string_view value);
    const std::string& GetCheckText() const;
    uint64_t GetCheckTextTime() const { return m_extras ? m_extras->checkTextTime : 0; }
    void SetCheckText(std::string text, uint64_t fileTime);
    void DropCheckText();

    // Issues.
    std::vector<CIssue>& GetIssues() { return m_issues; }
    const std::vector<CIssue>& GetIssues() const { return m_issues; }

    // Picture. The web counts and releases held pictures and chooses what
    // stands for a page (CWeb::GetBitmap).
    PicState GetPicState() const { return m_picState; }
    const QImage& GetPicture() const;
    // Sets the picture and its state without counting (reading, tests).
    void SetPicture(QImage picture, PicState state);
    int GetPictureIndex() const { return m_pictureIndex; }
    void SetPictureIndexValue(int index);
    // Held or on disk, or a user's page (CWeb::HasPicture adds the pictures
    // of document types).
    bool HasOwnPicture() const;
    // The file of the page's own picture: its page id and ".gif".
    std::string GetPictureFileName() const { return std::to_string(m_pageId) + ".gif"; }
    // Where that file is: the current map's folder for it, else the run's.
    std::string GetPicturePath() const;
    // That file read as a picture; null (logged) when it cannot be read.
    QImage ReadPictureFile() const;
    bool IsKeptInMapFolder() const { return m_keptInMapFolder; }
    void SetKeptInMapFolder(bool kept) { m_keptInMapFolder = kept; }

    // The page now answers at newUrl: its own link takes it as its alias.
    void OnRedirect(std::string_view newUrl);
    // Empty titles and status text become text (after a walk).
    void FillEmptyTexts(const char* text);
    // The URL relative to the site's folder; "" for the folder page itself.
    std::string GetRelativePath() const;
    std::size_t EstimateMemory() const;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    // A page needs its own link and its base.
    bool IsValid() const override { return m_ownLink && m_altLink; }
    int32_t CountObjects() const override;

private:
    // What few pages hold, made when first needed and dropped when empty
    // again: the META values of a site file, the check text of a page
    // being checked.
    struct Extras {
        MetaMap meta;
        std::string checkText;
        uint64_t checkTextTime = 0;
    };
    Extras& GetExtras();
    void DropExtrasIfEmpty();

    std::vector<CLink*> m_inLinks;
    std::vector<std::unique_ptr<CLink>> m_outLinks;
    std::unique_ptr<IPageNode> m_node;
    IPageSite* m_site = nullptr;
    std::unique_ptr<CLink> m_ownLink;
    std::unique_ptr<CLink> m_altLink;
    CInternString m_title;
    CInternString m_displayTitle;
    CInternString m_docType;
    CInternString m_expectedType;
    // Null without a picture: most pages have none.
    std::unique_ptr<QImage> m_picture;
    std::unique_ptr<Extras> m_extras;
    int m_pictureIndex = 0;
    int m_depth = 0;
    int m_pageId = 0;
    int m_flags = kInitialPageFlags;
    int m_appletCount = 0;
    PicState m_picState = PicState::None;
    bool m_keptInMapFolder = false;
    CPageHeaders m_headers;
    std::vector<CIssue> m_issues;
};

// A link's source is a page.
inline CPage* CLink::GetSourcePage() const { return static_cast<CPage*>(m_source); }
inline void CLink::SetSourcePage(CPage* page) { m_source = page; }

// Whether the URL names a page view made by the program (".view.htm" or
// ".anno.htm" after its first character).
bool IsViewPageUrl(std::string_view url);

// Title helpers, exposed for the page-properties dialog and tests.
std::string ClampTitle(std::string_view text);
void TrimTrailingSeparators(std::string& text);
void RemoveTitleWords(std::string_view words, std::string& text);
std::string ReplaceAllInText(std::string_view text, std::string_view find,
                             std::string_view replacement);
