#pragma once
// The tree map: the main site's page tree as an expandable tree in the
// browser. A frameset page holds the rows and the script; the tree page,
// made from the template, is where the script writes the open rows. With
// kSavePictures the row pictures are copied beside the map page.
#include "maps/TextMap.h"
#include "platform/gfx/IconList.h"

#include <cstddef>
#include <vector>

// The row icons of the printed tree (the built-in strip IDB_TREE_ICONS).
enum TreeRowIcon { kTreePage, kTreeOpenNear, kTreeOpenDeep, kTreeLine, kTreeLast, kTreeSibling };

// The icons row index of entries shows from the left: a line for each level
// between the home page and the row's parent, the row's branch or join
// (every row but the first), then the page. Whether a row has children or
// siblings is told by the row after it alone.
std::vector<int> GetTreeRowIcons(const std::vector<TocMapEntry>& entries, std::size_t index);

class CTreeMap : public CTextMap {
public:
    static constexpr uint32_t kClassId = FourCC("TreM");

    explicit CTreeMap(std::unique_ptr<CMapStyle> style = nullptr);
    uint32_t GetClassId() const override { return kClassId; }

    void Create() override;
    const std::vector<TocMapEntry>& GetEntries() const { return m_entries; }

    // The page the frameset shows its rows in.
    std::string GetTreePagePath() const;

    // Printed rows are 10 points high, so many to a page.
    void PreparePages(CPrintInfo& info, gfx::Dc& dc, const gfx::Rect& printable) override;
    void PrintPage(int page, gfx::Dc& dc, const gfx::Rect& rect) override;
    // The rows down to the expansion depth, 10 pixels each.
    void DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) override;
    // The page's row as the browser shows the tree opened.
    gfx::Rect GetPageRect(const CPage& page) const override;
    int GetLinesPerPage() const { return m_linesPerPage; }

private:
    const char* TraceName() const override { return "CTreeMap"; }
    void WritePages(int flags) override;
    void WriteTreePage(int flags) const;
    void WriteFrameset();
    void CopyPictures() const;
    // Row index with its top-left corner at (x, y), in the current units.
    void DrawRow(gfx::Dc& dc, std::size_t index, int x, int y) const;
    void PrintRows(int page, gfx::Dc& dc, const gfx::Rect& rect);

    std::vector<TocMapEntry> m_entries;
    gfx::IconList m_rowIcons;
    int m_linesPerPage = 1;
};
