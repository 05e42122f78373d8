/*
 * Writes a site's body and reads it back by version. FinishRead then ties the read pages and site
 * struct to the site once all of the file's objects exist. Read takes the fields in the order
 * Write puts them. Bodies older than versions 2, 4 and 5 lack the blocked flag, the base link and
 * the page-id counter, and those keep their values.
 */
#include "foundation/Log.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreeSiteStruct.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>

int32_t CSite::CountObjects() const {
    // The site counts one, plus the counts of its struct, start link, base link, pages and robots
    // rules. m_homePage is written only as a reference and adds nothing here.
    int32_t count = 1;
    const CPersistentObj* parts[] = {m_siteStruct.get(), m_startLink.get(), m_baseLink.get()};
    for (const CPersistentObj* part : parts)
        if (part)
            count += part->CountObjects();
    for (const auto& page : m_pages)
        count += page->CountObjects();
    for (const auto& rule : m_robotsRules)
        count += rule->CountObjects();
    return count;
}

void CSite::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CSite::Write\n");
    out.WriteObject(m_siteStruct.get());
    out.WriteObject(m_startLink.get());
    out.WriteObject(m_homePage);
    out.WriteObjectVector(m_pages);
    out.WriteObjectVector(m_robotsRules);
    out.WriteByte(m_blocked ? 1 : 0);
    out.WriteObject(m_baseLink.get());
    out.WriteLong(m_pageIdCounter);
}

void CSite::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CSite::Read\n");
    const uint16_t version = in.GetObjectVersion();
    m_siteStruct = in.ReadOwnedObject<CTreeSiteStruct>();
    // From version 3 the site owns its start link. Before that, the link was shared and is copied
    // here.
    if (version >= 3) {
        m_startLink = in.ReadOwnedObject<CLink>();
    } else if (const CLink* start = in.ReadSharedObject<CLink>()) {
        // Older sites shared the crawl's start link; this one keeps a copy.
        m_startLink = std::make_unique<CLink>(*start, start->GetType());
    }
    m_homePage = in.ReadObject<CPage>();
    for (uint32_t n = in.ReadCount(4); n > 0; --n)
        if (auto page = in.ReadOwnedObject<CPage>())
            m_pages.push_back(std::move(page));
    for (uint32_t n = in.ReadCount(4); n > 0; --n)
        if (auto rule = in.ReadOwnedObject<CLink>())
            m_robotsRules.push_back(std::move(rule));
    if (version >= 2)
        m_blocked = in.ReadByte() != 0;
    if (version >= 4)
        m_baseLink = in.ReadOwnedObject<CLink>();
    // A negative stored counter becomes 0.
    if (version >= 5)
        m_pageIdCounter = std::max(0, in.ReadLong());
    // Aliases are treated as unconfirmed after every read.
    m_aliasesConfirmed = false;
    // A site whose pages were read was not blocked after all.
    if (!m_pages.empty())
        m_blocked = false;
}

void CSite::FinishRead() {
    // A home page that is not one of the site's own pages is replaced by the first page, or by
    // null when there are none.
    const bool homeIsOurs = std::any_of(m_pages.begin(), m_pages.end(),
                                        [this](const auto& p) { return p.get() == m_homePage; });
    if (!homeIsOurs)
        m_homePage = m_pages.empty() ? nullptr : m_pages.front().get();
    for (const auto& page : m_pages)
        page->SetSite(this);
    if (m_siteStruct)
        m_siteStruct->SetSite(this);
    // The server's letter-case rule is remembered in its home page's answer.
    m_caseInsensitive =
        !m_homePage || (m_homePage->GetHeaders().flags & kHeaderCaseInsensitive) != 0;
    // Titles are rebuilt after the pages know their site.
    RebuildTitles();
}
