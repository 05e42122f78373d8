/*
 * Gives the text maps their shared machinery: the stored level limit, and a Save that calls the
 * base and then, with kSavePages, the subclass's WritePages. It also provides a depth-limited walk
 * that flattens the page tree into entries, header and footer writing from the template, and the
 * escaped pieces each row is built from. Collect depends on MayDescend, which reads m_levelLimit.
 * The constructor sets that limit from the style, or Read replaces it from the stored form.
 */
#include "maps/TextMap.h"

#include "foundation/Prefs.h"
#include "foundation/StackSpace.h"
#include "foundation/XmlEscape.h"
#include "maps/MapFiles.h"
#include "maps/MapHref.h"
#include "maps/MapPageStream.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapTreeWalk.h"
#include "maps/NewPageIcon.h"
#include "maps/PageLabels.h"
#include "maps/SiteMaps.h"
#include "maps/TemplateFile.h"
#include "maps/Traced.h"
#include "platform/gfx/Font.h"
#include "site/model/Page.h"
#include "site/model/TreePageStruct.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

constexpr int kBaseLevelLimit = 13;

} // namespace

// With a style, the limit is 13 plus the home page's bonus. Without a style it stays 0 until Read
// sets it, and at 0 MayDescend never lets a walk go down.
CTextMap::CTextMap(std::unique_ptr<CMapStyle> style)
    : CSiteMap(std::move(style)),
      m_levelLimit(GetStyle() ? kBaseLevelLimit + HomeLevelBonus(GetHomePage()) : 0) {}

void CTextMap::Read(CObjIStream& in) {
    CSiteMap::Read(in);
    // Read in the same order Write uses, after the base fields; the stored value replaces the
    // constructor's limit.
    m_levelLimit = in.ReadLong();
}

void CTextMap::Write(CObjOStream& out) const {
    CSiteMap::Write(out);
    out.WriteLong(m_levelLimit);
}

void CTextMap::Save(const std::string& path, int flags, int depth) {
    // Traced logs "<TraceName>::Save failed" and rethrows. Failures from the base Save and from
    // WritePages therefore each leave one log line.
    Traced((std::string(TraceName()) + "::Save failed\n").c_str(), [&] {
        CSiteMap::Save(path, flags, depth);
        if (!(flags & kSavePages))
            return;
        // The page is registered before WritePages runs, so a temporary display page is listed for
        // removal even if writing throws partway through.
        RegisterDisplayFile(GetMapPagePath(), flags);
        WritePages(flags);
    });
}

void CTextMap::RegisterDisplayFile(const std::string& path, int flags) {
    if ((flags & kSaveTemporary) && g_thePrefs)
        RegisterTempFileOutsideTemp(path, RegisterTempFile);
}

// Example with a limit of 13: a walk at level 11 may add level 12, but one at level 12 may not, so
// levels 0 to 12 are listed. Running low on stack space also stops descent, which shortens the
// list.
bool CTextMap::MayDescend(int level) const { return level + 1 < m_levelLimit && HasStackSpace(); }

void CTextMap::Collect(CPage* page, int level, std::vector<TocMapEntry>& entries) const {
    // A null page, or a page without a tree node, adds no entry and no descendants.
    const CTreePageStruct* node = page ? page->GetNode() : nullptr;
    if (!node)
        return;
    entries.push_back({page, level});
    // The loop ends at the first visible child that has no page, so that child and every later
    // sibling are left out. Children are added, at level + 1, only when MayDescend allows it.
    for (const CTreePageStruct* child = node->GetFirstVisibleChild(); child && child->GetPage();
         child = child->GetNextVisibleSibling())
        if (MayDescend(level))
            Collect(child->GetPage(), level + 1, entries);
}

CTemplateFile CTextMap::OpenTemplate() const {
    CTemplateFile page(GetStyle()->GetTemplatePath());
    // Throws ERR_TEMPLATE_SAVE when the template has no map marker or is not UTF-8. Callers such
    // as CTocMap::WritePages call this before they make their output stream.
    page.RequireValid();
    return page;
}

void CTextMap::WriteHeader(const CTemplateFile& page, CMapPageStream& out) {
    std::ostringstream text;
    page.OutputHeader(text);
    out << text.str();
}

void CTextMap::WriteFooter(const CTemplateFile& page, CMapPageStream& out) {
    std::ostringstream text;
    page.OutputFooter(text);
    out << text.str();
}

std::string CTextMap::PageHref(const CPage* page) const {
    return EncodeMapHref(GetPageUrlText(page, GetStyle()->urlStyle));
}

std::string CTextMap::PageLabel(const CPage* page) const {
    return XmlEscapeText(GetPageLabel(page, GetStyle()->titleStyle));
}

bool CTextMap::ShowsAsNew(const CPage& page) const {
    // When showWhatsNew is zero or there are no preferences, no page shows as new.
    return GetStyle()->showWhatsNew != 0 && g_thePrefs &&
           IsNewPage(page, g_thePrefs->GetNewPageCutoff());
}

std::string CTextMap::NewIconSource() const {
    return EncodeFileNameHref(GetNewIconPath(GetMapPagePath(), false));
}

std::string CTextMap::NewIconTag() const {
    return "<img width=25 height=16 src=\"" + NewIconSource() + "\">";
}

void CTextMap::SaveNewIconFile() const {
    SaveNewIcon(GetNewIconPath(GetMapPagePath(), true), GetStyle()->GetWhatsNewIcon());
}

std::string CTextMap::FontStyleAttribute(int pointSize) const {
    const CMapStyle& style = *GetStyle();
    // Font names come from site files: none of them may end the attribute
    // or add a declaration.
    std::string font;
    // Control characters and the listed quote, markup and CSS punctuation are dropped. Bytes at
    // 0x80 and above are kept, so UTF-8 names pass through. For example, "Arial'; x" becomes
    // "Arial x".
    for (const char c : style.mapFontName.Get())
        if (static_cast<unsigned char>(c) >= 0x20 && !std::strchr("'\"<>;&\\{}", c))
            font += c;
    std::string attr = "style='font-size:" + std::to_string(pointSize) + "pt; ";
    // Bit 1 adds bold and bit 2 adds italic; both may be set. For example, pointSize 12 with style
    // 3 and font Arial gives "style='font-size:12pt; font-weight: bold; font-style: italic;
    // font-family: Arial;'".
    if (style.mapFontStyle & 1)
        attr += "font-weight: bold; ";
    if (style.mapFontStyle & 2)
        attr += "font-style: italic; ";
    return attr + "font-family: " + font + ";'";
}

QFont CTextMap::UnderlinedPreviewFont() {
    gfx::LogFont font;
    font.height = 10; // the cell height
    font.underline = true;
    font.pitchAndFamily = gfx::kFamilySwiss;
    return gfx::MakeFont(font);
}
