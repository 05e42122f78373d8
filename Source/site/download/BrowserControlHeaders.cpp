// The headers record of a response, read the way Windows header queries
// read it: each value through a buffer of fixed size, a value that does
// not fit counting as absent.
#include "site/download/BrowserControl.h"

#include "foundation/DateTime.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "platform/AsciiNoCase.h"
#include "platform/HttpClient.h"
#include "platform/MimeDatabase.h"
#include "platform/Url.h"

#include <charconv>
#include <climits>
#include <optional>
#include <string_view>

namespace {

// The buffer sizes count the terminating zero, so a header value of 2083 characters fits and one
// of 2084 counts as absent.
constexpr size_t kHeaderBuffer = 2084;
constexpr size_t kStatusTextBuffer = 256;
// A longer extension skips the table lookup and gives "text/html".
constexpr size_t kMaxExtensionLength = 256;

// The header names the header map leaves out (exact letter case).
constexpr std::string_view kSkippedNames[] = {
    "Cookie", "ETag", "Content-Type", "Content-Length", "Last-Modified", "Expires", "Location"};

// Applies the buffer limit to one named header; an absent header is also nullopt.
std::optional<std::string> QueryHeader(const HttpResponse& response, std::string_view name) {
    std::optional<std::string> value = response.Header(name);
    if (value && value->size() + 1 > kHeaderBuffer)
        return std::nullopt;
    return value;
}

// Dates skip the buffer limit. An unparsable date counts as absent, so GetHeaders keeps its
// default.
std::optional<uint64_t> QueryDate(const HttpResponse& response, std::string_view name) {
    const std::optional<std::string> value = response.Header(name);
    if (!value)
        return std::nullopt;
    const std::optional<int64_t> seconds = HttpClient::ParseHttpDate(*value);
    if (!seconds)
        return std::nullopt;
    return UnixTimeToFileTime(*seconds);
}

std::optional<int> QueryNumber(const HttpResponse& response, std::string_view name) {
    const std::optional<std::string> value = response.Header(name);
    if (!value)
        return std::nullopt;
    uint64_t number = 0;
    const char* end = value->data() + value->size();
    const auto [stop, error] = std::from_chars(value->data(), end, number);
    // A value that does not start with a digit, such as "-5" or " 12", is absent.
    if (stop == value->data())
        return std::nullopt;
    // Longer than the record holds: keep the largest it can.
    if (error == std::errc::result_out_of_range || number > INT_MAX)
        return INT_MAX;
    return static_cast<int>(number);
}

// Cookie lines and the header map, from the raw block when it fits its
// buffer (with its terminator); otherwise the query fails and neither is
// taken.
void TakeRawHeaders(const std::string& raw, CPageHeaders& headers) {
    // If the block is too long, no cookies and no other headers are taken at all.
    if (raw.size() + 1 > kHeaderBuffer)
        return;
    const std::string_view block = raw;
    // Every "Cookie:", so that Set-Cookie lines count too.
    for (size_t from = 0;;) {
        // A case-insensitive search of the rest of the block; "Set-Cookie:" contains "Cookie:" and
        // so matches.
        const size_t found = FindNoCase(block.substr(from), "Cookie:");
        if (found == std::string_view::npos)
            break;
        // 7 is the length of "Cookie:", so the value starts right after the colon, leading blank
        // included.
        const size_t start = from + found + 7;
        // In a last line with no CR, find gives npos and the substr takes the rest of the block.
        const size_t end = block.find('\r', start);
        headers.AddCookie(AnsiToUtf8(block.substr(start, end - start)));
        // Resuming at the value's start means the same match is never found twice.
        from = start;
    }
    // Skips the status line, so "HTTP/1.1 200 OK" is never read as a header.
    size_t lineStart = block.find("\r\n"); // after the status line
    while (lineStart != std::string_view::npos) {
        lineStart += 2;
        const size_t lineEnd = block.find("\r\n", lineStart);
        const std::string_view line = block.substr(lineStart, lineEnd - lineStart);
        // At the final line lineEnd is npos, which ends the loop after this pass; the blank line
        // that closes the block has no colon and is skipped.
        lineStart = lineEnd;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, colon);
        bool skipped = false;
        // The comparison is exact, so "content-type" in lower case still goes into the map.
        for (std::string_view skip : kSkippedNames)
            skipped = skipped || name == skip;
        // A repeated name keeps the last value, with its leading blank.
        if (!skipped)
            headers.otherHeaders[CInternString(AnsiToUtf8(name))] =
                CInternString(AnsiToUtf8(line.substr(colon + 1)));
    }
}

} // namespace

std::string GetMimeTypeOfPath(const std::string& path) {
    // Both separators count, so Windows paths split too.
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && name.size() - dot - 1 <= kMaxExtensionLength) {
        std::string type = ContentTypeForExtension(name.substr(dot + 1));
        if (!type.empty())
            return type;
    }
    return "text/html";
}

// Each field falls back to its default when its header is absent, too long or unparsable.
CPageHeaders CBrowserControl::GetHeaders(const HttpResponse& response, const std::string& url) {
    g_theLog.Printf(LOG_CRAWL, "CBrowserControl::GetHeaders IN %s\n", url.c_str());
    CPageHeaders headers;
    // A status of 0 means no status line was read.
    headers.status = response.status ? response.status : kHttpNoStatus;
    if (const auto date = QueryDate(response, "Last-Modified"))
        headers.lastModified = *date;
    if (const auto date = QueryDate(response, "Expires"))
        headers.expires = *date;
    if (const auto length = QueryNumber(response, "Content-Length"))
        headers.contentLength = *length;
    else
        g_theLog.Printf(LOG_CRAWL, "CBrowserControl::GetHeaders no Content-Length header\n");
    const std::optional<std::string> location = QueryHeader(response, "Location");
    // With no usable Location the location is the requested url itself.
    headers.location.Assign(location ? AnsiToUtf8(*location) : url);
    if (const auto server = QueryHeader(response, "Server")) {
        // Apache is matched in any letter case; IBM_HTTP_Server is matched exactly.
        if (FindNoCase(*server, "Apache") != std::string::npos)
            headers.flags &= ~kHeaderCaseInsensitive;
        if (server->find("IBM_HTTP_Server") != std::string::npos)
            headers.flags |= kHeaderIbmServer;
    }
    // Runs before ETag and Content-Type, which the map skips because they have their own fields.
    TakeRawHeaders(response.rawHeaders, headers);
    if (const auto etag = QueryHeader(response, "ETag"))
        headers.etag.Assign(AnsiToUtf8(*etag));
    if (const auto contentType = QueryHeader(response, "Content-Type"))
        headers.SetContentType(AnsiToUtf8(*contentType));
    // Without a Content-Type the type comes from the URL path's extension, so "/a/logo.png" is
    // looked up under "png".
    if (headers.mimeType.empty()) {
        const std::optional<url::Parts> parts = url::crack(url);
        headers.mimeType.Assign(GetMimeTypeOfPath(parts ? parts->path : url));
    }
    // A reason phrase of 256 characters or more leaves statusText unset.
    if (response.statusText.size() + 1 <= kStatusTextBuffer)
        headers.statusText.Assign(AnsiToUtf8(response.statusText));
    g_theLog.Printf(LOG_CRAWL, "CBrowserControl::GetHeaders OUT %s %d\n", url.c_str(),
                    headers.status);
    return headers;
}
