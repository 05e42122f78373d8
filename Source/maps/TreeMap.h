#pragma once
// The tree map: the main site's page tree as an expandable tree in the
// browser. A frameset page holds the rows and the script; the tree page,
// made from the template, is where the script writes the open rows. With
// kSavePictures the row pictures are copied beside the map page.
#include "maps/TextMap.h"

#include <vector>

class CTreeMap : public CTextMap {
public:
    static constexpr uint32_t kClassId = FourCC("TreM");

    explicit CTreeMap(std::unique_ptr<CMapStyle> style = nullptr);
    uint32_t GetClassId() const override { return kClassId; }

    void Create() override;
    const std::vector<TocMapEntry>& GetEntries() const { return m_entries; }

    // The page the frameset shows its rows in.
    std::string GetTreePagePath() const;

private:
    const char* TraceName() const override { return "CTreeMap"; }
    void WritePages(int flags) override;
    void WriteTreePage(int flags) const;
    void WriteFrameset();
    void CopyPictures() const;

    std::vector<TocMapEntry> m_entries;
};
