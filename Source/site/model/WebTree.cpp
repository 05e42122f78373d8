// The web's page tree: installing it and building it. Pages hang under the
// first page, breadth first from the home page, that links to them, unless
// their URL places them under a folder page that links to them too; pages no
// link placed hang under the page their own link came from.
#include "platform/AsciiNoCase.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "site/model/TreeSiteStruct.h"
#include "site/model/TreeWebStruct.h"
#include "site/model/Web.h"

#include <vector>

namespace {

// FindDirectoryParent stops climbing once the last '/' left in the address lies before this index.
constexpr std::size_t kMinFolderSlash = 10;
constexpr std::size_t kMaxExtension = 29;

// True only for a page flagged to place children whose own link is marked as existing; such a page
// may parent targets that have several in-links.
bool PlacesChildren(const CPage& page) {
    return page.HasFlag(kPagePlacesChildren) && page.GetOwnLink() &&
           page.GetOwnLink()->HasFlag(kLinkExists);
}

// Only links of these types make a tree edge in Expand.
bool IsTreeLinkType(int type) {
    return type == kLinkAnchor || type == kLinkFrame || type == kLinkImage ||
           type == kLinkUserPage || type == kLinkRuleParse || type == kLinkRuleTarget;
}

} // namespace

// Builds the tree once from a root, borrowing each queued page's kPageVisited flag as the mark
// that keeps it from being queued twice.
class CTreeBuilder {
public:
    CTreeBuilder(CTreePageStruct& root, const CWeb& web) : m_root(root), m_web(web) {}

    // Runs three passes: folder parents for the home site's pages, a breadth-first walk from the
    // root, then hanging pages still outside the tree under their own link's source.
    void Build() {
        CPage* home = m_root.m_page;
        CSite* site = home ? home->GetSite() : nullptr;
        if (site) {
            for (const auto& page : site->GetPages()) {
                CTreePageStruct* node = page->GetNode();
                if (!node)
                    continue;
                const CLink* own = page->GetOwnLink();
                // Nodes whose own link is not kLinkOwn get m_dirParent reset to null, so a value
                // from an earlier build never lingers.
                node->m_dirParent =
                    own && own->GetType() == kLinkOwn ? FindDirectoryParent(*node) : nullptr;
            }
        }
        // The queue grows while it is walked, so it is indexed: push_back would invalidate
        // iterators.
        m_queue.assign(1, &m_root);
        for (std::size_t i = 0; i < m_queue.size(); ++i) {
            CTreePageStruct* node = m_queue[i];
            Expand(*node);
            // Placing at dequeue time appends siblings in breadth-first order; nodes already in
            // the tree keep their place.
            if (!node->m_inTree && node->m_parent)
                Place(node, node->m_parent);
        }
        // Set only after the walk, so AttachOrphan skips the root.
        m_root.m_inTree = true;
        m_web.ForEachPage([](CPage& page) { AttachOrphan(page); });
        // The visited mark served as the queue's mark; leave the pages clean.
        for (CTreePageStruct* node : m_queue)
            if (node->m_page)
                node->m_page->SetFlag(kPageVisited, false);
        m_queue.clear();
    }

private:
    // A node that keeps its children when detached must never move below
    // one of them.
    static void Place(CTreePageStruct* node, CTreePageStruct* parent) {
        if (node == parent || (node->m_firstChild && node->IsAncestorOf(parent)))
            return;
        CTreePageStruct::InsertChild(node, LastChild(parent), parent);
    }

    // Marks each accepted target visited as soon as it is queued, so a second link to it is
    // ignored.
    void Expand(CTreePageStruct& node) {
        CPage& page = *node.m_page;
        page.SetFlag(kPageVisited, true);
        const bool placesAll = PlacesChildren(page);
        for (const auto& link : page.GetOutLinks()) {
            if (link->HasFlag(kLinkNoMap))
                continue;
            const int locality = link->GetLocality();
            if (locality != kLocalitySameSite && locality != kLocalityOtherSite)
                continue;
            CPage* target = link->GetTargetPage();
            if (!target || target->HasFlag(kPageVisited))
                continue;
            // A target with three in-links, say, is skipped unless this page places children, and
            // is left to AttachOrphan.
            if (!placesAll && target->GetInLinks().size() != 1)
                continue;
            CTreePageStruct* targetNode = target->GetNode();
            if (!targetNode || !IsTreeLinkType(link->GetType()))
                continue;
            // A target with a folder parent is queued only from that folder's node.
            if (targetNode->m_dirParent && targetNode->m_dirParent != &node)
                continue;
            // The first node to queue a target becomes its parent; a parent set earlier is kept.
            if (!targetNode->m_parent)
                targetNode->m_parent = &node;
            m_queue.push_back(targetNode);
            target->SetFlag(kPageVisited, true);
        }
    }

    // Without a node for the source page, the orphan stays outside the tree.
    static void AttachOrphan(CPage& page) {
        CTreePageStruct* node = page.GetNode();
        const CLink* own = page.GetOwnLink();
        if (!node || node->m_inTree || !own || own->HasFlag(kLinkNoMap))
            return;
        const CPage* source = own->GetSourcePage();
        if (source && source->GetNode())
            Place(node, source->GetNode());
    }

    // Climbs the address one folder per level, for at most the page's depth in levels. For an
    // address ending in /a/b.html with extension html, level 0 tries …/a/, then …/a, then
    // …/a.html; level 1 repeats this one folder up.
    CTreePageStruct* FindDirectoryParent(CTreePageStruct& node) {
        const CPage& page = *node.m_page;
        const CLink* own = page.GetOwnLink();
        if (!own || !page.GetSite())
            return nullptr;
        std::string address(own->GetUrl().View());
        if (address.find('?') != std::string::npos)
            return nullptr;
        const std::string extension = own->GetExtension();
        const std::string ext =
            extension.empty() ? std::string() : "." + extension.substr(0, kMaxExtension);
        CTreePageStruct* candidate = nullptr;
        for (int level = 0; level < page.GetDepth() && !candidate; ++level) {
            const std::size_t slash = address.rfind('/');
            if (slash == std::string::npos || slash < kMinFolderSlash)
                break;
            candidate = FindPageByDirUrl(node, address.substr(0, slash + 1));
            if (!candidate)
                candidate = FindPageByDirUrl(node, address.substr(0, slash));
            address = address.substr(0, slash) + ext;
            if (!candidate)
                candidate = FindPageByDirUrl(node, address);
        }
        return candidate;
    }

    CTreePageStruct* FindPageByDirUrl(CTreePageStruct& node, const std::string& text) const {
        const CPage& page = *node.m_page;
        // The probe has no source page; it only serves as the key for FindExistingPage.
        const CLink probe(kLinkAnchor, text, nullptr);
        const CPage* folder = m_web.FindExistingPage(probe);
        if (!folder || folder == &page || folder == page.GetSite()->GetHomePage())
            return nullptr;
        const CPage* remembered = nullptr;
        const bool onlyOne = page.GetInLinks().size() == 1;
        for (const CLink* in : page.GetInLinks()) {
            const CPage* source = in->GetSourcePage();
            if (!source)
                continue;
            const CLink* own = source->GetOwnLink();
            if (!own || own->HasFlag(kLinkNoMap) || own->GetType() != kLinkOwn)
                continue;
            const int locality = own->GetLocality();
            if (locality != kLocalityStart && locality != kLocalitySameSite &&
                locality != kLocalityOtherSite)
                continue;
            // A source no link reaches counts only at depth 1.
            if (source->GetInLinks().empty() && source->GetDepth() != 1)
                continue;
            if (!PlacesChildren(*source) && !onlyOne)
                continue;
            if (source == folder)
                return folder->GetNode();
            // Otherwise the first qualifying source whose address starts with the folder text,
            // ignoring case, is kept as a fallback; the folder itself linking here still wins.
            if (!remembered && source != &page && StartsWithNoCase(source->GetUrl().View(), text))
                remembered = source;
        }
        return remembered ? remembered->GetNode() : nullptr;
    }

    CTreePageStruct& m_root;
    const CWeb& m_web;
    // Pages in breadth-first order; after the walk it is also the list whose visited flags Build
    // clears.
    std::vector<CTreePageStruct*> m_queue;
};

// With a new struct, installs it and gives every site a child struct, the main site's last, then
// builds the tree.
void CWeb::SetWebStruct(std::unique_ptr<CTreeWebStruct> webStruct) {
    if (!webStruct && !m_model.webStruct)
        webStruct = std::make_unique<CTreeWebStruct>(this); // nothing to add to yet
    if (webStruct) {
        m_model.webStruct = std::move(webStruct);
        m_model.webStruct->SetWeb(this);
        for (const auto& site : m_model.sites)
            if (site.get() != m_model.scope.mainSite)
                site->SetSiteStruct(m_model.webStruct->CreateChild(site.get()));
        if (m_model.scope.mainSite)
            m_model.scope.mainSite->SetSiteStruct(
                m_model.webStruct->CreateChild(m_model.scope.mainSite));
        BuildTree();
        return;
    }
    if (m_model.scope.mainSite) {
        if (!m_model.scope.mainSite->GetSiteStruct())
            m_model.scope.mainSite->SetSiteStruct(
                m_model.webStruct->CreateChild(m_model.scope.mainSite));
        m_model.scope.mainSite->SetSiteStruct(nullptr);
    }
    BuildTree();
}

// A new tree and a re-check build the same way: placed nodes keep their
// parents either way.
void CWeb::BuildTree() {
    CSite* main = m_model.scope.mainSite;
    // Nothing is built until a web struct, a main site and its site struct all exist.
    if (!m_model.webStruct || !main || !main->GetSiteStruct())
        return;
    const CPage* home = main->GetHomePage();
    if (CTreePageStruct* root = home ? home->GetNode() : nullptr; root && root->GetPage())
        CTreeBuilder(*root, *this).Build();
}
