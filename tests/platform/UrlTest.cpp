/*
 * Checks the url helpers against one table of (base, reference, expected) rows: a row with a base
 * resolves the reference with url::combine, and a row without one canonicalizes the reference
 * alone with url::canonicalize. The same table is replayed through Qt's resolver for the plain RFC
 * rows, and fed back through canonicalize to show that each expected form is a fixed point.
 * Separate tests cover splitting an address into parts, converting between file paths and file
 * URLs, and producing the escaped form sent in a request.
 */
#include "platform/Url.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Marks rows whose call must return no value, so that a failure and a success compare as one
// string.
constexpr const char* kFails = "<fails>";

// Maps an empty result to kFails and any other to its text, so EXPECT_EQ prints either outcome
// readably.
std::string Show(const std::optional<std::string>& s) { return s ? *s : kFails; }

struct Case {
    const char* base; // nullptr: canonicalize the ref alone
    const char* ref;
    const char* expected;
};

// The rules that decide page identity, in one table.
const Case kCases[] = {
    // RFC 3986 5.4.1, normal examples (an empty path of a host address is "/").
    {"http://a/b/c/d;p?q", "g:h", "g:h"},
    {"http://a/b/c/d;p?q", "g", "http://a/b/c/g"},
    {"http://a/b/c/d;p?q", "./g", "http://a/b/c/g"},
    {"http://a/b/c/d;p?q", "g/", "http://a/b/c/g/"},
    {"http://a/b/c/d;p?q", "/g", "http://a/g"},
    {"http://a/b/c/d;p?q", "//g", "http://g/"},
    {"http://a/b/c/d;p?q", "?y", "http://a/b/c/d;p?y"},
    {"http://a/b/c/d;p?q", "g?y", "http://a/b/c/g?y"},
    {"http://a/b/c/d;p?q", "#s", "http://a/b/c/d;p?q#s"},
    {"http://a/b/c/d;p?q", "g#s", "http://a/b/c/g#s"},
    {"http://a/b/c/d;p?q", "g?y#s", "http://a/b/c/g?y#s"},
    {"http://a/b/c/d;p?q", ";x", "http://a/b/c/;x"},
    {"http://a/b/c/d;p?q", "g;x", "http://a/b/c/g;x"},
    {"http://a/b/c/d;p?q", "g;x?y#s", "http://a/b/c/g;x?y#s"},
    {"http://a/b/c/d;p?q", "", "http://a/b/c/d;p?q"},
    {"http://a/b/c/d;p?q", ".", "http://a/b/c/"},
    {"http://a/b/c/d;p?q", "./", "http://a/b/c/"},
    {"http://a/b/c/d;p?q", "..", "http://a/b/"},
    {"http://a/b/c/d;p?q", "../", "http://a/b/"},
    {"http://a/b/c/d;p?q", "../g", "http://a/b/g"},
    {"http://a/b/c/d;p?q", "../..", "http://a/"},
    {"http://a/b/c/d;p?q", "../../", "http://a/"},
    {"http://a/b/c/d;p?q", "../../g", "http://a/g"},
    // RFC 3986 5.4.2, abnormal examples; "http:g" is read as browsers read it.
    {"http://a/b/c/d;p?q", "../../../g", "http://a/g"},
    {"http://a/b/c/d;p?q", "../../../../g", "http://a/g"},
    {"http://a/b/c/d;p?q", "/./g", "http://a/g"},
    {"http://a/b/c/d;p?q", "/../g", "http://a/g"},
    {"http://a/b/c/d;p?q", "g.", "http://a/b/c/g."},
    {"http://a/b/c/d;p?q", ".g", "http://a/b/c/.g"},
    {"http://a/b/c/d;p?q", "g..", "http://a/b/c/g.."},
    {"http://a/b/c/d;p?q", "..g", "http://a/b/c/..g"},
    {"http://a/b/c/d;p?q", "./../g", "http://a/b/g"},
    {"http://a/b/c/d;p?q", "./g/.", "http://a/b/c/g/"},
    {"http://a/b/c/d;p?q", "g/./h", "http://a/b/c/g/h"},
    {"http://a/b/c/d;p?q", "g/../h", "http://a/b/c/h"},
    {"http://a/b/c/d;p?q", "g;x=1/./y", "http://a/b/c/g;x=1/y"},
    {"http://a/b/c/d;p?q", "g;x=1/../y", "http://a/b/c/y"},
    {"http://a/b/c/d;p?q", "g?y/./x", "http://a/b/c/g?y/./x"},
    {"http://a/b/c/d;p?q", "g?y/../x", "http://a/b/c/g?y/../x"},
    {"http://a/b/c/d;p?q", "g#s/./x", "http://a/b/c/g#s/./x"},
    {"http://a/b/c/d;p?q", "g#s/../x", "http://a/b/c/g#s/../x"},
    {"http://a/b/c/d;p?q", "http:g", "http://a/b/c/g"},
    // Scheme and host case, ports, empty paths.
    {nullptr, "HTTP://Host.Example/Path/A.htm", "http://host.example/Path/A.htm"},
    {nullptr, "http://a:80/x", "http://a/x"},
    {nullptr, "https://a:443", "https://a/"},
    {nullptr, "http://a:8080/", "http://a:8080/"},
    {nullptr, "http://a:/", "http://a/"},
    {nullptr, "http://a:99999/", kFails},
    {nullptr, "http://a:8o/", kFails},
    {nullptr, "http:///x", kFails},
    {nullptr, "http:x", kFails},
    {nullptr, "www.example.com", kFails},
    {nullptr, "http://[::1]:8080/a", "http://[::1]:8080/a"},
    {nullptr, "http://User:Pw@A/", "http://User:Pw@a/"},
    // Escapes: decoded only where the request stays the same.
    {nullptr, "http://a/%7Euser/%41%62%2d%5F", "http://a/~user/Ab-_"},
    {nullptr, "http://a/a%20b.htm", "http://a/a b.htm"},
    {nullptr, "http://a/a%3fb.htm", "http://a/a%3Fb.htm"},
    {nullptr, "http://a/a%2Fb/%23c%25d", "http://a/a%2Fb/%23c%25d"},
    {nullptr, "http://a/s?q=a%26b&c=%3D", "http://a/s?q=a%26b&c=%3D"},
    {nullptr, "http://a/%C3%A9t%C3%A9", "http://a/\xC3\xA9t\xC3\xA9"},
    {nullptr, "http://a/%E9t%E9", "http://a/%E9t%E9"},
    {nullptr, "http://a/%C3", "http://a/%C3"},
    {nullptr, "http://a/%00x%5c", "http://a/%00x%5C"},
    {nullptr, "http://a/%zz%", "http://a/%zz%"},
    {nullptr, "http://a/b/%2E%2E/c", "http://a/c"},
    {nullptr, "http://a/\xC3\xA9 x", "http://a/\xC3\xA9 x"},
    // Blanks around and line ends inside an address are dropped.
    {nullptr, "  http://a/b\n/c\t.htm \r\n", "http://a/b/c.htm"},
    {nullptr, "http://a/b\x01", "http://a/b"},
    {nullptr, "http://a/b\x01x", "http://a/b%01x"},
    // Opaque schemes keep their text.
    {nullptr, "MAILTO:Someone@Example.com", "mailto:Someone@Example.com"},
    {nullptr, "javascript:void(0)", "javascript:void(0)"},
    {"http://a/b/", "mailto:x@y", "mailto:x@y"},
    {"http://a/b/", "javascript:go('/x')", "javascript:go('/x')"},
    // Other references against a page.
    {"http://a/b/c.htm", "//other/p", "http://other/p"},
    {"http://a/b/c.htm", "HTTP://Host/", "http://host/"},
    {"http://a/b/c.htm?x=1", "?q", "http://a/b/c.htm?q"},
    {"http://a/b/c.htm#top", "", "http://a/b/c.htm"},
    {"https://a:8443/b/c.htm", "../d.htm", "https://a:8443/d.htm"},
    {"http://a/b/c.htm", "ftp://f.example/x", "ftp://f.example/x"},
    // File addresses.
    {nullptr, "file:///home/u/site/index.htm", "file:///home/u/site/index.htm"},
    {"file:///home/u/site/index.htm", "sub/a b.htm", "file:///home/u/site/sub/a b.htm"},
    {"file:///home/u/site/index.htm", "../up.htm", "file:///home/u/up.htm"},
    {nullptr, "FILE://localhost/x/y", "file://localhost/x/y"},
};

TEST(Url, ResolutionTable) {
    for (const Case& c : kCases) {
        const auto got = c.base ? url::combine(c.base, c.ref) : url::canonicalize(c.ref);
        EXPECT_EQ(Show(got), c.expected)
            << "base '" << (c.base ? c.base : "") << "' ref '" << c.ref << "'";
    }
}

// Our forms agree with Qt's reading where both decode nothing.
TEST(Url, ResolutionAgreesWithQtOnRfcExamples) {
    // Only rows with this base are replayed against Qt.
    const QUrl base(QStringLiteral("http://a/b/c/d;p?q"));
    for (const Case& c : kCases) {
        // 'http:g' and '//g' are skipped because the table reads them differently from the strict
        // RFC result: 'http:g' resolves against the base like a relative 'g', and '//g' gains the
        // '/' path that an empty host path gets here.
        if (!c.base || std::string_view(c.base) != "http://a/b/c/d;p?q" ||
            std::string_view(c.ref) == "http:g" || std::string_view(c.ref) == "//g")
            continue;
        const QString qt = base.resolved(QUrl(QString::fromUtf8(c.ref))).toString();
        EXPECT_EQ(qt.toStdString(), c.expected) << c.ref;
    }
}

// Every successful expected form, fed back to canonicalize, must come out unchanged, so
// canonicalizing a canonical address never alters it.
TEST(Url, CanonicalFormIsStable) {
    for (const Case& c : kCases) {
        if (std::string_view(c.expected) == kFails)
            continue;
        EXPECT_EQ(Show(url::canonicalize(c.expected)), c.expected);
    }
}

// crack splits without canonicalizing: the host keeps its case 'Host', the query keeps its leading
// '?' and the fragment its '#'. A scheme without its own Scheme value, such as data, still cracks
// as Scheme::Unknown, while text with no scheme or with a non-numeric port returns no value.
TEST(Url, Crack) {
    const auto p = url::crack("https://u@Host:8443/a/b.htm?x=1#f");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->scheme, "https");
    EXPECT_EQ(p->id, url::Scheme::Https);
    EXPECT_EQ(p->userInfo, "u");
    EXPECT_EQ(p->host, "Host");
    EXPECT_EQ(p->port, 8443);
    EXPECT_EQ(p->path, "/a/b.htm");
    EXPECT_EQ(p->query, "?x=1");
    EXPECT_EQ(p->fragment, "#f");

    // An opaque scheme has no authority, so everything after the colon lands in path.
    const auto mail = url::crack("mailto:a@b");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->id, url::Scheme::Mailto);
    EXPECT_FALSE(mail->hasAuthority);
    EXPECT_EQ(mail->path, "a@b");

    EXPECT_EQ(url::crack("data:text/plain,x")->id, url::Scheme::Unknown);
    EXPECT_FALSE(url::crack("no scheme"));
    EXPECT_FALSE(url::crack("http://a:bad/"));
}

// makeFileUrl escapes '%', '#' and '?', which would otherwise read as an escape, a fragment or a
// query, and leaves the space as it is; filePath undoes the escapes. A 'localhost' host counts as
// local, while any other host or a non-file scheme yields no path.
TEST(Url, FileUrls) {
    const std::string u = url::makeFileUrl("/tmp/a b/c%d#e?.htm");
    EXPECT_EQ(u, "file:///tmp/a b/c%25d%23e%3F.htm");
    EXPECT_EQ(Show(url::canonicalize(u)), u);
    EXPECT_EQ(Show(url::filePath(u)), "/tmp/a b/c%d#e?.htm");
    EXPECT_EQ(Show(url::filePath("file://localhost/x%20y")), "/x y");
    EXPECT_EQ(Show(url::filePath("file://server/share/x")), kFails);
    EXPECT_EQ(Show(url::filePath("http://a/x")), kFails);
}

// toRequestUri gives the form sent on the wire: the fragment is dropped; spaces, non-ASCII bytes
// and characters such as '"', '|', '{' and '}' are percent-escaped; a '%' not followed by two hex
// digits becomes '%25'; existing escapes stay; a non-ASCII host becomes its 'xn--' form; and an
// empty path becomes '/'. A space in the host fails.
TEST(Url, RequestForm) {
    // The host literal below is split after '\xBC' because a C++ hex escape keeps reading hex
    // digits, and the next letter 'c' is one; joined, the escape would swallow it.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://a/a b.htm#frag", "http://a/a%20b.htm"},
        {"http://a/\xC3\xA9?q=\"x\"|{}", "http://a/%C3%A9?q=%22x%22%7C%7B%7D"},
        {"http://a/50%", "http://a/50%25"},
        {"http://a/a%3Fb", "http://a/a%3Fb"},
        {"http://b\xC3\xBC"
         "cher.example/",
         "http://xn--bcher-kva.example/"},
        {"http://a:8080", "http://a:8080/"},
        {"http://a b/", kFails},
        {"mailto:a b@c", "mailto:a%20b@c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(url::toRequestUri(c.in)), c.out) << c.in;
}

} // namespace
