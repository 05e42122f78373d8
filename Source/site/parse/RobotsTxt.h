#pragma once
// A site's robots.txt: downloaded once when the main site of a crawl is made,
// and read into the site's blocked-URL patterns or its blocked mark.
#include <memory>

class CLink;
class CPage;
class CSite;
class IBrowserControl;

class CRobotsTxt {
public:
    // A temporary page for the robots.txt address robotsLink names, fetched
    // through browser.
    CRobotsTxt(CSite& site, const CLink& robotsLink, IBrowserControl& browser);
    ~CRobotsTxt();
    CRobotsTxt(const CRobotsTxt&) = delete;
    CRobotsTxt& operator=(const CRobotsTxt&) = delete;

    // Downloads the file and reads it; a refusal (401, 403) blocks the site,
    // a missing file (404) changes nothing. Throws nothing.
    void Process();
    // Reads the downloaded file.
    void Parse();

private:
    CSite& m_site;
    IBrowserControl& m_browser;
    std::unique_ptr<CLink> m_link;
    std::unique_ptr<CPage> m_page;
};
