#pragma once
// What a walk does for one page: download it through the walk's download
// layer, classify the response, parse and check it, keep the server-load
// delay, keep its thumbnail and remove the downloaded body.
#include <QImage>

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

class CPage;
class CWeb;
class CWebWalk;
class IBrowserControl;

class CPageCollector {
public:
    // Collects through the walk's download layer (when it has none, no page
    // is collected) into its web. nextPage, when given, tells which page the
    // walk hands out after the one being collected, without handing it out;
    // that page's download may then run while the current one is parsed.
    explicit CPageCollector(CWebWalk& walk, std::function<CPage*()> nextPage = {});
    // Thumbnails still under way are dropped.
    ~CPageCollector();
    CPageCollector(const CPageCollector&) = delete;
    CPageCollector& operator=(const CPageCollector&) = delete;

    // Throws nothing: the page's status tells how it went. The page's
    // thumbnail may still be under way when it returns; thumbnails reach
    // their pages in the order the pages were collected.
    void Collect(CPage& page);
    // Waits for the thumbnails under way and gives them to their pages;
    // the pages must still exist. Throws nothing.
    void FinishPictures();

private:
    struct PendingPicture {
        CPage* page;
        uint64_t number;
    };

    void CollectSteps(CPage& page, int& requestFlags);
    void DownloadAndClassify(CPage& page, int requestFlags) const;
    void KeepPicture(CPage& page, int requestFlags);
    // The thumbnails under way that are done, in order; all of them when
    // waiting.
    void TakePictures(bool waiting);
    void GivePicture(CPage& page, QImage picture) const;
    void PrefetchNextPage(int requestFlags) const;
    bool IsRecheck() const;
    // A re-check's link marks: cleared before the page is parsed again,
    // then the links not found again are removed.
    void ClearOutLinkMarks(CPage& page) const;
    void RemoveUnmarkedOutLinks(CPage& page) const;

    CWebWalk& m_walk;
    CWeb& m_web;
    IBrowserControl* m_browser;
    std::function<CPage*()> m_nextPage;
    std::deque<PendingPicture> m_pictures;
};
