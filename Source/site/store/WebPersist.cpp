#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "site/model/TreeSiteStruct.h"
#include "site/model/TreeWebStruct.h"
#include "site/model/Web.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

TraverseMode ValidMode(int mode) {
    return mode == kModeStartPage || mode == kModeMainSite || mode == kModeAllSites
               ? static_cast<TraverseMode>(mode)
               : kModeNone;
}

} // namespace

int32_t CWeb::CountObjects() const {
    int32_t count = m_model.webStruct ? m_model.webStruct->CountObjects() + 1 : 1;
    for (const auto& site : m_model.sites)
        count += site->CountObjects();
    for (const auto& pattern : m_model.blocked)
        count += pattern->CountObjects();
    return count;
}

void CWeb::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CWeb::Write\n");
    out.WriteObjectVector(m_model.sites);
    out.WriteLong(m_model.depthLimit);
    out.WriteShort(uint16_t(m_model.scope.traverseMode));
    out.WriteObject(m_model.scope.mainSite);
    out.WriteObject(m_model.webStruct.get());
    out.WriteObjectVector(m_model.blocked);
}

void CWeb::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CWeb::Read\n");
    Clear();
    LoadBitmaps();
    const uint16_t version = in.GetObjectVersion();
    for (uint32_t n = in.ReadCount(4); n > 0; --n)
        if (auto site = in.ReadOwnedObject<CSite>())
            m_model.sites.push_back(std::move(site));
    m_model.depthLimit = in.ReadLong();
    m_model.scope.traverseMode = ValidMode(in.ReadShort());
    m_model.scope.mainSite = in.ReadObject<CSite>();
    m_model.webStruct = in.ReadOwnedObject<CTreeWebStruct>();
    if (version > 1)
        for (uint32_t n = in.ReadCount(4); n > 0; --n)
            if (auto pattern = in.ReadOwnedObject<CLink>())
                m_model.blocked.push_back(std::move(pattern));
    BlockedListChanged();
    FinishRead();
}

void CWeb::FinishRead() {
    const bool mainIsOurs =
        std::any_of(m_model.sites.begin(), m_model.sites.end(),
                    [this](const auto& s) { return s.get() == m_model.scope.mainSite; });
    if (!mainIsOurs)
        m_model.scope.mainSite = m_model.sites.empty() ? nullptr : m_model.sites.front().get();
    if (m_model.webStruct)
        m_model.webStruct->SetWeb(this);

    int largestId = 0;
    for (const auto& site : m_model.sites) {
        site->SetScope(&m_model.scope);
        site->FinishRead();
        for (const auto& page : site->GetPages())
            largestId = std::max(largestId, page->GetPageId());
    }
    // Every picture read stays held: the file may be its only copy until the
    // map's thumbnails folder has been made ready, which releases the
    // pictures beyond the limit.
    RecountHeldBitmaps();
    if (m_model.scope.mainSite) {
        // Ids number thumbnail files: they must stay unique, and pages of
        // older files are numbered now.
        m_model.scope.mainSite->RaisePageIdCounter(largestId);
        ForEachPage([this](CPage& page) {
            if (page.GetPageId() <= 0)
                page.SetPageId(m_model.scope.mainSite->NextPageId());
        });
    }
    BindLinksToPages();
    if (m_model.scope.mainSite && m_model.scope.mainSite->GetHomePage())
        MakeSiteSettings(std::string(m_model.scope.mainSite->GetHomePage()->GetUrl().View()));
    RegisterOwnLinks();

    if (CheckStoredTree()) {
        ForEachPage([](CPage& page) {
            if (CTreePageStruct* node = page.GetNode())
                node->TakeStoredLinks();
        });
        ForEachPage([](CPage& page) {
            if (CTreePageStruct* node = page.GetNode())
                node->FindLastChild();
        });
    } else {
        g_theLog.Printf(LOG_ERROR,
                        "CWeb::Read: the stored page tree is damaged; building it again\n");
        DropTree();
        SetWebStruct(std::make_unique<CTreeWebStruct>(this));
    }
    RecountPagesAndLinks();
}

// A page's in-links and its own link lead to it. A file may list a link
// among the in-links of two pages, or name another target in the link
// itself: the last page to list it keeps it, once, and a page keeps its own
// link.
void CWeb::BindLinksToPages() {
    ForEachPage([](CPage& page) {
        for (CLink* link : page.GetInLinks())
            link->SetTargetPage(&page);
    });
    ForEachPage([](CPage& page) {
        if (CLink* own = page.GetOwnLink())
            own->SetTargetPage(&page);
    });
    ForEachPage([](CPage& page) { page.DropStrayInLinks(); });
}

// Every node belongs to its page, its references name nodes of this web and
// agree both ways, and every node is reached once from a root: no cycle.
bool CWeb::CheckStoredTree() const {
    // The nodes in address order: one block, searched by halves, rather
    // than a hash set of many small blocks left behind in the opened model.
    std::vector<const CTreePageStruct*> nodes;
    bool sound = true;
    ForEachPage([&](CPage& page) {
        if (const CTreePageStruct* node = page.GetNode()) {
            sound = sound && node->GetPage() == &page;
            nodes.push_back(node);
        }
    });
    if (!sound)
        return false;
    const std::less<const CTreePageStruct*> before;
    std::sort(nodes.begin(), nodes.end(), before);
    constexpr std::size_t kNotANode = std::size_t(-1);
    auto indexOf = [&](const CTreePageStruct* node) {
        const auto it = std::lower_bound(nodes.begin(), nodes.end(), node, before);
        return it != nodes.end() && *it == node ? std::size_t(it - nodes.begin()) : kNotANode;
    };
    auto linksOf = [](const CTreePageStruct* node) {
        return node ? node->GetStoredLinks().value_or(StoredTreeLinks{}) : StoredTreeLinks{};
    };
    for (const CTreePageStruct* node : nodes) {
        const auto& [parent, next, prev, first] = linksOf(node);
        for (const CTreePageStruct* other : {parent, next, prev, first})
            if (other && indexOf(other) == kNotANode)
                return false;
        if (next && (linksOf(next).prev != node || linksOf(next).parent != parent))
            return false;
        if (prev && linksOf(prev).next != node)
            return false;
        if (first && (linksOf(first).parent != node || linksOf(first).prev != nullptr))
            return false;
        if (parent && !prev && linksOf(parent).firstChild != node)
            return false;
    }
    std::vector<bool> reached(nodes.size());
    std::size_t reachedCount = 0;
    std::vector<const CTreePageStruct*> pending;
    for (const CTreePageStruct* node : nodes)
        if (!linksOf(node).parent && !linksOf(node).prev)
            pending.push_back(node);
    while (!pending.empty()) {
        const CTreePageStruct* node = pending.back();
        pending.pop_back();
        const std::size_t index = indexOf(node);
        if (reached[index])
            return false;
        reached[index] = true;
        ++reachedCount;
        for (const CTreePageStruct* child : {linksOf(node).next, linksOf(node).firstChild})
            if (child)
                pending.push_back(child);
    }
    return reachedCount == nodes.size();
}

// The nodes never took their stored references, so they die alone.
void CWeb::DropTree() {
    ForEachPage([](CPage& page) { page.SetNode(nullptr); });
    m_model.webStruct.reset();
}

void CWeb::AdoptReadObjects(std::vector<std::unique_ptr<CPersistentObj>> objects) {
    for (auto& object : objects) {
        if (auto* link = dynamic_cast<CLink*>(object.get())) {
            object.release();
            m_model.startLinks.emplace_back(link);
        } else {
            m_model.readObjects.push_back(std::move(object));
        }
    }
}

void CWeb::TakeModelFrom(CWeb& other) {
    Clear();
    other.m_registry.Clear();
    m_model = std::exchange(other.m_model, Model{});
    BlockedListChanged();
    other.BlockedListChanged();
    // The placeholders the read loaded, for a web that has not loaded them.
    m_statusBitmaps.merge(other.m_statusBitmaps);
    m_mimeBitmaps.merge(other.m_mimeBitmaps);
    if (m_model.webStruct)
        m_model.webStruct->SetWeb(this);
    for (const auto& site : m_model.sites)
        site->SetScope(&m_model.scope);
    RegisterOwnLinks();
    RecountPagesAndLinks();
}
