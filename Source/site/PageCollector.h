#pragma once
// What a walk does for one page: download it through the walk's download
// layer, classify the response, parse and check it, keep the server-load
// delay, keep its thumbnail and remove the downloaded body.
class CPage;
class CWeb;
class IBrowserControl;

class CPageCollector {
public:
    // browser may be null: no page is then collected.
    CPageCollector(CWeb& web, IBrowserControl* browser) : m_web(web), m_browser(browser) {}

    // Throws nothing: the page's status tells how it went.
    void Collect(CPage& page) const;

private:
    void CollectSteps(CPage& page, int& requestFlags) const;
    void DownloadAndClassify(CPage& page, int requestFlags) const;
    void KeepPicture(CPage& page, int requestFlags) const;
    bool IsRecheck() const;
    // A re-check's link marks: cleared before the page is parsed again,
    // then the links not found again are removed.
    void ClearOutLinkMarks(CPage& page) const;
    void RemoveUnmarkedOutLinks(CPage& page) const;

    CWeb& m_web;
    IBrowserControl* m_browser;
};

// Removes the page's downloaded body from the run's temporary folder (never
// a local file the page stands for).
void DeleteBodyFile(IBrowserControl& browser, const CPage& page);
