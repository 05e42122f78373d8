/*
 * Saves and loads an issue's rule, referrer, position pairs and texts, in the same order on both
 * sides.
 */
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "site/model/Issue.h"
#include "site/model/Link.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

void CIssue::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CIssue::Write\n");
    out.WriteObject(m_rule);
    out.WriteObject(m_referrer);
    out.WritePairs(m_positions);
    out.WriteStringVector(m_texts);
}

void CIssue::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CIssue::Read\n");
    // Rules are shared by the issues of many pages; the model keeps them.
    m_rule = in.ReadSharedObject<CPersistentObj>();
    // An object of another class in the rule's place makes the file corrupt; a null rule is
    // accepted.
    if (m_rule && m_rule->GetClassId() != FourCC("Rule"))
        throw CError(ERR_FILE_CORRUPT, ERR_HERE);
    m_referrer = in.ReadObject<CLink>();
    m_positions = in.ReadPairs();
    m_texts = in.ReadStringVector();
}
