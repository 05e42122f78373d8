#pragma once
// The program's URL rules: resolving, canonicalising, cracking and building
// addresses. Page identity hangs on the strings made here, so this is the one
// place that decides what two addresses have in common.
//
// Canonical form: the scheme and the host in lower case, a default port
// dropped, an empty path of a host address made "/", dot segments removed.
// Escapes are decoded where that cannot change what is requested (unreserved
// characters, the blank and the characters a request escapes again, valid
// UTF-8 sequences); escapes of delimiters, "%", "\" and control characters
// stay encoded, in upper case. Nothing else is encoded, so a URL holds raw
// blanks and UTF-8 text as a page wrote them; toRequestUri makes the form
// that goes on the wire.
#include <optional>
#include <string>
#include <string_view>

namespace url {

enum class Scheme {
    Unknown, // a scheme this module has no rules for
    Http,
    Https,
    Ftp,
    Gopher,
    File,
    News,
    Mailto,
    Javascript,
    Vbscript,
};

struct Parts {
    std::string scheme; // lower case, without ":"
    Scheme id = Scheme::Unknown;
    bool hasAuthority = false; // "//" followed the scheme
    std::string userInfo;      // without "@"
    std::string host;
    int port = -1;        // -1 when the URL names none
    std::string path;     // as it stands in the URL (not decoded)
    std::string query;    // with its "?", or empty
    std::string fragment; // with its "#", or empty
};

// The canonical form of an absolute URL; nothing when the text has no
// scheme, or names a web scheme without a host, or a bad port.
std::optional<std::string> canonicalize(std::string_view absolute);

// Resolves ref against base (RFC 3986 section 5.2) and canonicalises the
// result. A ref that is itself absolute is canonicalised; "http:g" against
// an http base reads as the relative "g", as browsers read it.
std::optional<std::string> combine(std::string_view base, std::string_view ref);

// The parts of an absolute URL; nothing when it has no scheme.
std::optional<Parts> crack(std::string_view absolute);

// Every escape decoded: for file paths and for display, never for identity.
std::string decode(std::string_view text);

// "file://" and an absolute path; "%", "#" and "?" in the path are escaped so
// that the URL names the file and nothing else.
std::string makeFileUrl(std::string_view absolutePath);

// The path of a file URL, decoded; nothing for another scheme or a file URL
// on a remote host.
std::optional<std::string> filePath(std::string_view fileUrl);

// The form sent in a request: blanks, control characters, non-ASCII bytes and
// the characters a request may not hold raw are escaped, the fragment is
// dropped and a non-ASCII host goes through IDNA. Nothing for a URL that
// cannot be requested as it stands.
std::optional<std::string> toRequestUri(std::string_view canonicalUrl);

// The URL with the characters a request may not hold raw escaped (as in
// toRequestUri) but its host and fragment kept as they are.
std::string escapeUnsafe(std::string_view text);

// 80, 443, 21, 70 for the schemes that have one, else -1.
int defaultPort(Scheme id);

Scheme schemeId(std::string_view lowerCaseScheme);

} // namespace url
