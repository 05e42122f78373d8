/*
 * Carries out the Map Style dialog's changes on the maps. The preview starts as the current map
 * and becomes a new owned map when another style is chosen. A clone of the current map's style is
 * taken at the start, and m_currentChanged records edits to the current map's own style so that
 * Cancel can put the clone back. Once Apply or Cancel sets m_done, Cancel and the destructor leave
 * the maps alone.
 */
#include "dialogs/StyleDialogModel.h"

#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "maps/MapFactories.h"
#include "maps/MapStyle.h"
#include "maps/SiteMap.h"
#include "maps/SiteMaps.h"
#include "platform/gfx/Dc.h"

#include <charconv>

namespace {

// These are the eight options a style passes on to a newly made style of another kind; each is
// read with Get and assigned.
void CopySharedOptions(const CMapStyle& from, CMapStyle& to) {
    to.titleStyle = from.titleStyle.Get();
    to.urlStyle = from.urlStyle.Get();
    to.showWhatsNew = from.showWhatsNew.Get();
    to.showErrors = from.showErrors.Get();
    to.mapFontName = from.mapFontName.Get();
    to.mapFontPointSize = from.mapFontPointSize.Get();
    to.mapFontStyle = from.mapFontStyle.Get();
    to.templatePath = from.templatePath.Get();
}

// Clears a flag when the scope ends, however it ends.
struct FlagScope {
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    bool& flag;
};

} // namespace

// The clone is taken before anything changes; the current map stays flagged as a preview until
// Apply, Cancel or the destructor clears the flag.
CStyleDialogModel::CStyleDialogModel(CSiteMap& current)
    : m_current(&current), m_preview(&current), m_savedStyle(current.GetStyle()->Clone()) {
    m_current->SetPreviewMap(true);
}

CStyleDialogModel::~CStyleDialogModel() {
    // This runs only when neither Apply nor Cancel finished, and an edited style is not put back
    // here.
    if (!m_done)
        m_current->SetPreviewMap(false);
}

const CMapStyle& CStyleDialogModel::GetStyle() const { return *m_preview->GetStyle(); }

int CStyleDialogModel::GetStyleId() const { return GetStyle().GetStyleId(); }

CMapStyle& CStyleDialogModel::EditStyle() {
    // Edits to an owned preview's style leave the current map untouched, so they are not flagged.
    if (IsPreviewCurrent())
        m_currentChanged = true;
    return *m_preview->GetStyle();
}

void CStyleDialogModel::DropOwnPreview() {
    // m_preview is moved off the owned map before that map is destroyed, so it never points at a
    // freed map.
    m_preview = m_current;
    m_ownPreview.reset();
}

void CStyleDialogModel::ChooseStyle(int styleId) {
    if (m_changing)
        return;
    // m_changing makes a nested call return at once; FlagScope clears it even when a step below
    // throws.
    const FlagScope changing(m_changing);
    std::unique_ptr<CMapStyle> style = CreateMapStyle(styleId);
    // The shared options are read from the style still shown, before DropOwnPreview would make
    // GetStyle return the current map's style.
    CopySharedOptions(GetStyle(), *style);
    // The owned preview is dropped first, so a throw from CreateSiteMap or Create leaves the
    // current map as preview; the new map is stored only after Create returns.
    DropOwnPreview();
    std::unique_ptr<CSiteMap> map = CreateSiteMap(std::move(style));
    map->SetPreviewMap(true);
    map->SetThumbnailsFolder(m_current->GetThumbnailsFolder());
    map->Create();
    m_ownPreview = std::move(map);
    m_preview = m_ownPreview.get();
}

void CStyleDialogModel::Relayout() {
    ResetProgress();
    m_preview->Redraw();
}

QImage CStyleDialogModel::DrawPreview(QSize size) const {
    QImage image = gfx::NewCanvas(size.width(), size.height(), gfx::GetSysColors().window);
    if (!size.isEmpty()) {
        gfx::Dc dc(image);
        m_preview->DrawPreview(dc, {0, 0, size.width(), size.height()});
    }
    ResetProgress();
    return image;
}

void CStyleDialogModel::Apply(int days) {
    ResetProgress();
    // The preview flag is off for the full redraw and display, and is set again if either throws,
    // so the maps stay as they were.
    m_preview->SetPreviewMap(false);
    try {
        m_preview->Redraw();
        if (m_ownPreview)
            m_ownPreview->TakePageSetup(*m_current);
        m_preview->Display(CSiteMap::kDisplayLargeWebNoSiteFile, true);
    } catch (...) {
        m_preview->SetPreviewMap(true);
        throw;
    }
    if (g_thePrefs->NewPageDays != days)
        g_thePrefs->NewPageDays = days;
    if (m_ownPreview)
        SetCurrentSiteMap(std::move(m_ownPreview));
    m_current = m_preview;
    g_thePrefs->SetDefaultStyle(m_preview->GetStyle()->Clone());
    m_currentChanged = false;
    // With m_done set, a later Cancel and the destructor do nothing.
    m_done = true;
}

void CStyleDialogModel::Cancel() {
    // m_savedStyle is moved out at most once, because m_done is set on the way out.
    if (m_done)
        return;
    DropOwnPreview();
    m_current->SetPreviewMap(false);
    if (m_currentChanged) {
        m_current->ReplaceStyle(std::move(m_savedStyle));
        m_current->Redraw();
        m_currentChanged = false;
    }
    m_done = true;
}

std::optional<int> CStyleDialogModel::ParseDays(const std::string& text) {
    // Spaces and tabs around the number are trimmed; empty or all-blank text fails here.
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    int days = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars accepts a leading minus but no plus, and reports overflow. The whole trimmed text
    // must be consumed: "30d" stops at "d" and fails, " 30 " gives 30, and "0" or "366" fall
    // outside the range.
    const auto [stop, error] = std::from_chars(begin, end, days);
    if (error != std::errc() || stop != end || days < kMinDays || days > kMaxDays)
        return std::nullopt;
    return days;
}

std::string CStyleDialogModel::DaysRangeMessage() {
    return "Please enter an integer between " + std::to_string(kMinDays) + " and " +
           std::to_string(kMaxDays) + ".";
}
