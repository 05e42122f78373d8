/*
 * Saves and loads a rule in the site file. Write puts out every field of the newest layout. Read
 * follows the record's object version, so fields added later are read only when present and keep
 * their defaults otherwise.
 */
#include "checking/Rule.h"

#include "foundation/Log.h"
#include "site/model/Page.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

void CRule::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CRule::Write\n");
    out.WriteShort(static_cast<uint16_t>(m_kind));
    out.WriteShort(static_cast<uint16_t>(m_want));
    out.WriteShort(static_cast<uint16_t>(m_range));
    // Written so the layout lines up with Read, which skips this short.
    out.WriteShort(0); // reserved
    out.WriteLong(m_pageCount);
    out.WriteShort(static_cast<uint16_t>(m_certainty));
    out.WriteString(m_class);
    out.WriteString(m_description);
    out.WriteString(m_detail);
    out.WriteString(m_ruleId);
    out.WriteString(m_targetUrl);
    // Results are written as a count followed by one object reference per slot, empty slots
    // included.
    out.WriteInt(static_cast<uint32_t>(m_results.size()));
    for (const CPage* page : m_results)
        out.WriteObject(page);
    out.WriteObjectVector(m_categoryRefs);
    out.WriteString(m_help);
    out.WriteShort(static_cast<uint16_t>(m_ownerReferrer));
    out.WriteByte(m_ignoreLimits ? 1 : 0);
}

void CRule::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CRule::Read\n");
    const uint16_t version = in.GetObjectVersion();
    m_kind = in.ReadShort();
    m_want = in.ReadShort();
    m_range = in.ReadShort();
    in.ReadShort(); // reserved
    m_pageCount = in.ReadLong();
    m_certainty = in.ReadShort();
    if (version >= 3) {
        m_class = in.ReadString();
        m_description = in.ReadString();
        m_detail = in.ReadString();
    } else {
        // Older records held their one category reference inline.
        auto ref = std::make_unique<CRuleCategoryRef>();
        ref->priority = in.ReadShort();
        m_class = in.ReadString();
        ref->categoryId = in.ReadString();
        m_description = in.ReadString();
        m_detail = in.ReadString();
        ref->refUrl = in.ReadString();
        ref->categoryName = in.ReadString();
        ref->bookmark = in.ReadString();
        m_categoryRefs.push_back(std::move(ref));
    }
    m_ruleId = in.ReadString();
    m_targetUrl = in.ReadString();
    // A version 1 record holds no result list, so the slots are sized from the range instead.
    if (version == 1) {
        // A reference the layout no longer has; whatever it names is kept
        // with the file's other unowned objects.
        in.ReadSharedObject<CPersistentObj>();
        ResetResults();
    } else {
        // The stored list replaces the slots the constructor made and may have any length;
        // SetResult grows it later as items need.
        m_results.clear();
        for (uint32_t n = in.ReadCount(4); n > 0; --n)
            m_results.push_back(in.ReadObject<CPage>());
    }
    if (version >= 3) {
        // These are appended after any reference read inline above, and a record that yields no
        // reference is dropped.
        for (uint32_t n = in.ReadCount(4); n > 0; --n)
            if (auto ref = in.ReadOwnedObject<CRuleCategoryRef>())
                m_categoryRefs.push_back(std::move(ref));
        m_help = in.ReadString();
    }
    if (version >= 4)
        m_ownerReferrer = in.ReadShort();
    if (version >= 5)
        m_ignoreLimits = in.ReadByte() != 0;
}
