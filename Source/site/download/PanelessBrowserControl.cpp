/*
 * Takes a thumbnail off-screen only when the page's file and type can be shown whole; otherwise it
 * returns a null image.
 */
#include "site/download/PanelessBrowserControl.h"

QImage CPanelessBrowserControl::SnapPage(CPage& page, const CPageHeaders& headers, int) {
    std::string mimeType(headers.mimeType.View());
    if (!CanShowFullPage(GetPageFileName(page), mimeType))
        return {};
    return RenderOffscreen(page, mimeType);
}
