/*
 * Writes a link's fields in a fixed order and reads them back. Fields added later are read only
 * from objects whose stored version is high enough.
 */
#include "foundation/Log.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>

namespace {

// A value out of its range reads as the first one, which decides nothing.
uint8_t InRange(int value, int last) { return value >= 0 && value <= last ? uint8_t(value) : 0; }

} // namespace

void CLink::Write(CObjOStream& out) const {
    // A null placeholder fills the slot that Read skips as reserved.
    out.WriteObject(nullptr);
    out.WriteObject(m_source);
    out.WriteObject(m_target);
    out.WriteShort(uint16_t(m_type));
    out.WriteShort(uint16_t(m_locality));
    out.WriteShort(uint16_t(m_scheme));
    out.WriteLong(m_depth);
    out.WriteByte(HasFlag(kLinkExists) ? 1 : 0);
    out.WriteString(m_url.View());
    out.WriteString(m_href.View());
    // A separator byte, read back and ignored.
    out.WriteByte('/');
    out.WriteByte(HasFlag(kLinkNoMap) ? 1 : 0);
    out.WriteString(m_alias.View());
    out.WriteInt64(uint64_t(uint32_t(m_line)) | (uint64_t(uint32_t(m_column)) << 32));
}

void CLink::Read(CObjIStream& in) {
    const uint16_t version = in.GetObjectVersion();
    in.ReadObject<CPersistentObj>(); // reserved
    m_source = in.ReadObject<CPage>();
    m_target = in.ReadObject<CPage>();
    // An enumeration value outside its range reads as 0.
    m_type = InRange(in.ReadShort(), kLinkRuleTarget);
    m_locality = InRange(in.ReadShort(), kLocalityOtherSite);
    m_scheme = InRange(in.ReadShort(), kSchemeReserved);
    // A negative stored depth reads as 0.
    m_depth = std::max(0, in.ReadLong());
    SetFlag(kLinkExists, in.ReadByte() != 0);
    m_url.Assign(in.ReadStringView());
    m_href.Assign(in.ReadStringView());
    in.ReadByte();
    // Version 1 objects end here; each later version appends one field, in write order.
    if (version >= 2)
        SetFlag(kLinkNoMap, in.ReadByte() != 0);
    if (version >= 3)
        m_alias.Assign(in.ReadStringView());
    if (version >= 4) {
        const uint64_t position = in.ReadInt64();
        m_line = int(uint32_t(position));
        m_column = int(uint32_t(position >> 32));
    }
}
