/*
 * Checks that a CWeb model is consistent and returns one readable message for each problem it
 * finds. An empty result means no problem was found. A single CInvariantCheck pass records every
 * page, tree node and owned link, each link with the kind of owner that keeps it alive. Later
 * steps then test the page lists, the registry and the page tree against those records. The order
 * of the steps matters, because each check reads the sets that the earlier steps filled.
 */
#include "site/model/ModelInvariants.h"

#include "platform/AsciiNoCase.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "site/model/Web.h"

#include <unordered_map>
#include <unordered_set>

namespace {

class CInvariantCheck {
public:
    explicit CInvariantCheck(const CWeb& web) : m_web(web) {}

    // CheckSites has to run first because it fills m_pages, m_nodes and most of m_owners.
    // OwnWebLinks adds the site and web links before CheckPageLists and CheckRegistry look up
    // owners.
    std::vector<std::string> Run() {
        CheckSites();
        OwnWebLinks();
        CheckPageLists();
        CheckRegistry();
        CheckTree();
        // The problems are moved out, so each instance serves a single run.
        return std::move(m_problems);
    }

    // Records the same page-owned links as CheckPage, but skips the site, in-link and tree checks,
    // then runs only the list check.
    std::vector<std::string> RunOwnership() {
        m_web.ForEachPage([this](const CPage& page) {
            Own(page.GetOwnLink(), Owner::Lasting);
            Own(page.GetAltLink(), Owner::Replaceable);
            for (const auto& link : page.GetOutLinks())
                Own(link.get(), Owner::OutLink);
        });
        OwnWebLinks();
        CheckPageLists();
        return std::move(m_problems);
    }

private:
    void Fail(std::string problem) { m_problems.push_back(std::move(problem)); }

    // What keeps a link alive, and for how long.
    enum class Owner {
        Lasting,     // a page's own or a site's start link: as long as its owner
        OutLink,     // found on a page; an update may remove it
        Replaceable, // a page's second link, a site's or the web's links
    };
    void Own(const CLink* link, Owner owner) {
        // Null links are skipped. When a link is met twice, the first kind recorded is kept and a
        // problem is added.
        if (link && !m_owners.emplace(link, owner).second)
            Fail("a link is owned twice: '" + std::string(link->GetUrl().View()) + "'");
    }

    static std::string Name(const CPage& page) {
        return "page '" + std::string(page.GetUrl().View()) + "'";
    }

    void CheckSites() {
        const CSite* main = m_web.GetMainSite();
        // If there is no main site it counts as found, so a web without one is not reported.
        // homeFound follows the same rule for a site without a home page.
        bool mainFound = !main;
        for (const auto& site : m_web.GetSites()) {
            mainFound = mainFound || site.get() == main;
            bool homeFound = !site->GetHomePage();
            for (const auto& page : site->GetPages()) {
                m_pages.insert(page.get());
                homeFound = homeFound || page.get() == site->GetHomePage();
                if (page->GetSite() != site.get())
                    Fail(Name(*page) + " names another site");
                CheckPage(*page);
            }
            if (!homeFound)
                Fail("a site's home page is not one of its pages");
        }
        if (!mainFound)
            Fail("the main site is not one of the sites");
    }

    void CheckPage(const CPage& page) {
        if (const CLink* own = page.GetOwnLink()) {
            Own(own, Owner::Lasting);
            if (own->GetTargetPage() != &page)
                Fail(Name(page) + ": its own link leads elsewhere");
        } else {
            Fail("a page without its own link");
        }
        Own(page.GetAltLink(), Owner::Replaceable);
        for (const auto& link : page.GetOutLinks())
            Own(link.get(), Owner::OutLink);
        std::unordered_set<const CLink*> inLinks;
        for (const CLink* link : page.GetInLinks()) {
            if (link->GetTargetPage() != &page)
                Fail(Name(page) + ": an in-link leads elsewhere");
            // The same in-link listed twice on one page is reported once for each extra copy.
            if (!inLinks.insert(link).second)
                Fail(Name(page) + ": an in-link is listed twice");
        }
        if (const CTreePageStruct* node = page.GetNode()) {
            if (node->GetPage() != &page)
                Fail(Name(page) + ": its tree node belongs to another page");
            // The node is kept so CheckTree can test every link between nodes against this set.
            m_nodes.insert(node);
        }
    }

    void OwnWebLinks() {
        for (const auto& site : m_web.GetSites()) {
            Own(site->GetStartLink(), Owner::Lasting);
            Own(site->GetBaseLink(), Owner::Replaceable);
            for (const auto& rule : site->GetRobotsRules())
                Own(rule.get(), Owner::Replaceable);
        }
        for (const auto& pattern : m_web.GetBlockedPatterns())
            Own(pattern.get(), Owner::Replaceable);
    }

    // A page's lists refer to links that live as long as the reference: an
    // update replaces the web's patterns and a page's second link, and
    // removes out-links, clearing only the in-lists of their targets.
    void CheckPageLists() {
        m_web.ForEachPage([this](const CPage& page) {
            for (const CLink* link : page.GetInLinks()) {
                const auto owner = m_owners.find(link);
                // An in-link that no record owns is not reported here. Only links owned as
                // Replaceable fail.
                if (owner != m_owners.end() && owner->second == Owner::Replaceable)
                    Fail(Name(page) + ": an in-link is a link the web or a page keeps apart");
            }
            for (const CIssue& issue : page.GetIssues()) {
                const CLink* referrer = issue.GetReferrer();
                const auto owner = m_owners.find(referrer);
                // A referrer has to be owned as Lasting. A referrer with no recorded owner fails
                // as well.
                if (referrer && (owner == m_owners.end() || owner->second != Owner::Lasting))
                    Fail(Name(page) + ": an issue's referrer is a link an update may delete");
            }
        });
    }

    void CheckRegistry() {
        m_web.GetRegistry().ForEach([this](std::string_view key, const CLink& link) {
            // Links found on pages are registered too; they live in out-lists.
            if (!m_owners.count(&link) && !IsStartLink(link))
                Fail("the registry holds a link the model does not: '" + std::string(key) + "'");
            else if (!EqualNoCase(key, link.GetUrl().View()) &&
                     !EqualNoCase(key, link.GetAlias().View()))
                Fail("a registry key is neither URL nor alias of its link: '" + std::string(key) +
                     "'");
        });
    }

    bool IsStartLink(const CLink& link) const {
        // A start link here is one with no source page whose target page is a recorded page. Such
        // a link is accepted even though it has no recorded owner.
        return !link.GetSourcePage() && link.GetTargetPage() && m_pages.count(link.GetTargetPage());
    }

    void CheckTree() {
        std::unordered_set<const CTreePageStruct*> reached;
        for (const CTreePageStruct* node : m_nodes) {
            for (const CTreePageStruct* other :
                 {node->GetParent(), node->GetNext(), node->GetPrev(), node->GetFirstChild(),
                  node->GetLastChild()})
                if (other && !m_nodes.count(other))
                    Fail("a tree node refers to a node outside the model");
            if (node->GetNext() && node->GetNext()->GetPrev() != node)
                Fail("tree siblings disagree");
            if (node->GetFirstChild() && node->GetFirstChild()->GetParent() != node)
                Fail("a first child names another parent");
            // A walk starts only from nodes that have neither a parent nor a previous sibling, and
            // each walk covers that root chain and everything under it.
            if (!node->GetParent() && !node->GetPrev())
                Walk(node, reached);
        }
        // A cycle is judged only when no other problem was found, because a failed Walk returns
        // early and leaves reached short. Example: two parentless nodes A and B whose next and
        // prev point at each other give no node that starts a walk, so reached holds 0 of 2 nodes.
        if (m_problems.empty() && reached.size() != m_nodes.size())
            Fail("the page tree has a cycle");
    }

    // Each node once from its root, children agreeing with their parent.
    void Walk(const CTreePageStruct* root, std::unordered_set<const CTreePageStruct*>& reached) {
        std::vector<const CTreePageStruct*> pending{root};
        while (!pending.empty()) {
            const CTreePageStruct* node = pending.back();
            pending.pop_back();
            if (!reached.insert(node).second) {
                // The first node reached twice ends this walk, so only one such problem is
                // reported for each root.
                Fail("a tree node is reached twice");
                return;
            }
            const CTreePageStruct* last = nullptr;
            std::size_t chain = 0;
            for (const CTreePageStruct* child = node->GetFirstChild(); child;
                 child = child->GetNext()) {
                // The chain count stops a child list that loops on itself once it is longer than
                // the number of recorded nodes.
                if (child->GetParent() != node || ++chain > m_nodes.size()) {
                    Fail("a child chain names another parent or has a cycle");
                    return;
                }
                pending.push_back(child);
                last = child;
            }
            // With no children, last stays null, so GetLastChild must be null too.
            if (node->GetLastChild() != last)
                Fail("a node's last child is not the end of its children");
            // Only parentless nodes follow next here. Children are pushed from their parent's
            // chain, so no node is pushed by both routes.
            if (node->GetNext() && !node->GetParent())
                pending.push_back(node->GetNext());
        }
    }

    const CWeb& m_web;
    std::vector<std::string> m_problems;
    std::unordered_set<const CPage*> m_pages;
    std::unordered_map<const CLink*, Owner> m_owners;
    std::unordered_set<const CTreePageStruct*> m_nodes;
};

} // namespace

std::vector<std::string> CheckModelInvariants(const CWeb& web) {
    // Every call builds a fresh check, so nothing recorded by a previous call carries over.
    return CInvariantCheck(web).Run();
}

std::vector<std::string> CheckLinkOwnership(const CWeb& web) {
    return CInvariantCheck(web).RunOwnership();
}
