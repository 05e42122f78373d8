/*
 * Tests how CBrowserControl::GetHeaders turns an HttpResponse and the requested address into a
 * CPageHeaders record, and how GetPageFileName names a page's body file. Response builds a
 * response the way the client hands it over, with its status fields and a raw header block. Other
 * reads one entry of the record's map of the headers it keeps by name. The cases cover the fields
 * read into members of their own, the defaults left when a value is missing or unreadable, and the
 * 2084-byte buffer that the raw block, counted with its terminator, must fit.
 */
#include "foundation/DateTime.h"
#include "foundation/Prefs.h"
#include "platform/HttpClient.h"
#include "site/download/BrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// A response as the client hands it over: the raw block and what the
// status line holds.
HttpResponse Response(const std::string& headerLines, int status = 200,
                      std::string statusText = "OK") {
    // The raw block is the status line, the given lines and one closing CRLF, so an empty
    // headerLines gives "HTTP/1.1 200 OK\r\n\r\n".
    HttpResponse response;
    response.status = status;
    response.statusText = std::move(statusText);
    response.rawHeaders = "HTTP/1.1 " + std::to_string(status) + " " + response.statusText +
                          "\r\n" + headerLines + "\r\n";
    return response;
}

std::string Other(const CPageHeaders& headers, const std::string& name) {
    const auto found = headers.otherHeaders.find(CInternString(name));
    return found == headers.otherHeaders.end() ? "<none>" : std::string(found->second.View());
}

TEST(DownloadHeadersTest, ReadsTheFieldsTheRecordKeeps) {
    const CPageHeaders headers =
        CBrowserControl::GetHeaders(Response("Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
                                             "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
                                             "Expires: Sunday, 06-Nov-94 08:49:38 GMT\r\n"
                                             "Content-Length: 1234\r\n"
                                             "Content-Type: Text/HTML; charset=ISO-8859-1\r\n"
                                             "ETag: \"abc\"\r\n"
                                             "Server: apache/2.4\r\n"
                                             "Set-Cookie: a=1; Path=/\r\n"
                                             "Set-Cookie: b=2\r\n"
                                             "X-Twice: first\r\n"
                                             "X-Twice: second\r\n"
                                             "content-type: lower case is not skipped\r\n"
                                             "X-Empty:\r\n",
                                             203, "Partial"),
                                    "http://example.invalid/a.gif");
    EXPECT_EQ(headers.status, 203);
    EXPECT_EQ(headers.statusText.View(), "Partial");
    // Last-Modified and Expires both become file times of Unix seconds; Expires is written in the
    // older dash form one second later, giving 784111778.
    EXPECT_EQ(headers.lastModified, UnixTimeToFileTime(784111777));
    EXPECT_EQ(headers.expires, UnixTimeToFileTime(784111778));
    EXPECT_EQ(headers.contentLength, 1234);
    // Type and charset are split at the semicolon and lower-cased, so "Text/HTML;
    // charset=ISO-8859-1" gives "text/html" and "iso-8859-1".
    EXPECT_EQ(headers.mimeType.View(), "text/html");
    EXPECT_EQ(headers.charset.View(), "iso-8859-1");
    EXPECT_EQ(headers.etag.View(), "\"abc\"");
    // An ordinary Server value sets no case flag; the IBM_HTTP_Server case in the next test sets
    // it together with kHeaderIbmServer.
    EXPECT_EQ(headers.flags & kHeaderCaseInsensitive, 0);
    // With no Location header, the location is the requested address.
    EXPECT_EQ(headers.location.View(), "http://example.invalid/a.gif");
    // Each Set-Cookie line adds one entry in order, keeping the text after the colon with its
    // leading space.
    EXPECT_EQ(headers.cookies, (std::vector<std::string>{" a=1; Path=/", " b=2"}));
    // A repeated name keeps only its last value in the map.
    EXPECT_EQ(Other(headers, "X-Twice"), " second");
    // Skipping is by exact name, so the lower-case content-type line stays in the map and does not
    // replace the mime type.
    EXPECT_EQ(Other(headers, "content-type"), " lower case is not skipped");
    EXPECT_EQ(Other(headers, "X-Empty"), "");
    // Set-Cookie lines also land in the map, where the last one wins, besides filling cookies.
    EXPECT_EQ(Other(headers, "Set-Cookie"), " b=2");
    EXPECT_EQ(Other(headers, "Date"), " Sun, 06 Nov 1994 08:49:37 GMT");
    // The headers held in fields of their own never appear in the map.
    for (const char* skipped : {"Content-Type", "Content-Length", "ETag", "Last-Modified",
                                "Expires", "Location", "Cookie"})
        EXPECT_EQ(Other(headers, skipped), "<none>") << skipped;
}

TEST(DownloadHeadersTest, MissingOrUnreadableValuesKeepTheirDefaults) {
    struct Case {
        const char* name;
        std::string lines;
        std::string url;
        int contentLength;
        const char* mimeType;
        const char* location;
    };
    // Without headers, the type comes from the extension of the address path. It is matched
    // without case and ignores the query, and it falls back to text/html when there is no
    // extension, when the extension is unknown or when the dot lies before the last slash. A
    // length that does not parse stays 0, and one past the int range is held at INT_MAX. A
    // Location longer than its 2084-byte buffer ("/" plus 2083 letters plus the terminator) leaves
    // the requested address in place.
    const Case cases[] = {
        {"nothing at all", "", "http://h/dir/", 0, "text/html", "http://h/dir/"},
        {"type from a known extension", "", "http://h/x.GIF?q=1", 0, "image/gif",
         "http://h/x.GIF?q=1"},
        {"a script", "", "http://h/s.js", 0, "text/javascript", "http://h/s.js"},
        {"an unknown extension", "", "http://h/x.zzz", 0, "text/html", "http://h/x.zzz"},
        {"a dot before the last slash", "", "http://h/a.gif/b", 0, "text/html", "http://h/a.gif/b"},
        {"length that is no number", "Content-Length: many\r\n", "http://h/", 0, "text/html",
         "http://h/"},
        {"length beyond the record", "Content-Length: 99999999999999999999\r\n", "http://h/",
         INT_MAX, "text/html", "http://h/"},
        {"a location", "Location: /elsewhere\r\n", "http://h/", 0, "text/html", "/elsewhere"},
        {"a location too long for its buffer", "Location: /" + std::string(2083, 'l') + "\r\n",
         "http://h/", 0, "text/html", "http://h/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPageHeaders headers = CBrowserControl::GetHeaders(Response(c.lines), c.url);
        EXPECT_EQ(headers.contentLength, c.contentLength);
        EXPECT_EQ(headers.mimeType.View(), c.mimeType);
        EXPECT_EQ(headers.location.View(), c.location);
        // With no Last-Modified or Expires, the record keeps 0 and kNeverExpires.
        EXPECT_EQ(headers.lastModified, 0u);
        EXPECT_EQ(headers.expires, kNeverExpires);
    }
    // A 256-character status text does not fit its field and comes back empty.
    EXPECT_EQ(CBrowserControl::GetHeaders(Response("", 200, std::string(256, 's')), "http://h/")
                  .statusText.View(),
              "");
    EXPECT_EQ(
        CBrowserControl::GetHeaders(Response("Server: IBM_HTTP_Server\r\n"), "http://h/").flags,
        kHeaderCaseInsensitive | kHeaderIbmServer);
}

TEST(DownloadHeadersTest, ARawBlockTooLongForItsBufferGivesNoCookiesAndNoMap) {
    // The block with its terminator fills the 2084-byte buffer exactly, or
    // overflows it by one byte.
    const std::string fixed = "Set-Cookie: c=1\r\nContent-Type: text/css\r\nContent-Length: 5\r\n"
                              "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n";
    // base counts the block with an empty pad value plus one byte for the terminator; a pad of
    // 2084 - base + extra bytes then makes the total exactly 2084, or 2085.
    const size_t base = Response(fixed + "X-Pad: \r\n").rawHeaders.size() + 1;
    for (const size_t extra : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(extra);
        const std::string pad(2084 - base + extra, 'p');
        const HttpResponse response = Response(fixed + "X-Pad: " + pad + "\r\n");
        ASSERT_EQ(response.rawHeaders.size() + 1, 2084 + extra);
        const CPageHeaders headers = CBrowserControl::GetHeaders(response, "http://h/");
        // Past the buffer, cookies and the map stay empty, while status, length, type and date are
        // still read.
        EXPECT_EQ(headers.cookies.size(), extra ? 0u : 1u);
        // When the block fits, the two map entries are Set-Cookie and X-Pad, since the other three
        // lines have fields of their own.
        EXPECT_EQ(headers.otherHeaders.size(), extra ? 0u : 2u);
        EXPECT_EQ(headers.status, 200);
        EXPECT_EQ(headers.contentLength, 5);
        EXPECT_EQ(headers.mimeType.View(), "text/css");
        EXPECT_EQ(headers.lastModified, UnixTimeToFileTime(784111777));
    }
}

// The body file lies in the run's temporary folder under a name of the page
// object, with a short plain extension taken from the address.
TEST(DownloadHeadersTest, BodyFileNamesKeepOnlyShortPlainExtensions) {
    CPrefs prefs;
    // prefs serves as g_thePrefs until the end of the test, so the names are checked against its
    // temp folder.
    CGlobalInstall<CPrefs> installPrefs(g_thePrefs, prefs);
    // A subclass whose LoadPage just calls DownloadPage; only GetPageFileName is used on it.
    struct Bare : CBrowserControl {
        CPageHeaders LoadPage(CPage& page, int flags) override { return DownloadPage(page, flags); }
    } control;
    // An extension of one to eight letters is kept with its case and without the query. No
    // extension, nine letters, a % or - character, or a dot before the last slash all give ".htm".
    const struct {
        const char* url;
        const char* extension;
    } cases[] = {
        {"http://h/page.html", ".html"},  {"http://h/Page.PHP?x=1.2", ".PHP"},
        {"http://h/a/b.c/d", ".htm"},     {"http://h/dir/", ".htm"},
        {"http://h/x.", ".htm"},          {"http://h/x.abcdefgh", ".abcdefgh"},
        {"http://h/x.abcdefghi", ".htm"}, {"http://h/x.a%20b", ".htm"},
        {"http://h/x.a-b", ".htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const CLink link(kLinkAnchor, c.url, nullptr);
        const CPage page(link, nullptr);
        const std::string name = control.GetPageFileName(page);
        // The name starts with the temp folder and has no slash after it, so no part of the
        // address path becomes a subfolder.
        EXPECT_EQ(name.rfind(prefs.GetTempFolder(), 0), 0u);
        EXPECT_EQ(name.substr(name.rfind('.')), c.extension);
        EXPECT_EQ(name.find('/', prefs.GetTempFolder().size()), std::string::npos);
    }
}

} // namespace
