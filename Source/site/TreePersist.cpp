/*
 * Writes a page-tree node and restores it in two stages. Read puts the stored neighbours aside,
 * TakeStoredLinks later moves them into the live links, and after that FindLastChild can rebuild
 * the last-child pointer.
 */
#include "foundation/Log.h"
#include "site/ObjIStream.h"
#include "site/ObjOStream.h"
#include "site/Page.h"
#include "site/TreePageStruct.h"

void CTreePageStruct::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CTreePageStruct::Write\n");
    // Each write here has a matching read in Read. The four page references after m_page are read
    // back there and dropped, so their count and order must stay as they are.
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
    m_page = in.ReadObject<CPage>();
    for (int i = 0; i < 4; ++i)
        in.ReadObject<CPage>();
    auto stored = std::make_unique<StoredTreeLinks>();
    stored->parent = in.ReadObject<CTreePageStruct>();
    stored->next = in.ReadObject<CTreePageStruct>();
    stored->prev = in.ReadObject<CTreePageStruct>();
    stored->firstChild = in.ReadObject<CTreePageStruct>();
    m_stored = std::move(stored);
}

void CTreePageStruct::TakeStoredLinks() {
    if (!m_stored)
        return;
    m_parent = m_stored->parent;
    m_next = m_stored->next;
    m_prev = m_stored->prev;
    m_firstChild = m_stored->firstChild;
    // A node with no neighbour at all is taken to be outside the tree.
    m_inTree = m_parent || m_next || m_prev || m_firstChild;
    m_stored.reset();
}

void CTreePageStruct::FindLastChild() {
    m_lastChild = m_firstChild;
    while (m_lastChild && m_lastChild->m_next)
        m_lastChild = m_lastChild->m_next;
}
