/*
 * Writes a page's body, with its links, tree node, site, flags, picture, titles, headers, issues
 * and metadata, and reads back bodies of every stored version, leaving defaults where older
 * layouts lack a field. Pictures are stored as IndexedPicture: ToIndexed and FromIndexed convert
 * between a QImage and 8-bit indexes with a table of 24-bit colours. Read also sets the page as
 * the target of the links that lead to it: every in-link, and its own link when that has no
 * target.
 */
#include "foundation/Log.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>

namespace {

IndexedPicture ToIndexed(const QImage& image) {
    IndexedPicture picture;
    if (image.isNull())
        return picture;
    // Images that are not already 8-bit are converted to an 8-bit colour table.
    const QImage indexed = image.format() == QImage::Format_Indexed8
                               ? image
                               : image.convertToFormat(QImage::Format_Indexed8);
    picture.width = indexed.width();
    picture.height = indexed.height();
    for (const QRgb colour : indexed.colorTable())
        picture.colours.push_back(colour & 0xFFFFFF);
    picture.indices.reserve(std::size_t(picture.width) * std::size_t(picture.height));
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* row = indexed.constScanLine(y);
        // Only width bytes of each scan line are copied, so padding at the end of a Qt scan line
        // is left out.
        picture.indices.insert(picture.indices.end(), row, row + indexed.width());
    }
    return picture;
}

QImage FromIndexed(const IndexedPicture& picture) {
    // An empty picture or one with no positive width or height gives a null QImage.
    if (picture.IsEmpty() || picture.width <= 0 || picture.height <= 0)
        return {};
    QImage image(picture.width, picture.height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const uint32_t colour : picture.colours)
        table.push_back(0xFF000000u | colour);
    image.setColorTable(table);
    const std::size_t width = std::size_t(picture.width);
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.indices.begin() + std::ptrdiff_t(std::size_t(y) * width), width,
                    image.scanLine(y));
    return image;
}

// The status codes of the first page layout.
int StatusOfVersion1(int code) {
    // Codes outside 0 to 4 are read as not found.
    switch (code) {
    case 0: return kStatusNotVisited;
    case 1: return kStatusNotFound;
    case 2: return kStatusTimedOut;
    case 3: return kStatusHtmlError;
    case 4: return kStatusOk;
    default: return kStatusNotFound;
    }
}

} // namespace

int32_t CPage::CountObjects() const {
    // The page counts one, plus its node's count, its headers, one for each issue, and the counts
    // of its out-links, own link and alt link. In-links are not counted here.
    int32_t count = (m_node ? m_node->CountObjects() + 1 : 1) + m_headers.CountObjects() +
                    int32_t(m_issues.size());
    for (const auto& link : m_outLinks)
        count += link->CountObjects();
    if (m_ownLink)
        count += m_ownLink->CountObjects();
    if (m_altLink)
        count += m_altLink->CountObjects();
    return count;
}

void CPage::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CPage::Write '%s'\n", m_title.c_str());
    // Read takes the fields back in exactly this order.
    out.WriteObjectVector(m_inLinks);
    out.WriteObjectVector(m_outLinks);
    out.WriteObject(m_node.get());
    out.WriteObject(m_site);
    out.WriteObject(m_ownLink.get());
    out.WriteObject(m_altLink.get());
    for (const int flag : {kPageVisited, kPageCollectLinks, kPageShown})
        out.WriteByte(HasFlag(flag) ? 1 : 0);
    out.WriteLong(m_depth);
    out.WriteShort(uint16_t(GetReportedStatus()));
    // A released picture is read back from its file; a missing file is
    // stored as no picture rather than failing the save.
    const QImage picture = m_picState == PicState::Held     ? GetPicture()
                           : m_picState == PicState::OnDisk ? ReadPictureFile()
                                                            : QImage();
    // A null image is stored as an empty IndexedPicture.
    out.WriteBitmap(picture.isNull() ? IndexedPicture{} : ToIndexed(picture));
    out.WriteString(m_title.View());
    out.WriteString(m_displayTitle.View());
    out.WriteString(m_headers.statusText.View());
    out.WriteInt64(m_headers.lastModified);
    out.WriteInt64(m_headers.expires);
    out.WriteByte(HasFlag(kPageChanged) ? 1 : 0);
    out.WriteLong(m_pictureIndex);
    out.WriteLong(m_pageId);
    out.WriteByte(HasFlag(kPagePlacesChildren) ? 1 : 0);
    out.WriteString(m_docType.View());
    out.WriteObject(&m_headers);
    out.WriteObjectVector(m_issues);
    out.WriteString(m_expectedType.View());
    const MetaMap& meta = GetMeta();
    // A count, then that many name and value pairs.
    out.WriteInt(uint32_t(meta.size()));
    for (const auto& [name, value] : meta) {
        out.WriteString(name.View());
        out.WriteString(value.View());
    }
}

void CPage::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CPage::Read\n");
    const uint16_t version = in.GetObjectVersion();
    // An in-link belongs to its source page; a start link to no page at all,
    // so the reader hands those to the web.
    const uint32_t inCount = in.ReadCount(4);
    m_inLinks.reserve(inCount);
    for (uint32_t n = inCount; n > 0; --n)
        if (CLink* link = in.ReadSharedObject<CLink>())
            m_inLinks.push_back(link);
    const uint32_t outCount = in.ReadCount(4);
    m_outLinks.reserve(outCount);
    for (uint32_t n = outCount; n > 0; --n)
        if (auto link = in.ReadOwnedObject<CLink>())
            m_outLinks.push_back(std::move(link));
    m_node = in.ReadOwnedObject<CTreePageStruct>();
    m_site = in.ReadObject<CSite>();
    m_ownLink = in.ReadOwnedObject<CLink>();
    m_altLink = in.ReadOwnedObject<CLink>();
    SetFlag(kPageVisited, in.ReadByte() != 0);
    const bool collects = in.ReadByte() != 0;
    SetFlag(kPageCollectLinks, collects);
    SetFlag(kPageShown, in.ReadByte() != 0);
    // A negative stored depth becomes 0.
    m_depth = std::max(0, in.ReadLong());
    const int status = in.ReadShort();
    // Version 1 used other codes: a stored 4 becomes kStatusOk.
    m_headers.status = version == 1 ? StatusOfVersion1(status) : status;
    const QImage picture = FromIndexed(in.ReadBitmap());
    // With no picture the state is None, otherwise Held.
    SetPicture(picture, picture.isNull() ? PicState::None : PicState::Held);
    m_title.Assign(in.ReadStringView());
    m_displayTitle.Assign(in.ReadStringView());
    // Before version 3 there is no status text, and a page not reported OK takes its display title
    // as the text.
    if (version >= 3)
        m_headers.statusText.Assign(in.ReadStringView());
    else if (GetReportedStatus() != kStatusOk)
        m_headers.statusText = m_displayTitle;
    // Only version 4 holds these two longs, which are read and discarded.
    if (version == 4) {
        in.ReadLong();
        in.ReadLong();
    }
    if (version >= 5) {
        m_headers.lastModified = in.ReadInt64();
        m_headers.expires = in.ReadInt64();
        SetFlag(kPageChanged, in.ReadByte() != 0);
    } else {
        // Pages older than version 5 are read as unchanged.
        SetFlag(kPageChanged, false);
    }
    if (version >= 6)
        SetPictureIndexValue(in.ReadLong());
    if (version >= 7)
        m_pageId = in.ReadLong(); // older pages are numbered when the web is read
    if (version >= 8) {
        SetFlag(kPagePlacesChildren, in.ReadByte() != 0);
        m_docType.Assign(in.ReadStringView());
        // Version 8 stored the header fields inline in their version-1 layout. Later versions
        // store them as an object body read into m_headers.
        if (version == 8)
            m_headers.ReadFields(in, 1);
        else
            in.ReadObjectInto(m_headers);
        in.ReadEmbeddedObjectVector<CIssue>(m_issues);
    } else {
        // The old byte meant "do not follow": collecting and placing both.
        SetFlag(kPageCollectLinks, !collects);
        SetFlag(kPagePlacesChildren, !collects);
    }
    if (version >= 10)
        m_expectedType.Assign(in.ReadStringView());
    if (version >= 11) {
        for (uint32_t n = in.ReadCount(8); n > 0; --n) {
            CInternString name(in.ReadStringView());
            CInternString value(in.ReadStringView());
            GetExtras().meta[std::move(name)] = std::move(value);
        }
    }
    // Every page read is marked as kept in the map folder.
    m_keptInMapFolder = true;
    // An own link that already names a target keeps it. Every in-link is pointed at this page.
    if (m_ownLink && !m_ownLink->GetTargetPage())
        m_ownLink->SetTargetPage(this);
    for (CLink* link : m_inLinks)
        link->SetTargetPage(this);
}
