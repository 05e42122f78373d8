// How links compare: equal addresses, the site a link lies in, registered
// domains and wildcard patterns.
#include "foundation/Prefs.h"
#include "platform/AsciiNoCase.h"
#include "platform/Url.h"
#include "site/model/ILinkSource.h"
#include "site/model/IPageSite.h"
#include "site/model/Link.h"
#include "site/model/UrlPattern.h"

#include <algorithm>
#include <cstdint>

namespace {

// The host of an absolute URL, without user, port or brackets removed.
std::string_view HostOf(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || address.substr(colon, 3) != "://")
        return {};
    // One pass to the end of the authority, past the last '@': every link
    // found asks for its host several times.
    std::size_t begin = colon + 3;
    std::size_t end = begin;
    for (; end < address.size(); ++end) {
        const char c = address[end];
        if (c == '/' || c == '?' || c == '#')
            break;
        if (c == '@')
            begin = end + 1;
    }
    std::string_view rest = address.substr(begin, end - begin);
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        return close == std::string_view::npos ? rest : rest.substr(0, close + 1);
    }
    return rest.substr(0, rest.rfind(':'));
}

// The host of a pooled address. Every link found is tested against the
// sites one by one, each test taking the hosts of the link and of the
// site's start address: a pooled text never moves or dies, so each thread
// remembers the hosts it found last, by the text's identity.
std::string_view HostOf(const CInternString& address) {
    struct Entry {
        const void* id = nullptr;
        std::string_view host;
    };
    static constexpr std::size_t kEntries = 1024;
    thread_local Entry t_hosts[kEntries];
    const void* const id = address.Id();
    Entry& entry = t_hosts[(reinterpret_cast<std::uintptr_t>(id) >> 4) % kEntries];
    if (entry.id != id) {
        entry.id = id;
        entry.host = HostOf(address.View());
    }
    return entry.host;
}

bool IsIpLiteral(std::string_view host) {
    return host.starts_with('[') ||
           (!host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
               return (c >= '0' && c <= '9') || c == '.';
           }));
}

std::string_view RegisteredDomainOf(std::string_view host) {
    if (IsIpLiteral(host))
        return host; // 10.1.2.3 and 192.1.2.3 are different servers
    const std::size_t lastDot = host.rfind('.');
    const std::string_view top =
        lastDot == std::string_view::npos ? std::string_view() : host.substr(lastDot);
    std::size_t minimum = 7;
    for (const char* six : {".gov", ".com", ".edu", ".mil", ".org", ".net"})
        if (EqualNoCase(top, six))
            minimum = 6;
    if (EqualNoCase(top, ".de"))
        minimum = 5;
    else if (EqualNoCase(top, ".uk"))
        minimum = 8;
    std::string_view result = host;
    for (;;) {
        const std::size_t dot = result.find('.');
        if (dot == std::string_view::npos || result.size() - dot - 1 < minimum)
            return result;
        result.remove_prefix(dot + 1);
    }
}

// A Subsite URL List entry names a host, or an address whose host counts.
std::string_view EntryHost(std::string_view entry) {
    const std::string_view host = HostOf(entry);
    return host.empty() ? entry : host;
}

bool MatchesPieces(std::string_view address, std::string_view pattern) {
    std::size_t pos = 0;
    const bool anchoredStart = !pattern.starts_with('*');
    const bool anchoredEnd = !pattern.ends_with('*');
    bool first = true;
    while (!pattern.empty()) {
        const std::size_t star = pattern.find('*');
        const std::string_view piece = pattern.substr(0, star);
        const bool last = star == std::string_view::npos;
        pattern.remove_prefix(last ? pattern.size() : star + 1);
        if (piece.empty()) {
            first = false;
            continue;
        }
        if (first && anchoredStart) {
            if (!StartsWithNoCase(address, piece))
                return false;
            pos = piece.size();
        } else if (last && anchoredEnd) {
            // The last piece ends the address, after the pieces before it.
            return address.size() >= pos + piece.size() && EndsWithNoCase(address, piece);
        } else {
            // Each piece is searched after the end of the one before.
            const std::size_t found = FindNoCase(address.substr(pos), piece);
            if (found == std::string_view::npos)
                return false;
            pos += found + piece.size();
        }
        first = false;
    }
    return true;
}

} // namespace

bool CompareUrls(char separator, std::string_view a, std::string_view b, bool ignoreCase) {
    auto significant = [separator](std::string_view s) {
        s = s.substr(0, s.find('#'));
        if (!s.empty() && s.back() == separator)
            s.remove_suffix(1);
        return s.size();
    };
    // A registered link is mostly found under the very text it is compared
    // with: one pooled text.
    if (a.data() == b.data() && a.size() == b.size())
        return significant(a) >= 1;
    const std::size_t n = std::max(significant(a), significant(b));
    if (n < 1)
        return false;
    const std::string_view x = a.substr(0, n);
    const std::string_view y = b.substr(0, n);
    return ignoreCase ? EqualNoCase(x, y) : x == y;
}

std::string GetRegisteredDomain(std::string_view host) {
    return std::string(RegisteredDomainOf(host));
}

bool MatchesUrlPattern(std::string_view address, std::string_view pattern) {
    if (!MayMatchUrlPattern(address, pattern))
        return false;
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos)
        return EqualNoCase(address, pattern);
    const bool single = pattern.find('*', star + 1) == std::string_view::npos;
    if (single && star == pattern.size() - 1 && star != 0)
        return StartsWithNoCase(address, pattern.substr(0, star));
    if (single && star == 0 && pattern.size() > 1)
        return EndsWithNoCase(address, pattern.substr(1)); // "*.pdf" ends the address
    return MatchesPieces(address, pattern);
}

bool CLink::IsSameUrl(const CLink& other) const {
    if (m_scheme != other.m_scheme)
        return false;
    const IPageSite* site = m_source ? m_source->GetPageSite() : nullptr;
    const bool ignoreCase = !site || site->IsCaseInsensitive();
    const std::string_view otherUrl = other.m_url.View();
    return CompareUrls('/', m_url.View(), otherUrl, ignoreCase) ||
           (!m_alias.empty() && CompareUrls('/', m_alias.View(), otherUrl, ignoreCase)) ||
           (!other.m_alias.empty() &&
            CompareUrls('/', other.m_alias.View(), m_url.View(), ignoreCase)) ||
           (!m_href.empty() && CompareUrls('/', m_href.View(), otherUrl, ignoreCase));
}

bool CLink::IsInSite(const IPageSite& site) const {
    if (m_type == kLinkUserPage)
        return site.IsMainSite();
    const CLink* start = site.GetStartLink();
    if (!start || m_scheme != start->m_scheme)
        return false;
    const std::string_view host = HostOf(m_url);
    const std::string_view startHost = HostOf(start->m_url);
    const bool sameHost = EqualNoCase(host, startHost);
    if (start->m_scheme != kSchemeFile) {
        bool inside = g_thePrefs->VisitSubDomains
                          ? EqualNoCase(RegisteredDomainOf(host), RegisteredDomainOf(startHost))
                          : sameHost;
        if (!inside) {
            const auto& subsites = g_thePrefs->SubsiteUrlList.GetEntries();
            inside = std::any_of(subsites.begin(), subsites.end(), [host](const std::string& e) {
                return EqualNoCase(host, EntryHost(e));
            });
        }
        if (!inside)
            return false;
    }
    if (g_thePrefs->UseDirPaths && sameHost) {
        // Inside the start page's folder: "/dir/..." but not "/directory/".
        const std::string_view startUrl = start->m_url.View();
        const std::string_view folder = startUrl.substr(0, startUrl.rfind('/'));
        const std::string_view address = m_url.View();
        return EqualNoCase(address, folder) ||
               (StartsWithNoCase(address, folder) && address.size() > folder.size() &&
                address[folder.size()] == '/');
    }
    return true;
}

bool CLink::MatchesPattern(const CLink& pattern) const {
    return MatchesUrlPattern(m_url.View(), pattern.m_url.View());
}
