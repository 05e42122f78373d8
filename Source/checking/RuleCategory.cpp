/*
 * Stores a rule category as its state, its maximum priority and its name, in that order; Read must
 * take the fields in the order Write puts them.
 */
#include "checking/RuleCategory.h"

#include "foundation/Log.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

void CRuleCategory::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CRuleCategory::Write\n");
    out.WriteShort(static_cast<uint16_t>(state));
    out.WriteShort(static_cast<uint16_t>(maxPriority));
    out.WriteString(name);
}

void CRuleCategory::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CRuleCategory::Read\n");
    state = in.ReadShort();
    maxPriority = in.ReadShort();
    name = in.ReadString();
}
