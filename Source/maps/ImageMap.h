#pragma once
// The base of the drawn maps (buttons, grid, isometric tiles, page cloud,
// skyscrapers): the map's picture and font, its bounds within the size
// limits, the map page around a client-side image map, the PNG of the
// picture, page pictures and decorations, the preview, and printing one map
// page per sheet through sub-maps.
//
// A layout empties the bounds, passes each item's rectangle to
// ExtendBounds (leaving the item and what hangs from it out when it answers
// false), makes the bitmap the size of the bounds, moves its items by minus
// the bounds' top-left corner and draws them through DrawIntoBitmap.
#include "maps/CellGeometry.h"
#include "maps/ImageMapPage.h"
#include "maps/MapBounds.h"
#include "maps/SiteMap.h"
#include "platform/gfx/Dc.h"

#include <QFont>
#include <QImage>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CImageMap : public CSiteMap {
public:
    using CSiteMap::CSiteMap;
    ~CImageMap() override;

    // Steps of progress a save or redraw of this map reports.
    virtual int CountProgressSteps() const { return 2; }
    // Draws the laid-out map into dc (the bitmap, a printer, a preview).
    virtual void Draw(gfx::Dc& /*dc*/) {}

    void DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) override;
    // One sheet: the map's home page. Maps that print their sub-maps too
    // list more.
    void PreparePrinting(CPrintInfo& info) override;
    void PrintPage(int page, gfx::Dc& dc, const gfx::Rect& rect) override;
    bool CanSaveAsImage() const override { return true; }
    int CanScalePrint() const override { return 1; }

    // A bitmap of width x height in the window colour, and the map font.
    // No memory for it: the memory-full error, and the map has no bitmap.
    void CreateBitmap(int width, int height);
    void FreeBitmap();
    // The map as drawn so far (32 bits a pixel); null before CreateBitmap.
    const QImage& GetBitmap() const { return m_bitmap; }
    const gfx::Rect& GetImageRect() const { return m_imageRect; }
    QSize GetImageSize() const override { return {m_imageRect.Width(), m_imageRect.Height()}; }

    // Adds r to the bounds under the size limits; false, and the
    // pages-dropped flag set, when something had to be left out. A print
    // area of the page setup grows to hold the bounds.
    bool ExtendBounds(const gfx::Rect& r);
    const gfx::Rect& GetBounds() const { return m_bounds.Get(); }
    void ClearBounds() { m_bounds.Clear(); }

    // The map page: the template's head, one area per item, the picture
    // and the template's tail. With kSaveTemporary the page is registered
    // for deletion at exit unless it lies in the run's temporary folder.
    void OpenHtml(const std::string& path, int saveFlags);
    // An area over r leading to the page; nothing for a page without its
    // own link or an empty r.
    void AddLink(const CPage* page, const gfx::Rect& r);
    // An area through the polygon's corners leading to the page, with
    // attributes written before the tag's end.
    void AddLink(const CPage* page, std::span<const QPoint> polygon, std::string_view attributes);
    // An area over r leading to the sub-map page numbered number (-1: the
    // root map's page).
    void AddSubMapLink(int number, const gfx::Rect& r);
    void CloseHtml(std::string_view extra = {});

    // Writes the picture, reduced to the fixed palette, as PNG beside the
    // map page (its name with ".png"); a map without a picture writes one
    // pixel of the window colour. kSaveTemporary registers it as OpenHtml
    // registers the page. Failure: CWriteError naming the file.
    void SaveImage(const std::string& mapPagePath, int saveFlags);

    // Prints map into the printer rectangle at the page setup's scale and
    // alignment.
    void PrintScaled(gfx::Dc& dc, CImageMap& map, const gfx::Rect& rect);

    // The picture that shows page on this map: a chosen page picture, or
    // its own (read from its file when it was released from memory), a
    // document type's picture, or with showErrors the placeholder of a bad
    // status. A picture file that cannot be read counts as none.
    QImage GetPageBitmap(const CPage& page, bool showErrors) const;

    // Drawing helpers shared by the drawn maps.
    // Transparent text in the window-text colour and the map font.
    void PrepareDC(gfx::Dc& dc) const;
    // The page picture reduced into r, framed by frameWidth pixels of the
    // window-text colour.
    static void DrawBitmap(gfx::Dc& dc, const QImage& picture, const gfx::Rect& r, int frameWidth);
    // The page picture blended by alpha into the window colour, with a
    // frame blended alike; nothing for alpha 0.
    static void DrawBlendedBitmap(gfx::Dc& dc, const QImage& picture, const gfx::Rect& r,
                                  int alpha);
    // The picture 1:1 at r's top-left corner, at most r's size, white left out.
    static void DrawBitmap(gfx::Dc& dc, const QImage& picture, const gfx::Rect& r);
    // A soft shadow depth pixels below and right of r.
    static void DrawShadow(const gfx::Rect& r, gfx::Dc& dc, int depth);
    // Text word-broken into r with an end ellipsis and no prefix characters.
    static int DrawPageText(std::string_view text, unsigned format, gfx::Dc& dc, gfx::Rect r,
                            unsigned extraFormat = 0);
    // Text outlined in the background colour, one map pixel wide.
    static void DrawTextHalo(const gfx::Rect& r, gfx::Dc& dc, std::string_view text,
                             unsigned format);

protected:
    // Draws the laid-out map into the bitmap.
    void DrawIntoBitmap();
    // After a layout: no items or empty bounds, no bitmap; otherwise a bitmap the size of
    // the bounds, moveItems(dx, dy) to bring the items into it, and the
    // drawing.
    void DrawLayout(bool noItems, const std::function<void(int dx, int dy)>& moveItems);
    // The FILETIME from which pages count as new.
    static uint64_t NewPageCutoff();

    // One item of a drawn map's page: its page over its picture and, for a
    // page with a sub-map, the sub-map's number and icon; backLink puts a
    // link to the root map's page on the icon.
    struct PageItem {
        CPage* page = nullptr;
        gfx::Rect picture;
        int subMap = 0;
        gfx::Rect subMapIcon;
        bool backLink = false;
        // When not empty, the page's area is this polygon instead of the
        // picture, with these attributes written before the tag's end.
        std::vector<QPoint> polygon;
        std::string polygonAttributes;
    };
    // The save of a drawn map: the base (site file and paths), the picture
    // (a sub-map then frees its bitmap), and the page with an area per item
    // and the sub-maps saved beside it; the root map reports progress.
    void SaveItems(const std::string& path, int flags, int depth,
                   const std::vector<PageItem>& items, std::string_view extra = {});
    // The page items of a laid-out map whose items (cells, tiles) have a
    // page, a level, a sub-map number and a drawn flag; items left out of
    // the picture have no place to link from.
    template <class Item, class PictureOf>
    static std::vector<PageItem> ItemsToSave(const std::vector<Item>& items, PictureOf pictureOf) {
        std::vector<PageItem> saved;
        saved.reserve(items.size());
        for (const Item& item : items) {
            if (!item.page || !item.drawn)
                continue;
            const gfx::Rect picture = pictureOf(item);
            saved.push_back({item.page,
                             picture,
                             item.subMap,
                             CellSubMapIconRect(picture),
                             item.level == -1 && IsMainHome(item.page),
                             {},
                             {}});
        }
        return saved;
    }
    // The count of the pages below page, in the dc's font, and its box
    // beside the sub-map icon at picture's top right (above the icon when
    // aboveIcon); nothing for a page outside the tree.
    struct SubMapCount {
        std::string text;
        gfx::Rect box;
    };
    static std::optional<SubMapCount> MeasureSubMapCount(gfx::Dc& dc, const CPage& page,
                                                         const gfx::Rect& picture, bool aboveIcon);
    // Two steps for the map and two for each of its items' sub-maps.
    template <class Item>
    static int CountSubMapSteps(const std::vector<Item>& items) {
        int subMaps = 0;
        for (const Item& item : items)
            if (item.subMap != 0)
                ++subMaps;
        return 2 * (1 + subMaps);
    }
    // Whether page is the home page of the web's main site.
    static bool IsMainHome(const CPage* page);
    // The page a layout starts from, or nullptr when the map has no home
    // page or the web no main site; the main site's home raises both level
    // limits by its bonus.
    CPage* LayoutHome(int& levelLimit, int& compactLevel) const;
    // A map of this style for page, below this map, laid out.
    std::unique_ptr<CSiteMap> MakeSubMap(CPage& page);

    // Filled by PreparePrinting: the pages printed one per sheet.
    std::vector<CPage*> m_printPages;

private:
    QImage m_bitmap;
    QFont m_font;
    gfx::Rect m_imageRect;
    CMapBounds m_bounds;
    CImageMapPage m_page;
};
