#include "site/model/Link.h"

#include "foundation/FlatTable.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "platform/Url.h"
#include "site/model/ILinkSource.h"
#include "site/model/IPageSite.h"
#include "site/model/LinkRegistry.h"

#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

namespace {

bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

// When a query names a parameter twice, it is written once per name in name
// order with the first value; otherwise it stays as written.
std::string SortRepeatedQuery(std::string text) {
    const std::size_t question = text.find('?');
    if (question == std::string::npos)
        return text;
    std::map<std::string_view, std::string_view> values;
    bool repeated = false;
    std::string_view rest = std::string_view(text).substr(question + 1);
    for (;;) {
        const std::size_t amp = rest.find('&');
        const std::string_view param = rest.substr(0, amp);
        if (!param.empty()) {
            const std::size_t eq = param.find('=');
            const std::string_view name = param.substr(0, eq);
            const std::string_view value =
                eq == std::string_view::npos ? std::string_view() : param.substr(eq + 1);
            if (!values.emplace(name, value).second)
                repeated = true;
        }
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
    if (!repeated)
        return text;
    std::string out = text.substr(0, question + 1);
    bool first = true;
    for (const auto& [name, value] : values) {
        if (!first)
            out += '&';
        first = false;
        out.append(name);
        out += '=';
        out.append(value);
    }
    return out;
}

int SchemeOf(url::Scheme id) {
    switch (id) {
    case url::Scheme::Http:
    case url::Scheme::Https: return kSchemeHttp;
    case url::Scheme::File: return kSchemeFile;
    case url::Scheme::Mailto: return kSchemeMailto;
    case url::Scheme::Ftp: return kSchemeFtp;
    case url::Scheme::Gopher: return kSchemeGopher;
    case url::Scheme::News: return kSchemeNews;
    default: return kSchemeOther;
    }
}

// What a reference found on a page becomes: its address, pooled, and the
// scheme when the address resolved. A reference written bare (no quotes,
// fragment or "./") is its own href, pooled the first time it is. Whether a
// file: address exists is not kept: the file may be made or removed while
// the cache lives, which is as long as its parked thread.
struct ResolvedUrl {
    CInternString::Pooled url;
    int scheme = kSchemeOther;
    bool absolute = false;
    bool hasHref = false;
    CInternString::Pooled href;
};

// Whether resolving reference against a base depends only on the base's
// scheme, host and folder: it has a path of its own (it is neither empty, a
// query alone nor a scheme without "//").
bool HasOwnPath(std::string_view reference) {
    if (reference.empty() || static_cast<unsigned char>(reference.front()) <= 0x20 ||
        reference.front() == '?')
        return false;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const char c = reference[i];
        if (c == '/' || c == '?' || c == '#')
            return true;
        if (c == ':')
            return reference.substr(i + 1, 2) == "//";
    }
    return true;
}

// The base address up to the last "/" of its path, or the whole address
// when it has no path.
std::string_view BaseFolder(std::string_view base) {
    const std::size_t scheme = base.find("://");
    if (scheme == std::string_view::npos)
        return base;
    std::size_t path = scheme + 3;
    while (path < base.size() && base[path] != '/' && base[path] != '?' && base[path] != '#')
        ++path;
    if (path == base.size() || base[path] != '/')
        return base;
    std::size_t end = path;
    std::size_t slash = path;
    for (; end < base.size() && base[end] != '?' && base[end] != '#'; ++end)
        if (base[end] == '/')
            slash = end;
    return base.substr(0, slash + 1);
}

// Pages link the same addresses again and again (navigation bars, indexes
// with a link per entry): each distinct reference is converted, resolved
// against each base folder and pooled once, so that a repeated one costs a
// single lookup. Per thread, and emptied when it grows large.
class CResolvedUrls {
public:
    // reference (its fragment already cut) resolved against base, or
    // canonicalised alone without one. A reference with a path of its own
    // is keyed by the base's folder, so that the pages of one folder share
    // the entries of their navigation links.
    ResolvedUrl& Get(const CInternString* base, std::string_view reference) {
        if (!base) {
            m_baseId = nullptr;
            m_baseScope = m_folderScope = kNoBase;
        } else if (base->Id() != m_baseId) {
            if (m_scopes.size() + 2 > kMaxEntries) {
                // Entries name scopes by number: they go with the numbers.
                m_scopes.clear();
                m_resolved.Clear();
            }
            m_baseId = base->Id();
            m_baseScope = ScopeOf(base->View());
            m_folderScope = ScopeOf(BaseFolder(base->View()));
        }
        const uint32_t scope = base && HasOwnPath(reference) ? m_folderScope : m_baseScope;
        const std::size_t hash =
            std::hash<std::string_view>()(reference) ^ (std::size_t(scope) * 0x9E3779B97F4A7C15ull);
        const auto sameReference = [scope, reference](const Entry& entry) {
            return entry.scope == scope && entry.reference == reference;
        };
        if (Entry* found = m_resolved.Find(hash, sameReference))
            return found->resolved;
        if (m_resolved.Size() >= kMaxEntries)
            m_resolved.Clear();
        std::string buffer = SortRepeatedQuery(Utf8ToAnsi(reference));
        // Back slashes are path separators here, so that "..\" climbs a folder.
        for (char& c : buffer)
            if (c == '\\')
                c = '/';
        const std::optional<std::string> absolute =
            base ? url::combine(base->View(), buffer) : url::canonicalize(buffer);
        int scheme = kSchemeOther;
        if (absolute) {
            const auto parts = url::crack(*absolute);
            scheme = parts ? SchemeOf(parts->id) : kSchemeOther;
        }
        const CInternString pooled(absolute ? *absolute : buffer);
        return m_resolved
            .Insert({hash, scope, std::string(reference),
                     ResolvedUrl{pooled.GetPooled(), scheme, absolute.has_value(), false,
                                 pooled.GetPooled()},
                     true})
            .resolved;
    }

private:
    static constexpr std::size_t kMaxEntries = 1 << 12;
    static constexpr uint32_t kNoBase = 0;

    struct Entry {
        std::size_t hash = 0;
        uint32_t scope = 0;
        std::string reference;
        ResolvedUrl resolved;
        bool used = false;
    };
    struct Traits {
        static std::size_t Hash(const Entry& entry) { return entry.hash; }
        static bool IsEmpty(const Entry& entry) { return !entry.used; }
    };

    // The number of a base or folder text; 0 stands for no base.
    uint32_t ScopeOf(std::string_view text) {
        return m_scopes.try_emplace(std::string(text), uint32_t(m_scopes.size() + 1)).first->second;
    }

    // The scopes of the base met last: a page's links share its base, and
    // its pooled text never moves.
    const void* m_baseId = nullptr;
    uint32_t m_baseScope = kNoBase;
    uint32_t m_folderScope = kNoBase;
    std::unordered_map<std::string, uint32_t> m_scopes;
    CFlatTable<Entry, Traits> m_resolved;
};

thread_local CResolvedUrls t_resolvedUrls;

} // namespace

// Every link, or two, of a model is one of these: one cache line each.
static_assert(sizeof(CLink) <= 64);

CLink::CLink() = default;

CLink::CLink(int type, std::string_view text, ILinkSource* source)
    : m_source(source), m_depth(source ? source->GetDepth() : 0), m_type(uint16_t(type)) {
    switch (type) {
    case kLinkUndecided:
        if (FileExists(std::string(text))) {
            m_type = kLinkLocalFile;
            SetLocalFile(text);
        } else {
            m_type = kLinkAnchor;
            SetUrl(text);
        }
        break;
    case kLinkLocalFile: SetLocalFile(text); break;
    case kLinkPattern:
        m_url.Assign(text);
        m_href = m_url;
        break;
    case kLinkUserPage: break;
    default: SetUrl(text); break;
    }
    DecideLocality();
}

CLink::CLink(const CLink& other, int type)
    : m_source(other.m_source), m_target(other.m_target), m_url(other.m_url), m_href(other.m_href),
      m_alias(other.m_alias), m_line(other.m_line), m_column(other.m_column),
      m_depth(other.m_depth), m_type(uint16_t(type)), m_locality(other.m_locality),
      m_scheme(other.m_scheme), m_flags(other.m_flags) {}

CLink::~CLink() { LeaveRegistry(); }

void CLink::SetUrl(std::string_view text) {
    m_scheme = kSchemeOther;
    std::string_view t = text;
    if (t.starts_with('"')) {
        t.remove_prefix(1);
        if (t.ends_with('"'))
            t.remove_suffix(1);
    }
    if (t.starts_with("./") || t.starts_with(".\\"))
        t.remove_prefix(2);
    t = t.substr(0, t.find('#'));
    if (text.size() > kMaxUrlLength) {
        // A cut address would name another page: keep it whole, unfollowed.
        g_theLog.Printf(LOG_PARSE, "CLink::SetUrl: address of %zu bytes not followed\n",
                        text.size());
        m_href.Assign(text);
        m_url.Assign(t);
        return;
    }
    const CInternString none;
    const CLink* base = m_source ? m_source->GetLinkBase() : nullptr;
    ResolvedUrl& resolved =
        t_resolvedUrls.Get(m_source ? (base ? &base->GetUrl() : &none) : nullptr, t);
    if (t.size() != text.size()) {
        m_href.Assign(text);
    } else {
        if (!resolved.hasHref) {
            resolved.href = CInternString(text).GetPooled();
            resolved.hasHref = true;
        }
        m_href.Assign(resolved.href);
    }
    m_url.Assign(resolved.url);
    if (!resolved.absolute)
        return;
    m_scheme = uint16_t(resolved.scheme);
    if (m_scheme == kSchemeOther)
        g_theLog.Printf(LOG_TRACE, "CLink::CLink unexpected protocol\n");
    CheckFileExists();
}

void CLink::CheckFileExists() {
    if (m_scheme != kSchemeFile)
        return;
    const auto path = url::filePath(m_url.View());
    SetFlag(kLinkExists, path && FileExists(*path));
}

void CLink::SetLocalFile(std::string_view text) {
    m_href.Assign(text);
    m_scheme = kSchemeFile;
    std::string path(text);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (!error && FileExists(absolute.string())) {
        SetFlag(kLinkExists, true);
        m_url.Assign(url::makeFileUrl(absolute.lexically_normal().string()));
    } else {
        SetFlag(kLinkExists, false);
        m_url.Release();
    }
}

void CLink::DecideLocality() {
    if (!IsFollowable())
        return;
    if (!m_source) {
        m_locality = kLocalityStart;
        return;
    }
    if (m_href.View().starts_with('#')) {
        m_locality = kLocalityFragment;
        return;
    }
    const IPageSite* site = m_source->GetPageSite();
    if (!site || !IsInSite(*site)) {
        m_locality = kLocalityOtherSite;
        return;
    }
    const CLink* start = site->GetStartLink();
    m_locality = start && IsSameUrl(*start) ? kLocalityStart : kLocalitySameSite;
}

bool CLink::IsFollowable() const {
    switch (m_type) {
    case kLinkAnchor:
    case kLinkFrame:
        return m_scheme == kSchemeHttp || m_scheme == kSchemeFile || m_scheme == kSchemeReserved;
    case kLinkImage:
    case kLinkRuleTarget: return WalkMode() == kModeAllSites;
    case kLinkUserPage:
    case kLinkOwn:
    case kLinkRuleParse: return true;
    default: return false;
    }
}

bool CLink::IsFollowableInMode() const {
    return IsFollowable() && (m_type != kLinkRuleParse || WalkMode() == kModeAllSites);
}

TraverseMode CLink::WalkMode() const {
    const IPageSite* site = m_source ? m_source->GetPageSite() : nullptr;
    return site ? site->GetTraverseMode() : kModeNone;
}

void CLink::LeaveRegistry() {
    if (m_registry)
        CLinkRegistry::FromNumber(m_registry).Remove(*this);
}

std::string CLink::GetRootUrl() const {
    const auto parts = url::crack(m_url.View());
    if (!parts)
        return {};
    std::string root = parts->scheme + "://" + parts->host;
    // The port belongs to the server: robots.txt and its rules live there.
    if (parts->port >= 0 && parts->port != url::defaultPort(parts->id))
        root += ":" + std::to_string(parts->port);
    return root;
}

std::string CLink::GetHostName() const {
    const auto parts = url::crack(m_url.View());
    return parts ? parts->host : std::string();
}

std::string CLink::GetPath() const {
    const auto parts = url::crack(m_url.View());
    return parts ? parts->path : std::string();
}

std::string CLink::GetFileName() const {
    std::string path = GetPath();
    for (char& c : path)
        if (c == '\\')
            c = '/';
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

std::string CLink::GetExtension() const {
    const std::string path = GetPath();
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

std::size_t CLink::EstimateMemory() const { return sizeof(*this); }
