/*
 * Builds the MCF map's table of contents. Create walks the main site's tree depth first from the
 * home page into a fixed array of entries, each pointing at its parent's entry. WritePages then
 * writes one Page element per filled entry, and DrawPreview draws each entry indented by its
 * level. Both read only the array, so Create must run first.
 */
#include "maps/McfMap.h"

#include "foundation/ProductInfo.h"
#include "foundation/XmlEscape.h"
#include "maps/MapPageStream.h"
#include "maps/PageLabels.h"
#include "maps/Traced.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Palette.h"
#include "site/model/Page.h"
#include "site/model/TreePageStruct.h"

namespace {

constexpr int kPreviewInset = 10;
constexpr int kPreviewPitch = 10;

} // namespace

CMcfMap::CMcfMap(std::unique_ptr<CMapStyle> style) : CTextMap(std::move(style)) {}

void CMcfMap::Create() {
    Traced("CMcfMap::Create failed\n", [&] {
        m_entries = {};
        int count = 0;
        if (GetHomePage())
            Collect(GetHomePage(), nullptr, count, 0);
    });
}

void CMcfMap::Collect(CPage* page, const McfMapEntry* parent, int& count, int level) {
    // Every page that finds no entry is reported, the first one past the
    // last entry included.
    if (count >= kLastEntry) {
        SetPagesDropped(true);
        return;
    }
    // The pre-increment leaves entry 0 empty: the home page goes to index 1, and at count 97 the
    // next page fills index 98, the last.
    McfMapEntry& entry = m_entries[++count];
    // The parent pointer stays valid because the entries live in a fixed array that never moves.
    entry = {page, parent, level};
    const CTreePageStruct* node = page->GetNode();
    if (!node)
        return;
    for (const CTreePageStruct* child = node->GetFirstVisibleChild(); child && child->GetPage();
         child = child->GetNextVisibleSibling()) {
        // The full check comes before MayDescend, so a child past the limit is reported even at a
        // level the map would not enter.
        if (count >= kLastEntry)
            SetPagesDropped(true);
        else if (MayDescend(level))
            Collect(child->GetPage(), &entry, count, level + 1);
    }
}

void CMcfMap::WritePages(int /*flags*/) {
    CMapPageStream out(GetMapPagePath());
    out << "<xml-mcf>\n\n<!-- " << XmlEscapeText(GetProductTitle())
        << " -->\n\n<MCF-REF XML-LINK=\"SIMPLE\" ROLE=\"XML-MCF-BLOCK\" href=\""
        << kMcfVocabularyUrl << "\"/>\n\n<TableOfContents>\n\n<description>"
        << XmlEscapeText(GetHomePageTitle()) << " Table of Contents</description>\n\n";
    // Array order is depth-first order, so a parent's Page element is written before any of its
    // children's.
    for (const McfMapEntry& entry : m_entries) {
        if (!entry.page)
            continue;
        std::string text = "<Page id=\"" + PageHref(entry.page) + "\">\n<description>" +
                           PageLabel(entry.page) + "</description>\n";
        if (entry.parent)
            text += "<parent unit=\"" + PageHref(entry.parent->page) + "\" inverse=\"true\" />\n";
        out << text << "</Page>\n\n";
    }
    out << "</TableOfContents>\n</xml-mcf>\n";
    out.Close();
}

void CMcfMap::DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) {
    Traced("CMcfMap:DrawPreview failed\n", [&] {
        dc.Save();
        dc.FillRect(rect, gfx::GetSysColors().window);
        dc.SetTextColor({0, 0, 255});
        dc.SelectFont(UnderlinedPreviewFont());
        // Row i of the preview is entry i, so the empty entry 0 leaves a gap at the top; each
        // level adds kPreviewPitch to the indent.
        for (int i = 0; i < kEntries; ++i)
            if (const CPage* page = m_entries[i].page)
                dc.TextOut({rect.left + kPreviewInset + m_entries[i].level * kPreviewPitch,
                            rect.top + kPreviewInset + i * kPreviewPitch},
                           GetPageLabel(page, GetStyle()->titleStyle));
        dc.Restore();
    });
}
