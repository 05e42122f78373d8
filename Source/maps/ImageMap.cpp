/*
 * Base of the picture maps: owns the bitmap, the layout bounds and the HTML image-map page. A
 * layout grows the bounds through ExtendBounds. DrawLayout then sizes the bitmap to them, moves
 * the items to start at (0, 0) and calls Draw. SaveItems writes the site file, the PNG and the
 * HTML page with one area per linked page, saving each sub-map on the way. The preview shrinks the
 * bitmap, while printing redraws a map onto a scaled context.
 */
#include "maps/ImageMap.h"

#include "foundation/BitmapFile.h"
#include "foundation/Error.h"
#include "foundation/PathUtil.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "maps/MapFactories.h"
#include "maps/MapFiles.h"
#include "maps/MapHref.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapStyleId.h"
#include "maps/MapTreeWalk.h"
#include "maps/PageLabels.h"
#include "maps/PrintScale.h"
#include "maps/SiteMaps.h"
#include "maps/SubMaps.h"
#include "maps/Traced.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Palette.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "site/model/Web.h"

#include <algorithm>

CImageMap::~CImageMap() = default;

// m_imageRect keeps the size for the HTML image tag, the preview and printing; the font comes from
// the style when there is one.
void CImageMap::CreateBitmap(int width, int height) {
    FreeBitmap();
    m_imageRect = {0, 0, width, height};
    QImage bitmap = gfx::NewCanvas(width, height, gfx::GetSysColors().window);
    if (bitmap.isNull())
        throw CMemFullError::GetSafeError(ERR_HERE);
    m_bitmap = std::move(bitmap);
    if (const CMapStyle* style = GetStyle())
        m_font = gfx::MakeFont(style->GetLogFont());
}

void CImageMap::FreeBitmap() {
    m_bitmap = QImage();
    m_font = QFont();
}

void CImageMap::DrawIntoBitmap() {
    if (m_bitmap.isNull())
        return;
    gfx::Dc dc(m_bitmap);
    Draw(dc);
}

// No items or empty bounds free the bitmap, so a later SaveImage writes a 1x1 canvas instead.
void CImageMap::DrawLayout(bool noItems, const std::function<void(int dx, int dy)>& moveItems) {
    const gfx::Rect bounds = GetBounds();
    if (noItems || bounds.IsEmpty()) {
        FreeBitmap();
        return;
    }
    CreateBitmap(bounds.Width(), bounds.Height());
    moveItems(-bounds.left, -bounds.top);
    DrawIntoBitmap();
}

// A page with no node gets no count; the box is sized from the count and from the width and height
// of the digit 9.
std::optional<CImageMap::SubMapCount> CImageMap::MeasureSubMapCount(gfx::Dc& dc, const CPage& page,
                                                                    const gfx::Rect& picture,
                                                                    bool aboveIcon) {
    const CTreePageStruct* node = page.GetNode();
    if (!node)
        return std::nullopt;
    const int count = node->CountVisibleDescendants();
    const QSize digit = dc.TextExtent("9");
    return SubMapCount{std::to_string(count),
                       CellCountRect(picture, count, aboveIcon, digit.width(), digit.height())};
}

uint64_t CImageMap::NewPageCutoff() { return g_thePrefs->GetNewPageCutoff(); }

// Pages that do not fit set the dropped flag. The print area only grows to cover the bounds: left
// 0, right 500 and a 700-wide map give right 700.
bool CImageMap::ExtendBounds(const gfx::Rect& r) {
    const bool fitted = m_bounds.Extend(r);
    if (!fitted)
        SetPagesDropped(true);
    CPageSetup& setup = GetPageSetup();
    if (setup.printArea) {
        gfx::Rect& area = *setup.printArea;
        area.right = std::max(area.right, area.left + m_bounds.Get().Width());
        area.bottom = std::max(area.bottom, area.top + m_bounds.Get().Height());
    }
    return fitted;
}

void CImageMap::OpenHtml(const std::string& path, int saveFlags) {
    m_page.Open(path, GetStyle()->GetTemplatePath());
    if (saveFlags & kSaveTemporary)
        RegisterTempFileOutsideTemp(path, RegisterTempFile);
}

void CImageMap::AddLink(const CPage* page, const gfx::Rect& r) {
    if (!page || !page->GetOwnLink())
        return;
    m_page.AddArea(r, EncodeMapHref(GetPageUrlText(page, GetStyle()->urlStyle)),
                   page->GetTitle().View());
}

void CImageMap::AddLink(const CPage* page, std::span<const QPoint> polygon,
                        std::string_view attributes) {
    if (!page || !page->GetOwnLink())
        return;
    Traced("CImageMap::AddLink failed\n", [&] {
        m_page.AddPolygonArea(polygon, EncodeMapHref(GetPageUrlText(page, GetStyle()->urlStyle)),
                              page->GetTitle().View(), attributes);
    });
}

// Sub-map pages are named from the root map's page path, and SaveItems passes -1 for a back link.
void CImageMap::AddSubMapLink(int number, const gfx::Rect& r) {
    const std::string file = GetSubMapPagePath(GetRootMap()->GetMapPagePath(), number, false);
    m_page.AddArea(r, EncodeFileNameHref(file), {});
}

// Net and sim maps get the buttons wording.
void CImageMap::CloseHtml(std::string_view extra) {
    const int styleId = GetStyle()->GetStyleId();
    const char* alt = styleId == kStyleNetMap || styleId == kStyleSimMap
                          ? "Graphical Site Map - click on buttons to visit pages."
                          : "Graphical Site Map - click on thumbnails to visit pages.";
    const std::string image = GetFileNameOfPath(ReplaceExtension(m_page.GetPath(), ".png"));
    m_page.Close(image, alt, m_imageRect.Width(), m_imageRect.Height(), extra);
}

void CImageMap::SaveImage(const std::string& mapPagePath, int saveFlags) {
    const std::string path = ReplaceExtension(mapPagePath, ".png");
    // The picture is written as an 8-bit indexed PNG; an empty bitmap becomes a 1x1
    // window-coloured canvas so the page's image still has a file.
    QImage picture = gfx::ToIndexed8(
        m_bitmap.isNull() ? gfx::NewCanvas(1, 1, gfx::GetSysColors().window) : m_bitmap);
    if (picture.isNull())
        throw CMemFullError::GetSafeError(ERR_HERE);
    CPngFile(std::move(picture)).Save(path);
    if (saveFlags & kSaveTemporary)
        RegisterTempFileOutsideTemp(path, RegisterTempFile);
}

void CImageMap::SaveItems(const std::string& path, int flags, int depth,
                          const std::vector<PageItem>& items, std::string_view extra) {
    const bool root = GetParentMap() == nullptr;
    // Only the root map reports progress: 0 to 30 while the site file saves, then 30 to 100 over
    // the steps. The picture counts 1 step, each sub-map 2 and the close 1. With 6 steps the marks
    // are 16, 50, 83 and 100.
    const int steps = std::max(1, CountProgressSteps());
    int done = 0;
    if (root)
        SetProgressRange(0, 30);
    CSiteMap::Save(path.empty() ? GetBasePath() : path, flags, depth);
    if (root)
        SetProgressRange(30, 100);
    if (flags & kSavePictures) {
        SaveImage(GetMapPagePath(), flags);
        if (root) {
            done = 1;
            SetProgress(100 / steps);
        } else {
            // A sub-map's bitmap is released once its picture is written.
            FreeBitmap();
        }
    }
    if (!(flags & kSavePages))
        return;
    OpenHtml(GetMapPagePath(), flags);
    // Sub-maps are saved without the site-file, folder-form and copy-pictures flags, one level
    // deeper.
    const int subMapFlags = flags & ~(kSaveSiteFile | kSaveFolderForm | kSaveCopyPictures);
    for (const PageItem& item : items) {
        if (!item.page)
            continue;
        if (item.polygon.empty())
            AddLink(item.page, item.picture);
        else
            AddLink(item.page, item.polygon, item.polygonAttributes);
        if (item.subMap != 0) {
            const bool saved =
                SaveSubMap(GetRootMap()->GetMapPagePath(), item.subMap, depth,
                           [&](const std::string& subMapPath) {
                               MakeSubMap(*item.page)->Save(subMapPath, subMapFlags, depth + 1);
                           });
            if (saved)
                AddSubMapLink(item.subMap, item.subMapIcon);
            if (root) {
                done += 2;
                SetProgress(done * 100 / steps);
            }
        }
        // A back link points at sub-map -1 through the same icon rectangle.
        if (item.backLink)
            AddSubMapLink(-1, item.subMapIcon);
    }
    CloseHtml(extra);
    if (root)
        SetProgress((done + 1) * 100 / steps);
}

// The sub-map gets a clone of this style, this map as its parent and page as its home, and Create
// builds it before use.
std::unique_ptr<CSiteMap> CImageMap::MakeSubMap(CPage& page) {
    std::unique_ptr<CSiteMap> map = CreateSiteMap(GetStyle()->Clone());
    map->SetParentMap(this);
    map->SetHomePage(&page);
    map->Create();
    return map;
}

void CImageMap::DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) {
    dc.FillRect(rect, gfx::GetSysColors().window);
    if (m_bitmap.isNull() || rect.IsEmpty())
        return;
    const int width = m_imageRect.Width();
    const int height = m_imageRect.Height();
    if (width == rect.Width() && height == rect.Height()) {
        dc.DrawImage(rect, m_bitmap, m_bitmap.rect(), false);
        return;
    }
    // The image shrinks by a whole divisor one above the larger ratio, then is centred. 1000x600
    // in 300x200 gives d 4 and 250x150 at offset (25, 25); an image smaller than the rect gets d
    // 1.
    const int d = std::max(height / rect.Height() + 1, width / rect.Width() + 1);
    const int w = width / d;
    const int h = height / d;
    const int left = rect.left + (rect.Width() - w) / 2;
    const int top = rect.top + (rect.Height() - h) / 2;
    dc.DrawImage({left, top, left + w, top + h}, m_bitmap, m_bitmap.rect(), false);
}

void CImageMap::PreparePrinting(CPrintInfo& info) {
    m_printPages.clear();
    if (CPage* home = GetHomePage())
        m_printPages.push_back(home);
    info.maxPage = static_cast<int>(m_printPages.size());
}

void CImageMap::PrintPage(int page, gfx::Dc& dc, const gfx::Rect& rect) {
    if (page < 1 || page > static_cast<int>(m_printPages.size()))
        return;
    CPage* listed = m_printPages[static_cast<std::size_t>(page - 1)];
    if (listed == GetHomePage()) {
        PrintScaled(dc, *this, rect);
        return;
    }
    // Any other page gets a sub-map built for the print, which is printed only if it is an image
    // map.
    std::unique_ptr<CSiteMap> subMap = MakeSubMap(*listed);
    if (auto* drawn = dynamic_cast<CImageMap*>(subMap.get()))
        PrintScaled(dc, *drawn, rect);
}

// The guard restores the context's saved state on every exit, including an exception from Draw.
void CImageMap::PrintScaled(gfx::Dc& dc, CImageMap& map, const gfx::Rect& rect) {
    struct SavedDc {
        explicit SavedDc(gfx::Dc& d) : dc(d) { dc.Save(); }
        ~SavedDc() { dc.Restore(); }
        gfx::Dc& dc;
    } saved(dc);
    const CPageSetup& setup = GetRootMap()->GetPageSetup();
    const gfx::Rect& image = map.GetImageRect();
    SetPrintScale(setup, dc.LogPixelsX(), rect, QSize(image.Width(), image.Height()), dc);
    AlignPrintOrigin(image, rect, dc, setup.hAlign, setup.vAlign);
    map.Draw(dc);
}

bool CImageMap::IsMainHome(const CPage* page) {
    const CSite* main = g_theWeb ? g_theWeb->GetMainSite() : nullptr;
    return page && main && page == main->GetHomePage();
}

// Returns null without a home or a main site. The bonus is added to the caller's values in place,
// so they must be reset before each call.
CPage* CImageMap::LayoutHome(int& levelLimit, int& compactLevel) const {
    CPage* home = GetHomePage();
    if (!home || !g_theWeb || !g_theWeb->GetMainSite())
        return nullptr;
    if (IsMainHome(home)) {
        const int bonus = HomeLevelBonus(home);
        levelLimit += bonus;
        compactLevel += bonus;
    }
    return home;
}
