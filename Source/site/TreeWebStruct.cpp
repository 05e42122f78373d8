#include "site/TreeWebStruct.h"

#include "site/ObjIStream.h"
#include "site/ObjOStream.h"
#include "site/TreeSiteStruct.h"
#include "site/Web.h"

std::unique_ptr<CTreeSiteStruct> CTreeWebStruct::CreateChild(CSite* site) {
    return std::make_unique<CTreeSiteStruct>(site);
}

void CTreeWebStruct::Write(CObjOStream& out) const { out.WriteObject(m_web); }

// The stored reference is not read: the struct wraps the web that reads it.
void CTreeWebStruct::Read(CObjIStream& in) { (void)in; }
