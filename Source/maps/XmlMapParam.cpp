/*
 * Stores a map parameter as its name and then its value. The label, range and kind are not stored;
 * they are read from the stylesheet again.
 */
#include "maps/XmlMapParam.h"

#include "foundation/Log.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

void CXmlMapParam::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CXmlMapParam::Read\n");
    name = in.ReadString();
    value = in.ReadLong();
}

void CXmlMapParam::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CXmlMapParam::Write\n");
    out.WriteString(name);
    out.WriteLong(value);
}
