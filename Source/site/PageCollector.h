#pragma once
// What a walk does for one page: download it through the walk's download
// layer, classify the response, parse and check it, keep the server-load
// delay, keep its thumbnail and remove the downloaded body.
#include <functional>
#include <utility>

class CPage;
class CWeb;
class IBrowserControl;

class CPageCollector {
public:
    // browser may be null: no page is then collected. nextPage, when given,
    // tells which page the walk hands out after the one being collected,
    // without handing it out; that page's download may then run while the
    // current one is parsed.
    CPageCollector(CWeb& web, IBrowserControl* browser, std::function<CPage*()> nextPage = {})
        : m_web(web), m_browser(browser), m_nextPage(std::move(nextPage)) {}

    // Throws nothing: the page's status tells how it went.
    void Collect(CPage& page) const;

private:
    void CollectSteps(CPage& page, int& requestFlags) const;
    void DownloadAndClassify(CPage& page, int requestFlags) const;
    void KeepPicture(CPage& page, int requestFlags) const;
    void PrefetchNextPage(int requestFlags) const;
    bool IsRecheck() const;
    // A re-check's link marks: cleared before the page is parsed again,
    // then the links not found again are removed.
    void ClearOutLinkMarks(CPage& page) const;
    void RemoveUnmarkedOutLinks(CPage& page) const;

    CWeb& m_web;
    IBrowserControl* m_browser;
    std::function<CPage*()> m_nextPage;
};

// Removes the page's downloaded body from the run's temporary folder (never
// a local file the page stands for).
void DeleteBodyFile(IBrowserControl& browser, const CPage& page);
