// The XML site map of the main site as every kind of map writes it.
#include "maps/SiteMap.h"

#include "maps/MapThumbnails.h"
#include "maps/PageLabels.h"
#include "maps/XmlSiteMapWriter.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"

void CSiteMap::WriteXml(const std::string& path, int flags) {
    // This is the main site's home page, not the map's own m_homePage, so the two can differ; with
    // no web or no site, home is null.
    const CSite* site = g_theWeb ? g_theWeb->GetMainSite() : nullptr;
    // Both styles are copied now, 0 when the map has no style, so the label and address lambdas
    // keep no reference to m_style.
    const int titleStyle = m_style ? m_style->titleStyle.Get() : 0;
    const int urlStyle = m_style ? m_style->urlStyle.Get() : 0;
    XmlSiteMapSource source;
    source.home = site ? site->GetHomePage() : nullptr;
    source.siteTitle = GetHomePageTitle();
    source.label = [titleStyle](const CPage& page) { return GetPageLabel(&page, titleStyle); };
    source.address = [urlStyle](const CPage& page) { return GetPageUrlText(&page, urlStyle); };
    // Captures this and reads m_thumbnailsFolder each time the writer asks for a picture, so the
    // map must outlive WriteXmlSiteMap.
    source.picture = [this](const CPage& page, int saveFlags) {
        return GetThumbnailHref(page.GetPictureFileName(), page.IsKeptInMapFolder(),
                                m_thumbnailsFolder, saveFlags);
    };
    WriteXmlSiteMap(path, flags, source);
}
