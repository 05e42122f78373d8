#pragma once
// The table-of-contents map: the main site's pages as indented lines of
// links in page-tree order, the font one point smaller per level, inside the
// HTML template. It prints and previews as indented text lines.
#include "maps/TextMap.h"

#include <vector>

class CTocMap : public CTextMap {
public:
    static constexpr uint32_t kClassId = FourCC("TocM");

    explicit CTocMap(std::unique_ptr<CMapStyle> style = nullptr);
    uint32_t GetClassId() const override { return kClassId; }

    void Create() override;
    const std::vector<TocMapEntry>& GetEntries() const { return m_entries; }

    // Lines per page from the map font made for the printer.
    void PreparePages(CPrintInfo& info, gfx::Dc& dc, const gfx::Rect& printable) override;
    void PrintPage(int page, gfx::Dc& dc, const gfx::Rect& rect) override;
    void DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) override;
    int GetLinesPerPage() const { return m_linesPerPage; }
    // The page's line as the browser shows the list at its default font size.
    gfx::Rect GetPageRect(const CPage& page) const override;

private:
    const char* TraceName() const override { return "CTocMap"; }
    void WritePages(int flags) override;

    std::vector<TocMapEntry> m_entries;
    int m_linesPerPage = 100;
};
