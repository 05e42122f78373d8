#pragma once
// The table map: the main site's top pages as an HTML table of links inside
// the template, at most 30 rows by 5 columns, each page in the row of its
// top-level ancestor and further right the deeper it lies. It previews and
// prints as the same grid of underlined text.
#include "maps/TextMap.h"

#include <array>

struct TableMapSlot {
    CPage* page = nullptr;
    const TableMapSlot* from = nullptr; // null for the home page
    int level = 0;
};

class CTableMap : public CTextMap {
public:
    static constexpr uint32_t kClassId = FourCC("TabM");
    static constexpr int kColumns = 5;
    static constexpr int kRows = 30;

    explicit CTableMap(std::unique_ptr<CMapStyle> style = nullptr);
    uint32_t GetClassId() const override { return kClassId; }

    // The base, the level limit, then the compact level.
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;

    void Create() override;
    void DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) override;

    const TableMapSlot& GetSlot(int column, int row) const { return m_slots[row][column]; }
    // Children of levels below this one go one row down, deeper ones right.
    int GetCompactLevel() const { return m_compactLevel; }

private:
    const char* TraceName() const override { return "CTableMap"; }
    void WritePages(int flags) override;
    // Places page in column a + 1 of row and its children after it.
    void Place(CPage* page, const TableMapSlot* from, int a, int row, int level);

    int m_compactLevel = 0;
    std::array<std::array<TableMapSlot, kColumns>, kRows> m_slots{};
};
