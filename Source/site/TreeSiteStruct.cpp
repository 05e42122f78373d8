#include "site/TreeSiteStruct.h"

#include "site/ObjIStream.h"
#include "site/ObjOStream.h"
#include "site/Site.h"
#include "site/TreePageStruct.h"

std::unique_ptr<CTreePageStruct> CTreeSiteStruct::CreateChild(CPage* page) {
    return std::make_unique<CTreePageStruct>(page);
}

void CTreeSiteStruct::Write(CObjOStream& out) const { out.WriteObject(m_site); }

void CTreeSiteStruct::Read(CObjIStream& in) { m_site = in.ReadObject<CSite>(); }
