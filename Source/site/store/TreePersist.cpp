// The page tree's stored form. It refers to the pages, sites and web that
// the nodes arrange, so it lies above the whole model.
#include "foundation/Log.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "site/model/TreeSiteStruct.h"
#include "site/model/TreeWebStruct.h"
#include "site/model/Web.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

void CTreePageStruct::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CTreePageStruct::Write\n");
    out.WriteObject(m_page);
    out.WriteObject(GetParentPage());
    out.WriteObject(GetNextPage());
    out.WriteObject(GetPrevPage());
    out.WriteObject(GetFirstChildPage());
    out.WriteObject(m_parent);
    out.WriteObject(m_next);
    out.WriteObject(m_prev);
    out.WriteObject(m_firstChild);
}

// The page references repeat the node references; the nodes are what
// counts, and the web checks them once the whole tree is read.
void CTreePageStruct::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CTreePageStruct::Read\n");
    // Marked first: a read that fails half-way leaves a node that must not
    // follow what it took.
    m_storedOnly = true;
    m_page = in.ReadObject<CPage>();
    for (int i = 0; i < 4; ++i)
        in.ReadObject<CPage>();
    m_parent = in.ReadObject<CTreePageStruct>();
    m_next = in.ReadObject<CTreePageStruct>();
    m_prev = in.ReadObject<CTreePageStruct>();
    m_firstChild = in.ReadObject<CTreePageStruct>();
}

std::optional<StoredTreeLinks> CTreePageStruct::GetStoredLinks() const {
    if (!m_storedOnly)
        return std::nullopt;
    return StoredTreeLinks{m_parent, m_next, m_prev, m_firstChild};
}

void CTreePageStruct::TakeStoredLinks() {
    if (!m_storedOnly)
        return;
    m_storedOnly = false;
    m_inTree = m_parent || m_next || m_prev || m_firstChild;
}

void CTreePageStruct::FindLastChild() {
    m_lastChild = m_firstChild;
    while (m_lastChild && m_lastChild->m_next)
        m_lastChild = m_lastChild->m_next;
}

void CTreeSiteStruct::Write(CObjOStream& out) const { out.WriteObject(m_site); }

void CTreeSiteStruct::Read(CObjIStream& in) { m_site = in.ReadObject<CSite>(); }

void CTreeWebStruct::Write(CObjOStream& out) const { out.WriteObject(m_web); }

// The stored reference is not read: the struct wraps the web that reads it.
void CTreeWebStruct::Read(CObjIStream& in) { (void)in; }
