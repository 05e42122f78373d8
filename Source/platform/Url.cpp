/*
 * Turns address text into one canonical form and resolves relative references. CleanInput trims
 * the text, Split cuts it into a Ref of views in the order of RFC 3986 appendix B, and
 * CanonicalizeRef lowercases the scheme and host, drops a default port, normalises escapes,
 * removes dot segments and rebuilds the text with Compose. combine merges a reference onto a base
 * before canonicalising, crack yields the raw parts, and toRequestUri builds the text sent in a
 * request. A Ref only views the string given to Split, so that string must outlive the Ref.
 */
#include "platform/Url.h"

#include "platform/AsciiNoCase.h"
#include "platform/HexDigit.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cstring>

namespace url {

namespace {

// A reference split as RFC 3986 appendix B reads it; "has" tells an absent
// part from an empty one.
struct Ref {
    std::string_view scheme;
    bool hasScheme = false;
    std::string_view authority;
    bool hasAuthority = false;
    std::string_view path;
    std::string_view query; // without "?"
    bool hasQuery = false;
    std::string_view fragment; // without "#"
    bool hasFragment = false;
};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Both hex digits must be present, so a "%4" at the end is not an escape.
bool IsEscapeAt(std::string_view s, std::size_t i) {
    return i + 2 < s.size() && s[i] == '%' && HexDigitValue(s[i + 1]) >= 0 &&
           HexDigitValue(s[i + 2]) >= 0;
}

// The precondition is IsEscapeAt; for example, "%2f" gives 47.
unsigned char EscapeValue(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(HexDigitValue(s[i + 1]) * 16 + HexDigitValue(s[i + 2]));
}

void AppendEscape(std::string& out, unsigned char byte) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

bool IsSchemeText(std::string_view text) {
    if (text.empty() || !IsAlpha(text[0]))
        return false;
    for (char c : text)
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

// Browsers drop blanks and control characters around an address and tabs
// and line ends inside it (attributes wrapped over several lines).
std::string CleanInput(std::string_view text) {
    // Every byte up to 0x20 is trimmed at either end, including space and NUL; inside the text
    // only tab, LF and CR are removed, and spaces stay.
    auto isEdge = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && isEdge(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isEdge(text.back()))
        text.remove_suffix(1);
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\t' && c != '\n' && c != '\r')
            out += c;
    return out;
}

Ref Split(std::string_view s) {
    Ref r;
    // A colon counts only before any "/", "?" or "#", and only after valid scheme text, so "a/b:c"
    // and "1a:b" stay whole as paths.
    const std::size_t colon = s.find_first_of(":/?#");
    if (colon != std::string_view::npos && s[colon] == ':' && IsSchemeText(s.substr(0, colon))) {
        r.scheme = s.substr(0, colon);
        r.hasScheme = true;
        s.remove_prefix(colon + 1);
    }
    // The authority runs up to the next "/", "?" or "#", or to the end.
    if (s.size() >= 2 && s[0] == '/' && s[1] == '/') {
        s.remove_prefix(2);
        const std::size_t end = s.find_first_of("/?#");
        r.authority = s.substr(0, end);
        r.hasAuthority = true;
        s.remove_prefix(end == std::string_view::npos ? s.size() : end);
    }
    // The fragment is cut first, so a "?" after "#" stays in the fragment: "a#b?c" has the
    // fragment "b?c".
    const std::size_t hash = s.find('#');
    if (hash != std::string_view::npos) {
        r.fragment = s.substr(hash + 1);
        r.hasFragment = true;
        s = s.substr(0, hash);
    }
    const std::size_t question = s.find('?');
    if (question != std::string_view::npos) {
        r.query = s.substr(question + 1);
        r.hasQuery = true;
        s = s.substr(0, question);
    }
    r.path = s;
    return r;
}

// The scheme comes already lowercased, and r.scheme is not read. A query or fragment that is
// present but empty still writes its "?" or "#".
std::string Compose(std::string_view scheme, const Ref& r, std::string_view path) {
    std::string out;
    out.reserve(scheme.size() + r.authority.size() + path.size() + r.query.size() +
                r.fragment.size() + 6);
    out.append(scheme);
    out += ':';
    if (r.hasAuthority) {
        out += "//";
        out.append(r.authority);
    }
    out.append(path);
    if (r.hasQuery) {
        out += '?';
        out.append(r.query);
    }
    if (r.hasFragment) {
        out += '#';
        out.append(r.fragment);
    }
    return out;
}

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    // Removes the last segment together with its slash; with no slash the output is cleared.
    auto popLast = [&out] {
        const std::size_t slash = out.rfind('/');
        out.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!in.empty()) {
        // For example, "/a/b/../c" copies "/a" and "/b", then "/../" pops "/b" and leaves "/c",
        // which gives "/a/c".
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./")) {
            in.remove_prefix(2);
        } else if (in.starts_with("/./")) {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../")) {
            in.remove_prefix(3);
            popLast();
        } else if (in == "/..") {
            in = "/";
            popLast();
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            // Copies one segment with its leading slash, up to the next slash.
            const std::size_t end = in.find('/', in[0] == '/' ? 1 : 0);
            const std::size_t take = end == std::string_view::npos ? in.size() : end;
            out.append(in.substr(0, take));
            in.remove_prefix(take);
        }
    }
    return out;
}

// Length of the valid UTF-8 sequence whose bytes are given, or 0.
std::size_t Utf8SequenceLength(const unsigned char* b, std::size_t n) {
    std::size_t len;
    unsigned cp;
    unsigned min;
    if (n == 0)
        return 0;
    if ((b[0] & 0xE0) == 0xC0)
        len = 2, min = 0x80, cp = b[0] & 0x1F;
    else if ((b[0] & 0xF0) == 0xE0)
        len = 3, min = 0x800, cp = b[0] & 0x0F;
    else if ((b[0] & 0xF8) == 0xF0)
        len = 4, min = 0x10000, cp = b[0] & 0x07;
    else
        return 0;
    if (n < len)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((b[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b[k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool DecodesSafely(unsigned char c) {
    return IsAlpha(static_cast<char>(c)) || IsDigit(static_cast<char>(c)) || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == ' ';
}

// Decodes the escapes that name the same request either way, writes the
// others in upper case and escapes raw control characters.
std::string NormalizeEscapes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsEscapeAt(s, i)) {
            const unsigned char v = EscapeValue(s, i);
            // An unreserved character or a space decodes, and any other ASCII escape only has its
            // hex made upper case: "%7e" becomes "~" and "%2f" becomes "%2F".
            if (v < 0x80) {
                if (DecodesSafely(v))
                    out += static_cast<char>(v);
                else
                    AppendEscape(out, v);
                i += 3;
                continue;
            }
            // A multi-byte character decodes only when all its escapes
            // spell valid UTF-8.
            unsigned char bytes[4] = {v, 0, 0, 0};
            std::size_t have = 1;
            // Up to three following escapes are gathered. For example, "%C3%A9" gives len 2,
            // appends both raw bytes and skips six characters; "%C3x" keeps "%C3".
            for (std::size_t k = 1; k < 4 && IsEscapeAt(s, i + 3 * k); ++k) {
                bytes[k] = EscapeValue(s, i + 3 * k);
                ++have;
            }
            const std::size_t len = Utf8SequenceLength(bytes, have);
            if (len > 0) {
                out.append(reinterpret_cast<const char*>(bytes), len);
                i += 3 * len;
            } else {
                AppendEscape(out, v);
                i += 3;
            }
            continue;
        }
        // Raw bytes from 0x80 up and a "%" that starts no escape are copied unchanged.
        if (c < 0x20 || c == 0x7F)
            AppendEscape(out, c);
        else
            out += static_cast<char>(c);
        ++i;
    }
    return out;
}

bool IsWebScheme(Scheme id) {
    return id == Scheme::Http || id == Scheme::Https || id == Scheme::Ftp || id == Scheme::Gopher;
}

struct Authority {
    std::string_view userInfo;
    bool hasUserInfo = false;
    std::string_view host;
    std::string_view port;
    bool hasPort = false;
};

std::optional<Authority> SplitAuthority(std::string_view a) {
    Authority out;
    // The last "@" separates the user info, so "a@b@host" has the user info "a@b".
    const std::size_t at = a.rfind('@');
    if (at != std::string_view::npos) {
        out.userInfo = a.substr(0, at);
        out.hasUserInfo = true;
        a.remove_prefix(at + 1);
    }
    std::size_t portColon = std::string_view::npos;
    // In a bracketed literal, colons inside the brackets are not a port, and after "]" only ":"
    // may follow.
    if (!a.empty() && a[0] == '[') {
        const std::size_t close = a.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        if (close + 1 < a.size()) {
            if (a[close + 1] != ':')
                return std::nullopt;
            portColon = close + 1;
        }
    } else {
        // In "host:" the port is present but empty, and ParsePort turns it into -1, so it is
        // dropped.
        portColon = a.rfind(':');
    }
    if (portColon != std::string_view::npos) {
        out.port = a.substr(portColon + 1);
        out.hasPort = true;
        a = a.substr(0, portColon);
    }
    out.host = a;
    return out;
}

// -1 for an empty port text, -2 for a bad one.
int ParsePort(std::string_view text) {
    // For example, "080" gives 80, while "65536" and "123456" give -2.
    if (text.empty())
        return -1;
    if (text.size() > 5)
        return -2;
    int port = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return -2;
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : -2;
}

std::optional<std::string> CanonicalizeRef(const Ref& r) {
    if (!r.hasScheme)
        return std::nullopt;
    const std::string scheme = LowerAscii(r.scheme);
    const Scheme id = schemeId(scheme);
    // Text with no authority, no leading "/" and no web scheme is opaque.
    const bool hierarchical = r.hasAuthority || r.path.starts_with("/") || IsWebScheme(id);
    if (!hierarchical) {
        // Opaque addresses (mailto:, javascript:, ...) keep their text.
        Ref opaque = r;
        const std::string path = NormalizeEscapes(r.path);
        const std::string query = NormalizeEscapes(r.query);
        const std::string fragment = NormalizeEscapes(r.fragment);
        opaque.query = query;
        opaque.fragment = fragment;
        return Compose(scheme, opaque, path);
    }
    // A web scheme needs an authority, so "http:foo" gives nullopt.
    if (IsWebScheme(id) && !r.hasAuthority)
        return std::nullopt;

    Ref out = r;
    std::string authority;
    if (r.hasAuthority) {
        const auto parts = SplitAuthority(r.authority);
        if (!parts)
            return std::nullopt;
        if (IsWebScheme(id) && parts->host.empty())
            return std::nullopt;
        const int port = parts->hasPort ? ParsePort(parts->port) : -1;
        if (port == -2)
            return std::nullopt;
        if (parts->hasUserInfo) {
            authority = NormalizeEscapes(parts->userInfo);
            authority += '@';
        }
        authority += LowerAscii(parts->host);
        if (port >= 0 && port != defaultPort(id)) {
            authority += ':';
            authority += std::to_string(port);
        }
        out.authority = authority;
    }
    // Escapes are normalised first, so "%2E%2E" decodes to ".." and is removed as a dot segment.
    std::string path = RemoveDotSegments(NormalizeEscapes(r.path));
    if (r.hasAuthority && path.empty())
        path = "/";
    const std::string query = NormalizeEscapes(r.query);
    const std::string fragment = NormalizeEscapes(r.fragment);
    out.query = query;
    out.fragment = fragment;
    return Compose(scheme, out, path);
}

// Controls, space, non-ASCII bytes and the listed punctuation are unsafe.
bool IsUnsafeInRequest(unsigned char c) {
    return c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr;
}

} // namespace

// The comparison is exact, so callers lowercase the text first.
Scheme schemeId(std::string_view s) {
    static constexpr std::pair<std::string_view, Scheme> kSchemes[] = {
        {"http", Scheme::Http},         {"https", Scheme::Https},
        {"ftp", Scheme::Ftp},           {"gopher", Scheme::Gopher},
        {"file", Scheme::File},         {"news", Scheme::News},
        {"mailto", Scheme::Mailto},     {"javascript", Scheme::Javascript},
        {"vbscript", Scheme::Vbscript},
    };
    for (const auto& [name, id] : kSchemes)
        if (name == s)
            return id;
    return Scheme::Unknown;
}

int defaultPort(Scheme id) {
    switch (id) {
    case Scheme::Http: return 80;
    case Scheme::Https: return 443;
    case Scheme::Ftp: return 21;
    case Scheme::Gopher: return 70;
    default: return -1;
    }
}

// Gives nullopt for text without a scheme, a web address without a host, a bad port or an unclosed
// "[".
std::optional<std::string> canonicalize(std::string_view absolute) {
    const std::string text = CleanInput(absolute);
    return CanonicalizeRef(Split(text));
}

std::optional<std::string> combine(std::string_view base, std::string_view ref) {
    const std::string refText = CleanInput(ref);
    Ref r = Split(refText);
    // The base is split as given, without CleanInput.
    const Ref b = Split(base);
    if (!b.hasScheme)
        return std::nullopt;
    if (r.hasScheme) {
        const bool sameWebScheme =
            LowerAscii(r.scheme) == LowerAscii(b.scheme) && !r.hasAuthority && b.hasAuthority;
        if (!sameWebScheme)
            return CanonicalizeRef(r);
        r.hasScheme = false;
    }
    Ref t;
    std::string path;
    if (r.hasAuthority) {
        t.authority = r.authority;
        t.hasAuthority = true;
        path = RemoveDotSegments(r.path);
        t.query = r.query;
        t.hasQuery = r.hasQuery;
    } else {
        t.authority = b.authority;
        t.hasAuthority = b.hasAuthority;
        // An empty path keeps the base path, and the base query unless the reference has its own,
        // so "#top" changes only the fragment.
        if (r.path.empty()) {
            path = std::string(b.path);
            t.query = r.hasQuery ? r.query : b.query;
            t.hasQuery = r.hasQuery || b.hasQuery;
        } else {
            if (r.path.starts_with("/")) {
                path = RemoveDotSegments(r.path);
            } else {
                std::string merged;
                // A base with an authority and an empty path merges "x" into "/x".
                if (b.hasAuthority && b.path.empty()) {
                    merged = "/";
                } else {
                    // The last base segment is dropped: "/a/b" with "c" gives "/a/c". A base path
                    // with no slash contributes nothing.
                    const std::size_t slash = b.path.rfind('/');
                    if (slash != std::string_view::npos)
                        merged = std::string(b.path.substr(0, slash + 1));
                }
                merged.append(r.path);
                path = RemoveDotSegments(merged);
            }
            t.query = r.query;
            t.hasQuery = r.hasQuery;
        }
    }
    t.fragment = r.fragment;
    t.hasFragment = r.hasFragment;
    // The base scheme and authority go in raw; CanonicalizeRef then normalises them.
    t.scheme = b.scheme;
    t.hasScheme = true;
    t.path = path;
    return CanonicalizeRef(t);
}

// Nothing is cleaned or decoded; only the scheme is lowercased. The port is -1 when absent or
// empty, and the query and fragment keep their "?" and "#", so a present but empty part reads "?"
// and an absent one reads "".
std::optional<Parts> crack(std::string_view absolute) {
    const Ref r = Split(absolute);
    if (!r.hasScheme)
        return std::nullopt;
    Parts p;
    p.scheme = LowerAscii(r.scheme);
    p.id = schemeId(p.scheme);
    p.hasAuthority = r.hasAuthority;
    if (r.hasAuthority) {
        const auto a = SplitAuthority(r.authority);
        if (!a)
            return std::nullopt;
        p.userInfo = std::string(a->userInfo);
        p.host = std::string(a->host);
        const int port = a->hasPort ? ParsePort(a->port) : -1;
        if (port == -2)
            return std::nullopt;
        p.port = port;
    }
    p.path = std::string(r.path);
    if (r.hasQuery)
        p.query = "?" + std::string(r.query);
    if (r.hasFragment)
        p.fragment = "#" + std::string(r.fragment);
    return p;
}

// Every valid escape decodes, "%2F" and "%00" included, and a stray "%" is copied.
std::string decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsEscapeAt(text, i)) {
            out += static_cast<char>(EscapeValue(text, i));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string makeFileUrl(std::string_view absolutePath) {
    std::string out = "file://";
    if (!absolutePath.starts_with("/"))
        out += '/';
    for (char c : absolutePath) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '%' || c == '#' || c == '?' || b < 0x20 || b == 0x7F)
            AppendEscape(out, b);
        else
            out += c;
    }
    return out;
}

std::optional<std::string> filePath(std::string_view fileUrl) {
    const auto p = crack(fileUrl);
    if (!p || p->id != Scheme::File)
        return std::nullopt;
    if (!p->host.empty() && LowerAscii(p->host) != "localhost")
        return std::nullopt;
    const std::string path = decode(p->path);
    return path.empty() ? std::string("/") : path;
}

std::string escapeUnsafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Valid escapes are kept and a stray "%" becomes "%25", so a second pass changes nothing.
        const bool strayPercent = c == '%' && !IsEscapeAt(text, i);
        if (IsUnsafeInRequest(c) || strayPercent)
            AppendEscape(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::optional<std::string> toRequestUri(std::string_view canonicalUrl) {
    const auto p = crack(canonicalUrl);
    if (!p)
        return std::nullopt;
    // Without an authority, the whole text before "#" is escaped; the fragment is not included in
    // either branch.
    if (!p->hasAuthority) {
        const std::size_t hash = canonicalUrl.find('#');
        return escapeUnsafe(canonicalUrl.substr(0, hash));
    }
    std::string host = p->host;
    const bool ascii = std::all_of(host.begin(), host.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        // A non-ASCII host becomes its ASCII form; when the conversion gives nothing, there is no
        // request.
        const QByteArray ace = QUrl::toAce(QString::fromUtf8(host.data(), qsizetype(host.size())));
        if (ace.isEmpty())
            return std::nullopt;
        host.assign(ace.constData(), static_cast<std::size_t>(ace.size()));
    }
    // After conversion, a host that still holds unsafe bytes or "%" is refused.
    for (char c : host)
        if (IsUnsafeInRequest(static_cast<unsigned char>(c)) || c == '%')
            return std::nullopt;
    std::string out = p->scheme + "://";
    if (!p->userInfo.empty())
        out += escapeUnsafe(p->userInfo) + "@";
    out += host;
    // The port is written as given; crack does not drop a default port.
    if (p->port >= 0) {
        out += ':';
        out += std::to_string(p->port);
    }
    out += escapeUnsafe(p->path.empty() ? std::string_view("/") : std::string_view(p->path));
    out += escapeUnsafe(p->query);
    return out;
}

} // namespace url
