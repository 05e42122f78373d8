#include "maps/SiteMap.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "maps/MapKinds.h"
#include "maps/MapThumbnails.h"
#include "platform/gfx/Dc.h"
#include "site/model/ModelInvariants.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

namespace {

CPage* MainHomePage(const CWeb* web) {
    const CSite* site = web ? web->GetMainSite() : nullptr;
    return site ? site->GetHomePage() : nullptr;
}

[[noreturn]] void ThrowCorrupt() { throw CError(ERR_FILE_CORRUPT, ERR_HERE); }

} // namespace

CSiteMap::CSiteMap(std::unique_ptr<CMapStyle> style)
    : m_style(std::move(style)), m_homePage(MainHomePage(g_theWeb.Get())) {}

// The page setup belongs to the root map; a sub-map never makes its own.
CSiteMap::~CSiteMap() = default;

void CSiteMap::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CSiteMap::Read\n");
    const int version = in.GetObjectVersion();
    // The web is read aside; Open moves it into the program's once the
    // whole file has been read.
    m_stagedWeb = std::make_unique<CWeb>();
    in.ReadObjectInto(*m_stagedWeb);
    in.ReadByte();
    m_pagesDropped = in.ReadByte() != 0;
    m_style = in.ReadOwnedObject<CMapStyle>();
    // Each kind reads its own style's settings: a style of another kind
    // would be read as something it is not.
    const MapKind* kind = g_mapKinds.FindByMapClass(GetClassId());
    if (!m_style || !kind || kind->style.tag != m_style->GetClassId())
        ThrowCorrupt();
    if (version >= 3)
        m_pageSetup = in.ReadOwnedObject<CPageSetup>();
    m_homePage = MainHomePage(m_stagedWeb.get());
}

void CSiteMap::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CSiteMap::Write\n");
    out.WriteObject(g_theWeb.Get());
    out.WriteByte(0);
    out.WriteByte(m_pagesDropped ? 1 : 0);
    out.WriteObject(m_style.get());
    out.WriteObject(&GetPageSetup());
}

bool CSiteMap::IsValid() const { return m_style && m_style->IsValid() && GetPageSetup().IsValid(); }

int32_t CSiteMap::CountObjects() const {
    int32_t count = 1 + (g_theWeb ? g_theWeb->CountObjects() : 0);
    count += GetPageSetup().CountObjects();
    if (m_style)
        count += m_style->CountObjects();
    return count;
}

void CSiteMap::DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) {
    dc.FillRect(rect, gfx::GetSysColors().window);
}

bool CSiteMap::GetHtml(std::string& /*html*/) { return false; }

void CSiteMap::PrintPage(int /*page*/, gfx::Dc& dc, const gfx::Rect& rect) {
    // The preview is drawn in map pixels: on a printer's dots it would be a
    // speck in the sheet's corner, so each map pixel takes the dots of its
    // own size there.
    const QPoint origin = dc.LpToDp(QPoint(rect.left, rect.top));
    const QSize size = dc.LpToDp(QSize(rect.Width(), rect.Height()));
    dc.Save();
    dc.SetMapMode(gfx::MapMode::Anisotropic);
    dc.SetWindowExt({kMapFontDpi, kMapFontDpi});
    dc.SetViewportExt({dc.LogPixelsX(), dc.LogPixelsY()});
    dc.SetWindowOrg({0, 0});
    dc.SetViewportOrg(origin);
    DrawPreview(dc, {0, 0, MulDiv(size.width(), kMapFontDpi, dc.LogPixelsX()),
                     MulDiv(size.height(), kMapFontDpi, dc.LogPixelsY())});
    dc.Restore();
}

gfx::Rect CSiteMap::GetPageRect(const CPage& /*page*/) const { return {}; }

std::string CSiteMap::GetThumbnailPath(const CPage& page) const {
    return ::GetThumbnailPath(page.GetPictureFileName(), page.IsKeptInMapFolder(),
                              m_thumbnailsFolder);
}

CSiteMap* CSiteMap::GetRootMap() {
    CSiteMap* map = this;
    while (map->m_parentMap)
        map = map->m_parentMap;
    return map;
}

const CSiteMap* CSiteMap::GetRootMap() const { return const_cast<CSiteMap*>(this)->GetRootMap(); }

CPageSetup& CSiteMap::GetPageSetup() const {
    const CSiteMap* root = GetRootMap();
    if (!root->m_pageSetup)
        root->m_pageSetup = std::make_unique<CPageSetup>();
    return *root->m_pageSetup;
}

std::unique_ptr<CMapStyle> CSiteMap::ReplaceStyle(std::unique_ptr<CMapStyle> style) {
    if (!style || !m_style || style->GetClassId() != m_style->GetClassId())
        throw CMsgError(ERR_INTERNAL, "A map can only take a style of its own kind.\n", ERR_HERE);
    std::swap(m_style, style);
    return style;
}

void CSiteMap::TakePageSetup(const CSiteMap& replaced) {
    CPageSetup& setup = GetPageSetup();
    setup = replaced.GetPageSetup();
    setup.printArea.reset();
}

void CSiteMap::SetPaths(std::string basePath, std::string mapPagePath) {
    m_basePath = std::move(basePath);
    m_mapPagePath = std::move(mapPagePath);
}

CSiteMap::SiteFile CSiteMap::ReadSiteFile(CObjIStream& in) {
    SiteFile file;
    file.map = in.ReadRoot<CSiteMap>();
    file.web = std::move(file.map->m_stagedWeb);
    file.web->AdoptReadObjects(in.Commit());
    // References the stream allows can still be unsound for the model: a
    // page listing a link that an update deletes would be read after free.
    const std::vector<std::string> problems = CheckLinkOwnership(*file.web);
    if (!problems.empty()) {
        g_theLog.Printf(LOG_ERROR, "CSiteMap::ReadSiteFile: %s\n", problems.front().c_str());
        throw CError(ERR_FILE_CORRUPT, ERR_HERE);
    }
    return file;
}
