/*
 * Draws status placeholders and document-type pictures lazily, and tracks which page pictures are
 * held in memory or on disk. LoadBitmaps creates empty slots, and GetStatusBitmap and
 * GetMimeBitmap fill a slot on its first use. Each page's picture state and the web's held count
 * move together through SetBitmap, ReleaseBitmap and RecountHeldBitmaps. GetLoadedBitmap reads a
 * released picture back, freeing every held picture first when more than kMaxHeldPictures are in
 * memory. GetBitmap and GetThumbnailFileName pick the shown picture by the same rules, which
 * SaveThumbnail relies on.
 */
#include "foundation/BuiltinPictures.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PagePictures.h"
#include "foundation/PageStatus.h"
#include "foundation/PictureUtil.h"
#include "foundation/Prefs.h"
#include "platform/AsciiNoCase.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <filesystem>

namespace {

// A missing built-in picture is an error, not an empty image.
QImage LoadOrThrow(unsigned id) {
    QImage picture = LoadBitmapResource(id);
    if (picture.isNull())
        throw CResourceError("Web", __LINE__);
    return picture;
}

} // namespace

void CWeb::LoadBitmaps() {
    // Every id from the first status id through the last gets a slot. try_emplace keeps slots
    // already drawn, so calling this again draws nothing twice.
    for (unsigned id = IDB_STATUS_UNKNOWN; id <= IDB_STATUS_NO_SERVER; ++id)
        m_statusBitmaps.try_emplace(id);
    for (const MimeBitmapInfo& info : g_mimeBitmaps)
        m_mimeBitmaps.try_emplace(info.mimeType);
}

const QImage& CWeb::GetStatusBitmap(int icon) const {
    // Allocated once and never freed, so the returned reference stays valid for unknown ids at any
    // time. Before LoadBitmaps, every id is unknown.
    static const QImage* const none = new QImage;
    const unsigned id = GetStatusBitmapId(icon);
    const auto it = m_statusBitmaps.find(id);
    if (it == m_statusBitmaps.end())
        return *none;
    if (it->second.isNull())
        it->second = LoadOrThrow(id);
    return it->second;
}

// The map is ordered by type name, so with several matches the alphabetically first wins. Matching
// is by containment: "application/pdf; x=y" finds "application/pdf".
const std::string* CWeb::GetMimeBitmapType(std::string_view mimeType) const {
    for (const auto& entry : m_mimeBitmaps)
        if (FindNoCase(mimeType, entry.first) != std::string::npos)
            return &entry.first;
    return nullptr;
}

const QImage* CWeb::GetMimeBitmap(std::string_view mimeType) const {
    const std::string* type = GetMimeBitmapType(mimeType);
    if (!type)
        return nullptr;
    QImage& picture = m_mimeBitmaps.at(*type);
    if (picture.isNull())
        for (const MimeBitmapInfo& info : g_mimeBitmaps)
            if (*type == info.mimeType)
                picture = LoadOrThrow(info.bitmapId);
    return &picture;
}

// Document types drawn with a picture of their own are never snapped.
bool CWeb::HasPicture(const CPage& page) const {
    return page.HasOwnPicture() || GetMimeBitmapType(page.GetHeaders().mimeType.View()) != nullptr;
}

void CWeb::RecountHeldBitmaps() {
    int held = 0;
    ForEachPage([&held](CPage& page) { held += page.GetPicState() == PicState::Held; });
    m_model.heldPictures = held;
}

// The count changes only when the state crosses Held, so replacing a held picture is not counted
// twice.
void CWeb::SetBitmap(CPage& page, QImage picture) {
    const bool wasHeld = page.GetPicState() == PicState::Held;
    page.SetPicture(std::move(picture), PicState::Held);
    const bool held = page.GetPicState() == PicState::Held;
    if (held != wasHeld)
        m_model.heldPictures += held ? 1 : -1;
}

bool CWeb::ReleaseBitmap(CPage& page) {
    // A page without a picture keeps none: marking it "on disk" would only
    // make reads that fail.
    if (page.GetPicState() != PicState::Held)
        return false;
    std::error_code error;
    // The error_code overload makes a missing or unreadable path answer false instead of throwing.
    if (!std::filesystem::is_regular_file(page.GetPicturePath(), error))
        return false;
    page.SetPicture({}, PicState::OnDisk);
    --m_model.heldPictures;
    return true;
}

void CWeb::ReleaseBitmaps() {
    ForEachPage([this](CPage& page) { ReleaseBitmap(page); });
    // The recount corrects the counter from the pages themselves.
    RecountHeldBitmaps();
}

QImage CWeb::GetLoadedBitmap(CPage& page) {
    if (page.GetPicState() == PicState::OnDisk) {
        if (m_model.heldPictures > kMaxHeldPictures)
            ReleaseBitmaps();
        // The page stops being on disk before the read, so SetBitmap starts from no held picture.
        page.SetPicture({}, PicState::None);
        SetBitmap(page, page.ReadPictureFile());
    }
    return page.GetPicState() == PicState::Held ? page.GetPicture() : QImage();
}

QImage CWeb::GetBitmap(CPage& page, bool showErrors) {
    // Read first even when a document-type picture wins below.
    QImage picture = GetLoadedBitmap(page);
    const int index = page.GetPictureIndex();
    if (index >= 1 && index <= 5 && g_pagePictures)
        picture = g_pagePictures->GetBitmap(index);
    if (const QImage* document = GetMimeBitmap(page.GetHeaders().mimeType.View()))
        return *document;
    // For example, a page with chosen picture 3 and status 404 shows the placeholder when
    // showErrors is true, and picture 3 when it is false.
    if ((page.IsStatusOk() || !showErrors) && (page.GetPicState() != PicState::None || index != 0))
        return picture;
    return GetStatusBitmap(LookupPageStatus(page.GetReportedStatus()).icon);
}

std::string CWeb::GetThumbnailFileName(const CPage& page, bool showErrors) const {
    // Follows the same branches as GetBitmap, so the name fits the picture saved.
    if (const std::string* type = GetMimeBitmapType(page.GetHeaders().mimeType.View()))
        return GetMimeBitmapName(*type) + ".gif";
    if ((page.IsStatusOk() || !showErrors) &&
        (page.GetPicState() != PicState::None || page.GetPictureIndex() != 0))
        return page.GetPictureFileName();
    return GetPageStatusIconName(page.GetReportedStatus()) + ".gif";
}

bool CWeb::SaveThumbnail(CPage& page, const std::string& folder) {
    const QImage picture = GetBitmap(page, false);
    if (picture.isNull())
        return false;
    std::string name = GetThumbnailFileName(page, false);
    // Every branch above returns a name ending in ".gif".
    name.resize(name.size() - 4); // the writer adds ".gif"
    try {
        ::SaveThumbnail(folder + name, picture);
        return true;
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CPage::SaveThumbnail failed\n");
        return false;
    }
}

void CWeb::SetPictureIndex(CPage& page, int index) {
    page.SetPictureIndexValue(index);
    SaveThumbnail(page, g_thePrefs->GetThumbnailsFolder());
}

PagePictureChoices CWeb::FillPictureCombo(CPage& page) {
    // Without the page-picture set there is nothing to offer.
    if (!g_pagePictures)
        return {};
    const int index = page.GetPictureIndex();
    QImage own = GetLoadedBitmap(page);
    // The placeholder stands in only when the page's own picture is chosen. The pointer passed
    // lives only for this call.
    if (own.isNull() && index == 0)
        own = GetStatusBitmap(LookupPageStatus(page.GetReportedStatus()).icon);
    return g_pagePictures->FillPagePictureCombo(own.isNull() ? nullptr : &own, index);
}
