#pragma once
// A page's node in the page tree, the one-parent structure that the maps
// draw: parent, siblings and children, each also known by its page.
#include "platform/SlabPool.h"
#include "site/model/IPageNode.h"
#include "site/model/Page.h"
#include "site/model/PersistentObj.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CLink;
class CTreePageStruct;

// The nodes a file names around a node, held apart until the web has checked
// the whole tree: a node never follows a reference nobody checked, even when
// it dies.
struct StoredTreeLinks {
    CTreePageStruct* parent = nullptr;
    CTreePageStruct* next = nullptr;
    CTreePageStruct* prev = nullptr;
    CTreePageStruct* firstChild = nullptr;
};

// Nodes take fixed slots of a pool rather than the general heap.
class CTreePageStruct final : public CPersistent<FourCC("PgTS"), 1, IPageNode>,
                              public sys::CSlabAllocated<CTreePageStruct> {
public:
    // An empty node (the stream's factory).
    CTreePageStruct() = default;
    explicit CTreePageStruct(CPage* page) : m_page(page) {}
    // Leaves the tree; its children lose their parent.
    ~CTreePageStruct() override;
    CTreePageStruct(const CTreePageStruct&) = delete;
    CTreePageStruct& operator=(const CTreePageStruct&) = delete;

    CPage* GetPage() const { return m_page; }
    CTreePageStruct* GetParent() const { return m_parent; }
    CTreePageStruct* GetNext() const { return m_next; }
    CTreePageStruct* GetPrev() const { return m_prev; }
    CTreePageStruct* GetFirstChild() const { return m_firstChild; }
    CTreePageStruct* GetLastChild() const { return m_lastChild; }
    CPage* GetParentPage() const;
    CPage* GetNextPage() const;
    CPage* GetPrevPage() const;
    CPage* GetFirstChildPage() const;

    bool IsInTree() const { return m_inTree; }
    void SetInTree(bool inTree) { m_inTree = inTree; }
    CTreePageStruct* GetDirParent() const { return m_dirParent; }

    // Puts node among parent's children directly after `after` (first when
    // after is null).
    static void InsertChild(CTreePageStruct* node, CTreePageStruct* after, CTreePageStruct* parent);
    // Takes node out of its parent's children; its own children stay.
    static void Unlink(CTreePageStruct* node);
    void RemoveLinksTo(const CLinkAddressIndex& links) override;
    // Unlinks every child.
    void Clear();
    // This node's page, then each descendant's, in pre-order.
    void ForEach(const std::function<void(CPage*)>& function) const;
    bool IsAncestorOf(const CTreePageStruct* node) const;

    // A node is shown when its page has kPageShown and its own link is followable
    // in the current mode.
    bool IsVisible() const;
    CTreePageStruct* GetFirstVisibleChild() const;
    CTreePageStruct* GetNextVisibleSibling() const;
    int CountDescendants() const;
    int CountVisibleDescendants() const;
    // Down the first children while a node has one visible child at most.
    CTreePageStruct* FindBranchNode();

    // What a file stored for this node, until it is taken or dropped.
    std::optional<StoredTreeLinks> GetStoredLinks() const;
    // Makes the stored references this node's own; the web calls it on every
    // node once it has checked them all, then FindLastChild on every node.
    void TakeStoredLinks();
    void FindLastChild();

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;

private:
    friend class CTreeBuilder;

    CPage* m_page = nullptr;
    // Until TakeStoredLinks, a node read from a file holds here what the
    // file stored, unchecked: only GetStoredLinks reads them then, and the
    // node dies without following them.
    CTreePageStruct* m_parent = nullptr;
    CTreePageStruct* m_next = nullptr;
    CTreePageStruct* m_prev = nullptr;
    CTreePageStruct* m_firstChild = nullptr;
    CTreePageStruct* m_lastChild = nullptr; // memory only: appending stays O(1)
    CTreePageStruct* m_dirParent = nullptr; // memory only: the folder page's node
    bool m_inTree = false;
    bool m_storedOnly = false;
};

// The last node of parent's children, or null.
inline CTreePageStruct* LastChild(const CTreePageStruct* parent) {
    return parent ? parent->GetLastChild() : nullptr;
}

// A page's node is a CTreePageStruct.
inline CTreePageStruct* CPage::GetNode() const {
    return static_cast<CTreePageStruct*>(m_node.get());
}
inline void CPage::SetNode(std::unique_ptr<CTreePageStruct> node) { m_node = std::move(node); }
