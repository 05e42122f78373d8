#pragma once
// The root of the site model: the sites of a crawl in discovery order (the
// first is the main site), the walk's depth limit and mode, the blocked-URL
// patterns, the registry from every known URL to its link, the crawl's
// counters and timers, and the root of the page tree. The walk (CWebWalk)
// builds it through these calls and keeps its own state itself.
#include "foundation/Global.h"
#include "site/model/LinkRegistry.h"
#include "site/model/PerfTimer.h"
#include "site/model/PersistentObj.h"
#include "site/model/WebScope.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CLink;
class CPage;
class CPrefs;
class CSite;
class CTreeWebStruct;
struct PagePictureChoices;

enum WebTimer : int {
    kTimerTraverse,
    kTimerCollect,
    kTimerWait,
    kTimerParseTagSoup,
    kTimerParseValidator,
    kTimerCheck,
    kTimerCheckRules,
    kTimerStats,
    kTimerThumb,
    kWebTimerCount
};

class CWeb : public CPersistent<FourCC("CWeb"), 4> {
public:
    CWeb();
    ~CWeb() override;
    CWeb(const CWeb&) = delete;
    CWeb& operator=(const CWeb&) = delete;

    // Sites.
    const std::vector<std::unique_ptr<CSite>>& GetSites() const { return m_model.sites; }
    CSite* GetMainSite() const { return m_model.scope.mainSite; }
    // The first site, in site order, the link lies in.
    CSite* FindSiteOf(const CLink& link) const;
    // A new site for the link's host; the first becomes the main site.
    CSite* CreateSite(const CLink& link);

    // The walk's depth limit and mode.
    int GetDepthLimit() const { return m_model.depthLimit; }
    void SetDepthLimit(int limit) { m_model.depthLimit = limit; }
    TraverseMode GetTraverseMode() const { return m_model.scope.traverseMode; }
    void SetTraverseMode(TraverseMode mode) { m_model.scope.traverseMode = mode; }

    // The walk (CWebWalk) through the program's download layer.
    void Traverse(std::unique_ptr<CLink> start, TraverseMode mode, TraverseKind kind);
    // Pictures pages hold in memory; beyond kMaxHeldPictures a fresh one is
    // released to its file at once.
    static constexpr int kMaxHeldPictures = 300;
    int GetHeldPictureCount() const { return m_model.heldPictures; }
    void AddHeldPictures(int delta) { m_model.heldPictures += delta; }
    // The count becomes the number of pages that hold their picture.
    void RecountHeldBitmaps();
    // Keeps picture as the page's own (none when null), counted as held.
    void SetBitmap(CPage& page, QImage picture);
    // A held picture leaves memory for its file, but only when the file is
    // there: a picture without a copy on disk stays. False when kept.
    bool ReleaseBitmap(CPage& page);
    // Every page's held picture goes to its file; those without a file stay
    // and are counted.
    void ReleaseBitmaps();
    // The page's own picture, read again from its file when it was released
    // (after releasing every page's picture when too many are held). A file
    // that cannot be read is logged and leaves the page without a picture:
    // null, so the map draws the placeholder.
    QImage GetLoadedBitmap(CPage& page);
    // The picture that stands for the page: a chosen page picture (1 to 5)
    // over the own one, a document type's picture, the own picture while the
    // status is fine (or showErrors is false), else the status placeholder.
    QImage GetBitmap(CPage& page, bool showErrors);
    // The file name of what GetBitmap shows: the document type's picture
    // (named after the program's type, never the received text), the page
    // id, or the placeholder's icon name; with ".gif".
    std::string GetThumbnailFileName(const CPage& page, bool showErrors) const;
    // Writes what GetBitmap(false) shows into folder under
    // GetThumbnailFileName(false) as a GIF file; a failure is logged and
    // answered false. Nothing to write is false too.
    bool SaveThumbnail(CPage& page, const std::string& folder);
    // Sets the page picture (0 own, 1 to 5 fixed) and saves what the page
    // now shows into the run's thumbnails folder.
    void SetPictureIndex(CPage& page, int index);
    // The page-picture chooser's entries with the page's picture selected:
    // "Image of this page" shows its own picture, or for a page without one
    // whose picture is its own, the placeholder of its status.
    PagePictureChoices FillPictureCombo(CPage& page);

    // A walk's start link (it has no source page) belongs to the web until
    // Clear, whether or not it led to a page.
    CLink* AdoptStartLink(std::unique_ptr<CLink> link);
    // Deletes a start link the walk did not keep.
    void DropStartLink(const CLink* link);
    // The links the walk has added and the pages it made for them.
    int GetLinkCount() const { return m_linkCount; }
    int GetPageCount() const { return m_pageCount; }
    // The walk counts a link it added, and the page it made for it.
    void CountAddedLink(bool madePage) {
        ++m_linkCount;
        m_pageCount += int(madePage);
    }
    void UncountLink() { --m_linkCount; }
    // Counts both again from the model (at the start of a walk).
    void RecountPagesAndLinks();

    // The link registry.
    void RegisterLink(CLink& link);
    void UnregisterLink(CLink& link);
    // The registered link for the same address, or null.
    CLink* LookupLink(const CLink& link) const;
    // The target page of the registered link for the same address, or null.
    CPage* FindExistingPage(const CLink& link) const;
    void ClearRegistry() { m_registry.Clear(); }
    // Empties the registry and enters every page's own link again.
    void RegisterOwnLinks();
    const CLinkRegistry& GetRegistry() const { return m_registry; }
    // Sets a site's letter-case flag; the registry follows a change.
    void SetCaseInsensitive(CSite& site, bool on);

    // Blocked addresses.
    void BuildBlockedList();
    bool IsBlocked(const CLink* link) const;
    const std::vector<std::unique_ptr<CLink>>& GetBlockedPatterns() const {
        return m_model.blocked;
    }
    void AddBlockedPattern(std::unique_ptr<CLink> pattern);

    // Pages.
    int CountPages() const;
    int CountPagesAndLinks(int& links) const;
    // Pages whose status, 3xx other than 304 read as 200, equals status.
    int CountPagesWithStatus(int status) const;
    CPage* FindPageById(int id) const;
    // Every page of every site, sites and pages in stored order.
    void ForEachPage(const std::function<void(CPage&)>& function) const;

    // The page tree.
    CTreeWebStruct* GetWebStruct() const { return m_model.webStruct.get(); }
    // Installs a new tree and builds it; with null, places the pages that
    // have no node yet in the present tree.
    void SetWebStruct(std::unique_ptr<CTreeWebStruct> webStruct);
    // Places the pages in the tree from the main site's home page.
    void BuildTree();

    // The settings of the crawled site, made from its start address.
    CPrefs* GetSiteSettings() const { return m_model.siteSettings.get(); }
    void MakeSiteSettings(const std::string& address);

    CPerfTimer& GetTimer(WebTimer timer) { return m_timers[timer]; }

    // The placeholder pictures of page statuses and the pictures of document
    // types. Each is drawn when first asked for, so that a crawl that shows
    // none draws none; a picture the program lacks throws CResourceError then.
    void LoadBitmaps();
    // The placeholder for a status icon number of the page-status table.
    const QImage& GetStatusBitmap(int icon) const;
    // The picture of the first document type, in type order, that the text
    // contains (letter case ignored); null when there is none.
    const QImage* GetMimeBitmap(std::string_view mimeType) const;
    // That document type as the program names it ("application/pdf"); null
    // when there is none.
    const std::string* GetMimeBitmapType(std::string_view mimeType) const;
    // The page has a picture of its own, or its document type has one.
    bool HasPicture(const CPage& page) const;

    // Deletes the model; the depth limit and mode stay.
    void Clear();
    std::size_t EstimateMemory() const;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    // Read into the program's web (or a staging one), never made on its own.
    bool CanCreateFromToc() const override { return false; }
    int32_t CountObjects() const override;
    // Keeps what a file's reader handed over that nothing in the model
    // owns: start links and the rules of the file's issues.
    void AdoptReadObjects(std::vector<std::unique_ptr<CPersistentObj>> objects);
    // Moves a web read from a file (and checked) into this one, which keeps
    // its identity; other is left empty.
    void TakeModelFrom(CWeb& other);

private:
    void FinishRead();
    void BindLinksToPages();
    bool CheckStoredTree() const;
    void DropTree();

    bool KeysIgnoreCase(const CLink& link) const;
    // The blocked patterns that may match an address ending in the letter.
    const std::vector<const CLink*>& BlockedPatternsEndingIn(char letter) const;
    void BlockedListChanged() {
        m_blockedIndex.built = false;
        ++m_blockedIndex.generation;
    }
    // Whether the address matches a blocked pattern or, when CGI scripts are
    // ignored, lies in a script folder.
    bool MatchesBlockedList(std::string_view address, bool ignoreScripts) const;

    // What a site file holds of the web: a read web's model replaces this
    // one whole. Clear empties it in an order that keeps every pointer
    // sound: start links, pages and sites, tree, patterns, settings, rules.
    struct Model {
        std::vector<std::unique_ptr<CLink>> startLinks;
        // Rules read with the issues of a file; the issues refer to them.
        std::vector<std::unique_ptr<CPersistentObj>> readObjects;
        std::vector<std::unique_ptr<CSite>> sites;
        // The main site and the walk's mode; every site points at it.
        WebScope scope;
        std::unique_ptr<CTreeWebStruct> webStruct;
        std::vector<std::unique_ptr<CLink>> blocked;
        std::unique_ptr<CPrefs> siteSettings;
        int depthLimit = 0x7FFFFFFE;
        int heldPictures = 0;
    };

    // First, so that it outlives every link of the model.
    CLinkRegistry m_registry;
    Model m_model;
    int m_linkCount = 0;
    int m_pageCount = 0;
    // Null until first asked for (drawn then).
    mutable std::map<unsigned, QImage> m_statusBitmaps;
    mutable std::map<std::string, QImage> m_mimeBitmaps;
    std::array<CPerfTimer, kWebTimerCount> m_timers{};
    // Every link found is tested against the blocked patterns, most of
    // which end in a letter the address does not: they are looked up by
    // their last letter (case folded), those ending in '*' in every list.
    // Built when first needed after the list changed.
    struct BlockedIndex {
        bool built = false;
        std::array<std::vector<const CLink*>, 256> byLastLetter;
        // The answers for the addresses asked last, by the identity of their
        // pooled texts (which never move): every link found is asked about,
        // and most name an address asked about before. An answer holds
        // while the list's generation and the script setting are those it
        // was found with.
        struct Answer {
            const void* address = nullptr;
            uint32_t generation = 0;
            bool ignoreScripts = false;
            bool blocked = false;
        };
        static constexpr std::size_t kAnswers = 4096;
        uint32_t generation = 1;
        std::unique_ptr<std::array<Answer, kAnswers>> answers;
    };
    mutable BlockedIndex m_blockedIndex;
};

extern CGlobal<CWeb> g_theWeb;
