/*
 * Keeps the page tree as intrusive, doubly linked sibling lists with parent, first-child and
 * last-child pointers. InsertChild and Unlink keep these pointers consistent with one another. The
 * walks (ForEach, the counts, the visible-child scans and FindBranchNode) follow them without
 * recursion. A node still marked as stored only skips all unlinking when it dies.
 */
#include "site/model/TreePageStruct.h"

#include "site/model/Link.h"
#include "site/model/LinkAddressIndex.h"
#include "site/model/Page.h"

CTreePageStruct::~CTreePageStruct() {
    if (m_storedOnly)
        return; // never follows what nobody checked
    // Unlink takes the node out of its siblings; Clear then detaches each child, leaving each
    // child a parentless root with its own subtree intact.
    Unlink(this);
    Clear();
}

CPage* CTreePageStruct::GetParentPage() const { return m_parent ? m_parent->m_page : nullptr; }
CPage* CTreePageStruct::GetNextPage() const { return m_next ? m_next->m_page : nullptr; }
CPage* CTreePageStruct::GetPrevPage() const { return m_prev ? m_prev->m_page : nullptr; }
CPage* CTreePageStruct::GetFirstChildPage() const {
    return m_firstChild ? m_firstChild->m_page : nullptr;
}

void CTreePageStruct::InsertChild(CTreePageStruct* node, CTreePageStruct* after,
                                  CTreePageStruct* parent) {
    if (!node || !parent || node == parent)
        return;
    // The node leaves its old place first, so its former siblings and parent stay stitched
    // together.
    if (node->m_parent || node->m_prev || node->m_next)
        Unlink(node);
    // With after null, the node becomes the first child and the old first child becomes its next
    // sibling.
    CTreePageStruct* const next = after ? after->m_next : parent->m_firstChild;
    node->m_prev = after;
    node->m_next = next;
    if (after)
        after->m_next = node;
    else
        parent->m_firstChild = node;
    // Without a next sibling the node is last, which keeps m_lastChild right for appending.
    if (next)
        next->m_prev = node;
    else
        parent->m_lastChild = node;
    node->m_parent = parent;
    node->m_inTree = true;
}

void CTreePageStruct::Unlink(CTreePageStruct* node) {
    if (!node)
        return;
    if (CTreePageStruct* parent = node->m_parent) {
        // The parent's first and last pointers are moved past the node before the siblings are
        // joined around it.
        if (parent->m_firstChild == node)
            parent->m_firstChild = node->m_next;
        if (parent->m_lastChild == node)
            parent->m_lastChild = node->m_prev;
    }
    if (node->m_prev)
        node->m_prev->m_next = node->m_next;
    if (node->m_next)
        node->m_next->m_prev = node->m_prev;
    node->m_parent = node->m_next = node->m_prev = nullptr;
    node->m_inTree = false;
}

void CTreePageStruct::RemoveLinksTo(const CLinkAddressIndex& links) {
    for (CTreePageStruct* child = m_firstChild; child;) {
        // Unlink clears the child's m_next, so the next sibling is saved first.
        CTreePageStruct* const next = child->m_next;
        const CLink* own = child->m_page ? child->m_page->GetOwnLink() : nullptr;
        bool removed = false;
        // Only direct children are examined; an unlinked child takes its subtree with it.
        if (own)
            links.ForEachCandidate(*own, [own, &removed](const CLink& link) {
                removed = removed || own->IsSameUrl(link);
            });
        if (removed)
            Unlink(child);
        child = next;
    }
}

void CTreePageStruct::Clear() {
    while (m_firstChild)
        Unlink(m_firstChild);
}

// Iterative: the tree's depth follows folders and user moves, not link depth.
void CTreePageStruct::ForEach(const std::function<void(CPage*)>& function) const {
    const CTreePageStruct* node = this;
    while (node) {
        function(node->m_page);
        if (node->m_firstChild) {
            node = node->m_firstChild;
            continue;
        }
        // Climbs until a node has a next sibling, stopping at this node so that its own siblings
        // are never visited. For A with children B (child C) and D, the order is A, B, C, D.
        while (node != this && !node->m_next)
            node = node->m_parent;
        node = node == this ? nullptr : node->m_next;
    }
}

bool CTreePageStruct::IsAncestorOf(const CTreePageStruct* node) const {
    // Starts at node's parent, so a node is not its own ancestor and a null node gives false.
    for (const CTreePageStruct* up = node ? node->m_parent : nullptr; up; up = up->m_parent)
        if (up == this)
            return true;
    return false;
}

bool CTreePageStruct::IsVisible() const {
    return m_page && m_page->HasFlag(kPageShown) && m_page->GetOwnLink() &&
           m_page->GetOwnLink()->IsFollowableInMode();
}

CTreePageStruct* CTreePageStruct::GetFirstVisibleChild() const {
    CTreePageStruct* child = m_firstChild;
    while (child && !child->IsVisible())
        child = child->m_next;
    return child;
}

CTreePageStruct* CTreePageStruct::GetNextVisibleSibling() const {
    CTreePageStruct* sibling = m_next;
    while (sibling && !sibling->IsVisible())
        sibling = sibling->m_next;
    return sibling;
}

int CTreePageStruct::CountDescendants() const {
    // A leaf gives 0.
    int count = -1; // ForEach includes this node
    ForEach([&count](CPage*) { ++count; });
    return count;
}

// A hidden child's subtree is not counted, even where it holds visible nodes.
int CTreePageStruct::CountVisibleDescendants() const {
    int count = 0;
    std::vector<const CTreePageStruct*> pending{this};
    while (!pending.empty()) {
        const CTreePageStruct* node = pending.back();
        pending.pop_back();
        for (const CTreePageStruct* child = node->GetFirstVisibleChild(); child;
             child = child->GetNextVisibleSibling()) {
            ++count;
            pending.push_back(child);
        }
    }
    return count;
}

CTreePageStruct* CTreePageStruct::FindBranchNode() {
    CTreePageStruct* node = this;
    // Descends through the raw first child, not the first visible one, and stops at a node with
    // two or more visible children or whose first child is a leaf.
    while (node->m_firstChild && node->m_firstChild->m_firstChild) {
        const CTreePageStruct* visible = node->GetFirstVisibleChild();
        if (visible && visible->GetNextVisibleSibling())
            break;
        node = node->m_firstChild;
    }
    return node;
}
