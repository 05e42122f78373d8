#pragma once
// The MCF map: the main site's first pages as a table of contents in the
// XML form of the Meta Content Framework, one Page element per page naming
// its parent page. It uses no template; its preview and printout are an
// indented list.
#include "maps/TextMap.h"

#include <array>
#include <string_view>

struct McfMapEntry {
    CPage* page = nullptr;
    const McfMapEntry* parent = nullptr; // null for the home page
    int level = 0;
};

// The vocabulary document the MCF-REF element names.
inline constexpr std::string_view kMcfVocabularyUrl = "http://www.zelvaro.net/mcf/BasicVocb.mcf";

class CMcfMap : public CTextMap {
public:
    static constexpr uint32_t kClassId = FourCC("McfM");
    // Entry 0 stays empty; pages fill 1 to kLastEntry.
    static constexpr int kEntries = 100;
    static constexpr int kLastEntry = 98;

    explicit CMcfMap(std::unique_ptr<CMapStyle> style = nullptr);
    uint32_t GetClassId() const override { return kClassId; }

    void Create() override;
    void DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) override;
    const McfMapEntry& GetEntry(int index) const { return m_entries[index]; }

private:
    const char* TraceName() const override { return "CMcfMap"; }
    void WritePages(int flags) override;
    void Collect(CPage* page, const McfMapEntry* parent, int& count, int level);

    std::array<McfMapEntry, kEntries> m_entries{};
};
