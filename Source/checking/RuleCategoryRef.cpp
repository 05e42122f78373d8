/*
 * Saves and loads a rule's category reference and estimates its memory use. The priority and four
 * strings are in every record. The version string follows only from object version 2, so older
 * records keep it empty.
 */
#include "checking/RuleCategoryRef.h"

#include "foundation/Log.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

std::size_t CRuleCategoryRef::EstimateMemory() const {
    return 172 + categoryId.capacity() + refUrl.capacity() + categoryName.capacity() +
           bookmark.capacity() + version.capacity();
}

void CRuleCategoryRef::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CRuleCategoryRef::Write\n");
    // The priority goes into a 16-bit field, which is why the rule file reader clamps it into the
    // short range.
    out.WriteShort(static_cast<uint16_t>(priority));
    out.WriteString(categoryId);
    out.WriteString(refUrl);
    out.WriteString(categoryName);
    out.WriteString(bookmark);
    out.WriteString(version);
}

void CRuleCategoryRef::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CRuleCategoryRef::Read\n");
    priority = in.ReadShort();
    categoryId = in.ReadString();
    refUrl = in.ReadString();
    categoryName = in.ReadString();
    bookmark = in.ReadString();
    if (in.GetObjectVersion() >= 2)
        version = in.ReadString();
}
