/*
 * Writes a page-headers body as a fixed sequence of fields and reads it back according to a
 * version. Write always emits the newest layout. ReadFields takes the version as an argument, so a
 * caller can read an older layout as well as the table of contents' version that Read passes.
 */
#include "foundation/Log.h"
#include "site/model/PageHeaders.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

namespace {

// Program build whose files stored cookies in version-1 headers.
constexpr uint32_t kCookieBuild = 175;

} // namespace

void CPageHeaders::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CPageHeaders::Write '%s'\n", location.c_str());
    out.WriteShort(uint16_t(status));
    out.WriteLong(contentLength);
    out.WriteInt64(lastModified);
    out.WriteInt64(expires);
    for (const CInternString* text : {&location, &mimeType, &charset, &statusText, &etag})
        out.WriteString(text->View());
    // The case-insensitivity flag is stored as a byte of its own, and a zero byte follows that
    // ReadFields reads and discards.
    out.WriteByte((flags & kHeaderCaseInsensitive) ? 1 : 0);
    out.WriteByte(0);
    out.WriteLong(downloadTime);
    out.WriteStringVector(cookies);
    out.WriteByte((flags & kHeaderIbmServer) ? 1 : 0);
    out.WriteShort(uint16_t(redirectStatus));
    // A count, then that many name and value pairs.
    out.WriteInt(uint32_t(otherHeaders.size()));
    for (const auto& [name, value] : otherHeaders) {
        out.WriteString(name.View());
        out.WriteString(value.View());
    }
    out.WriteLong(bytesReceived);
}

void CPageHeaders::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CPageHeaders::Read\n");
    ReadFields(in, in.GetObjectVersion());
}

void CPageHeaders::ReadFields(CObjIStream& in, uint16_t version) {
    status = in.ReadShort(); // signed: -1 is a status of its own
    contentLength = in.ReadLong();
    lastModified = in.ReadInt64();
    expires = in.ReadInt64();
    for (CInternString* text : {&location, &mimeType, &charset, &statusText, &etag})
        text->Assign(in.ReadStringView());
    // Assigning rather than or-ing drops any flags held before the read.
    flags = in.ReadByte() ? kHeaderCaseInsensitive : 0;
    in.ReadByte();
    downloadTime = in.ReadLong();
    // Version-1 bodies hold the cookies only in files written by kCookieBuild.
    if (version >= 2 || in.GetFileBuild() == kCookieBuild)
        cookies = in.ReadStringVector();
    if (version >= 3 && in.ReadByte())
        flags |= kHeaderIbmServer;
    if (version >= 4) {
        redirectStatus = in.ReadShort();
        for (uint32_t n = in.ReadCount(8); n > 0; --n) {
            CInternString name(in.ReadStringView());
            CInternString value(in.ReadStringView());
            // A repeated name keeps the last value read.
            otherHeaders[std::move(name)] = std::move(value);
        }
    }
    if (version >= 5)
        bytesReceived = in.ReadLong();
}
