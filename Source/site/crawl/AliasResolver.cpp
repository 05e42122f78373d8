#include "site/crawl/AliasResolver.h"

#include "foundation/Log.h"
#include "platform/AsciiNoCase.h"
#include "site/crawl/WaitBetweenPages.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"

namespace {

constexpr std::string_view kDefaultDocuments[] = {
    "index.htm",   "index.html",   "index.shtml",    "index.cfm",   "index.cgi",    "index.asp",
    "index.aspx",  "index.jsp",    "index.php",      "index.php3",  "index.php4",   "index.php5",
    "default.htm", "default.html", "default.shtml",  "default.asp", "default.aspx", "home.htm",
    "home.html",   "homepage.htm", "main/home.aspx", "home.aspx",   "home",
};

// The folder address of a default document, or of an address without an
// extension; empty when there is none. A name counts only as the whole end
// of the path, so "/homework/a.htm" and "/index.htm.bak" keep their pages.
std::string AliasCandidate(std::string_view address) {
    for (const std::string_view name : kDefaultDocuments) {
        if (address.size() > name.size() && EndsWithNoCase(address, name) &&
            address[address.size() - name.size() - 1] == '/')
            return std::string(address.substr(0, address.size() - name.size()));
    }
    const std::size_t dot = address.rfind('.');
    const std::size_t slash = address.rfind('/');
    const bool hasExtension =
        dot != std::string_view::npos && slash != std::string_view::npos && dot > slash;
    if (!hasExtension && !address.ends_with('/'))
        return std::string(address) + "/";
    return {};
}

// Only real answers prove that two addresses serve one document: redirects
// and error pages look alike everywhere.
bool SameDocument(const CPageHeaders& candidate, const CPageHeaders& page) {
    return candidate.status == kStatusOk && page.status == kStatusOk &&
           candidate.contentLength == page.contentLength && candidate.etag == page.etag &&
           (!candidate.etag.empty() || candidate.contentLength > 0) &&
           (candidate.flags & kHeaderIbmServer) == 0;
}

} // namespace

void CAliasResolver::Resolve(CLink& link) const {
    if (!link.GetSourcePage())
        return; // a temporary link of the program's own
    // Pooled texts never move, so their identities tell a change.
    const void* const url = link.GetUrl().Id();
    const void* const alias = link.GetAlias().Id();
    FindAlias(link);
    // The locality follows from the address, decided when the link was
    // made: only a new address or alias can change it.
    if (link.GetUrl().Id() != url || link.GetAlias().Id() != alias)
        link.DecideLocality();
}

void CAliasResolver::FindAlias(CLink& link) const {
    if (const CLink* existing = m_web.LookupLink(link)) {
        link.TakeAddressOf(*existing);
        return;
    }
    const std::string_view address = link.GetUrl().View();
    if (address.find('?') != std::string_view::npos)
        return;
    const CSite* main = m_web.GetMainSite();
    if (main && main->IsExcluded(link))
        return;
    const bool inMain = !main || link.IsInSite(*main);
    if (link.GetScheme() != kSchemeHttp || !inMain || link.GetType() == kLinkImage)
        return;
    const std::string candidate = AliasCandidate(address);
    if (candidate.empty())
        return;
    CSite* site = link.GetSourcePage()->GetSite();
    if (site && site->AreAliasesConfirmed()) {
        link.SetAlias(candidate);
        return;
    }
    if (!m_browser)
        return;
    g_theLog.Printf(LOG_TRACE, "****resolving alias %s and %s\n", candidate.c_str(),
                    link.GetUrl().c_str());
    WaitBetweenPages(*link.GetSourcePage(), *m_browser, m_web.GetTimer(kTimerWait));
    const CPageHeaders folder = m_browser->DownloadHeaders(candidate);
    const CPageHeaders page = m_browser->DownloadHeaders(std::string(address));
    if (!SameDocument(folder, page))
        return;
    link.SetAlias(candidate);
    if (site)
        site->SetAliasesConfirmed(true);
    g_theLog.Printf(LOG_TRACE, "****resolved alias %s and %s\n", link.GetAlias().c_str(),
                    link.GetUrl().c_str());
}
