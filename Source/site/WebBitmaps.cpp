/*
 * Loads the web's status and document-type pictures and looks them up. Status pictures are found
 * by the id an icon maps to. Document-type pictures are found by a case-insensitive substring
 * match on the MIME type.
 */
#include "foundation/BuiltinPictures.h"
#include "foundation/Error.h"
#include "platform/AsciiNoCase.h"
#include "site/Page.h"
#include "site/Web.h"

namespace {

QImage LoadOrThrow(unsigned id) {
    QImage picture = LoadBitmapResource(id);
    if (picture.isNull())
        throw CResourceError("Web", __LINE__);
    return picture;
}

} // namespace

void CWeb::LoadBitmaps() {
    // Loads every id from IDB_STATUS_UNKNOWN to IDB_STATUS_NO_SERVER inclusive. Pictures already
    // present are kept, so a second call loads nothing new, and a missing resource throws.
    for (unsigned id = IDB_STATUS_UNKNOWN; id <= IDB_STATUS_NO_SERVER; ++id)
        if (!m_statusBitmaps.count(id))
            m_statusBitmaps[id] = LoadOrThrow(id);
    for (const MimeBitmapInfo& info : g_mimeBitmaps)
        if (!m_mimeBitmaps.count(info.mimeType))
            m_mimeBitmaps[info.mimeType] = LoadOrThrow(info.bitmapId);
}

const QImage& CWeb::GetStatusBitmap(int icon) const {
    // Returned for an unknown id: a null image that is never deleted.
    static const QImage* const none = new QImage;
    const auto it = m_statusBitmaps.find(GetStatusBitmapId(icon));
    return it == m_statusBitmaps.end() ? *none : it->second;
}

const QImage* CWeb::GetMimeBitmap(std::string_view mimeType) const {
    // The first entry, in the map's order, whose type occurs in mimeType wins.
    for (const auto& [type, picture] : m_mimeBitmaps)
        if (FindNoCase(mimeType, type) != std::string::npos)
            return &picture;
    return nullptr;
}

// Document types drawn with a picture of their own are never snapped.
bool CWeb::HasPicture(const CPage& page) const {
    return page.HasOwnPicture() || GetMimeBitmap(page.GetHeaders().mimeType.View()) != nullptr;
}
