#pragma once
// The program's download layer with the browser pane: showing a page in the
// pane and waiting for it, its title and address, its picture, the links
// only the rendered page has, and the links of the map the pane shows.
// Every pane operation does nothing (or gives its empty value) while there
// is no pane, as in an unattended run. User-interface thread only.
#include "site/download/BrowserControl.h"

#include <QPointer>

#include <functional>

class CMapWebView;

class CBrowserOCXControl final : public CBrowserControl {
public:
    // The main window's pane, or null; mapShown tells whether the pane shows
    // the current map.
    void SetPane(CMapWebView* pane, std::function<bool()> mapShown);

    // Downloads the page and shows it in the pane, unless the pane shows
    // it already. Failures come back as the status: the download's, 415
    // (the pane cannot show the type), 900 (the pane timed out) or 404 (the
    // wait was stopped); 1000 without a pane. With kRequestShowOnly it
    // returns once the navigation started.
    CPageHeaders LoadPage(CPage& page, int flags) override;
    // From the off-screen renderer for text and images while OffscreenThumbs
    // is on, else captured from the pane once the page is shown there; none
    // for a type the pane cannot show, or for ".pdf" and ".doc" pages.
    QImage SnapPage(CPage& page, const CPageHeaders& headers, int flags) override;
    // While crawling and the pane shows the page: every a element's
    // address becomes a link of the page (at 1, 1) unless it has one like it.
    void AddRenderedLinks(CPage& page, IWalkContext& walk) override;
    void WaitLoaded(CPage& page) override;
    bool CanShowFullPage(const std::string& file, std::string& mimeType) override;
    // Whether the pane shows the current map and it has a link to url.
    bool HasDocument(const std::string& url) override;

    // Scrolls the map's link to url into view and outlines it for 500 ms.
    void FlashElement(const std::string& url);
    bool Refresh();
    std::string GetCurrentTitle() const;
    // The pane's address, decoded, with "/" for "\"; empty when it shows
    // nothing.
    std::string GetCurrentURL() const;
    QWidget* GetHwnd() const;

private:
    // The pane's view reduced to a 60 x 44 picture on the fixed palette.
    QImage CapturePane(const CPage& page, std::string_view mimeType) const;

    QPointer<CMapWebView> m_pane;
    std::function<bool()> m_mapShown;
};
