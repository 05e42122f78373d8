/*
 * Gives model tests three tools: class registration, the end of a hand-built map root, and a web
 * saved as bytes. It also renders a web as canonical text. Describer first names every page by its
 * site's position and its own position in that site. Run then writes the web line, the blocked
 * patterns and each site in order, with each site's links and pages below it. Any page a link,
 * in-link or tree node points at is printed by that name, never by address. So two models of the
 * same shape give the same text.
 */
#include "support/ModelFile.h"

#include "harness/TempDir.h"
#include "maps/RegisterPersistentClasses.h"
#include "site/model/Issue.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "support/SiteFileBuilder.h"

#include <map>
#include <sstream>

// The test map kinds are registered before g_mapKinds is passed on, and CTestRule is added last,
// so issues in a file can name their rule.
void RegisterModelTestClasses(CPersistentClasses& classes) {
    RegisterTestMapKinds();
    RegisterPersistentClasses(classes, g_mapKinds);
    classes.Register<CTestRule>();
}

// Object 1 is the root, so its body is set only now that the style's index is known. The body
// holds a reference to the web, two zero bytes, the style and a null reference (index 0).
void FinishTestMapRoot(SiteFileBuilder& file, uint32_t webIndex) {
    // A version 2 style: the page labels and addresses.
    const uint32_t style = file.Add(CTestStyleA::kClassId, 2, StreamBody().U32(0).U32(0));
    file.SetBody(1, StreamBody().Ref(webIndex).U8(0).U8(0).Ref(style).Ref(0));
}

// WriteModelFile only writes to a path, so the bytes go through a file in a temporary folder and
// are read back as a string.
std::vector<uint8_t> SaveModelBytes(const CWeb& web) {
    TempDir dir;
    WriteModelFile(dir.File("model.site"), web);
    const std::string bytes = ReadFileBytes(dir.File("model.site"));
    return {bytes.begin(), bytes.end()};
}

namespace {

// Builds the text of one web; each instance is used for a single Run.
class Describer {
public:
    // Names follow position: the first site's second page is "P0.1". Pages of later sites continue
    // with that site's index.
    explicit Describer(const CWeb& web) : m_web(web) {
        int s = 0;
        for (const auto& site : web.GetSites()) {
            int p = 0;
            for (const auto& page : site->GetPages())
                m_names[page.get()] = "P" + std::to_string(s) + "." + std::to_string(p++);
            ++s;
        }
    }

    // Run appends to m_out, which is never cleared, so a second call on the same instance would
    // return the text twice.
    std::string Run() {
        m_out << "web depth " << m_web.GetDepthLimit() << " mode " << m_web.GetTraverseMode()
              << " patterns " << m_web.GetBlockedPatterns().size() << " main "
              << SiteIndex(m_web.GetMainSite()) << "\n";
        for (const auto& pattern : m_web.GetBlockedPatterns())
            m_out << " pattern " << pattern->GetUrl().View() << "\n";
        for (const auto& site : m_web.GetSites())
            Site(*site);
        return m_out.str();
    }

private:
    // "-" marks a null page and "?" a page that was not among this web's site pages when the names
    // were made.
    std::string Name(const CPage* page) const {
        if (!page)
            return "-";
        const auto it = m_names.find(page);
        return it == m_names.end() ? "?" : it->second;
    }
    // A linear search. It gives -1 for a null site or one this web does not hold, such as no main
    // site.
    int SiteIndex(const CSite* site) const {
        for (std::size_t i = 0; i < m_web.GetSites().size(); ++i)
            if (m_web.GetSites()[i].get() == site)
                return int(i);
        return -1;
    }
    // Only the kLinkExists and kLinkNoMap bits are printed, so other link flags never make two
    // descriptions differ.
    void Link(const char* role, const CLink* link) {
        if (!link) {
            m_out << "  " << role << " -\n";
            return;
        }
        m_out << "  " << role << " " << link->GetUrl().View() << " href '" << link->GetHref().View()
              << "' alias '" << link->GetAlias().View() << "' type " << link->GetType() << " loc "
              << link->GetLocality() << " scheme " << link->GetScheme() << " flags "
              << (link->GetFlags() & (kLinkExists | kLinkNoMap)) << " depth " << link->GetDepth()
              << " at " << link->GetLine() << ":" << link->GetColumn() << " from "
              << Name(link->GetSourcePage()) << " to " << Name(link->GetTargetPage()) << "\n";
    }
    // The site struct is shown only as present (1) or absent (0).
    void Site(const CSite& site) {
        m_out << "site blocked " << site.IsBlocked() << " counter " << site.GetPageIdCounter()
              << " case " << site.IsCaseInsensitive() << " home " << Name(site.GetHomePage())
              << " struct " << (site.GetSiteStruct() != nullptr) << "\n";
        Link("start", site.GetStartLink());
        Link("base", site.GetBaseLink());
        for (const auto& rule : site.GetRobotsRules())
            Link("robots", rule.get());
        for (const auto& page : site.GetPages())
            Page(*page);
    }
    // The visited bit is masked out of the page flags. The picture is given by its index, its
    // state as a number and its width x height.
    void Page(const CPage& page) {
        const CPageHeaders& h = page.GetHeaders();
        m_out << Name(&page) << " id " << page.GetPageId() << " depth " << page.GetDepth()
              << " flags " << (page.GetFlags() & ~kPageVisited) << " status " << h.status << " '"
              << h.statusText.View() << "' title '" << page.GetTitle().View() << "' display '"
              << page.GetDisplayTitle().View() << "' doctype '" << page.GetDocType().View()
              << "' expected '" << page.GetExpectedType().View() << "' picture "
              << page.GetPictureIndex() << " " << int(page.GetPicState()) << " "
              << page.GetPicture().width() << "x" << page.GetPicture().height() << "\n";
        m_out << "  headers " << h.flags << " " << h.contentLength << " " << h.bytesReceived << " "
              << h.downloadTime << " " << h.lastModified << " " << h.expires << " '"
              << h.location.View() << "' '" << h.mimeType.View() << "' '" << h.charset.View()
              << "' '" << h.etag.View() << "' redirect " << h.redirectStatus << "\n";
        for (const std::string& cookie : h.cookies)
            m_out << "  cookie " << cookie << "\n";
        for (const auto& [name, value] : h.otherHeaders)
            m_out << "  header " << name.View() << ":" << value.View() << "\n";
        for (const auto& [name, value] : page.GetMeta())
            m_out << "  meta " << name.View() << "=" << value.View() << "\n";
        Link("own", page.GetOwnLink());
        Link("alt", page.GetAltLink());
        // In-links are listed only by their source page's name.
        for (const CLink* in : page.GetInLinks())
            m_out << "  in from " << Name(in->GetSourcePage()) << "\n";
        for (const auto& out : page.GetOutLinks())
            Link("out", out.get());
        // Each issue line gives the rule's name, or "-" when it has no CTestRule. It then gives
        // the referrer's URL or "-", every line:column position, and every text in quotes.
        for (const CIssue& issue : page.GetIssues()) {
            const CTestRule* rule = issue.GetRule<CTestRule>();
            m_out << "  issue " << (rule ? rule->name : "-") << " referrer "
                  << (issue.GetReferrer() ? issue.GetReferrer()->GetUrl().View() : "-");
            for (const auto& [line, column] : issue.GetPositions())
                m_out << " " << line << ":" << column;
            for (const std::string& text : issue.GetTexts())
                m_out << " '" << text << "'";
            m_out << "\n";
        }
        // Pages with a tree node also list the node's parent and its children, taken in order by
        // following GetNext from the first child.
        if (const CTreePageStruct* node = page.GetNode()) {
            m_out << "  node in " << node->IsInTree() << " parent " << Name(node->GetParentPage())
                  << " children";
            for (const CTreePageStruct* c = node->GetFirstChild(); c; c = c->GetNext())
                m_out << " " << Name(c->GetPage());
            m_out << "\n";
        }
    }

    const CWeb& m_web;
    std::map<const CPage*, std::string> m_names;
    std::ostringstream m_out;
};

} // namespace

std::string DescribeModel(const CWeb& web) { return Describer(web).Run(); }
