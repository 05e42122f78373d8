/*
 * Checks that SetContentType splits a Content-Type value into a lowercased MIME type and a
 * charset, and that it keeps a charset already held when the text names none. Also checks which
 * statuses GetEffectiveStatus maps to 200, what a default CPageHeaders holds, and that a copy
 * keeps its own cookies and other headers.
 */
#include "site/model/PageHeaders.h"

#include <gtest/gtest.h>

namespace {

TEST(PageHeaders, ContentType) {
    // Each case presets the charset, parses the text, then compares both fields. For example,
    // "text/html ;charset=x" keeps the blank before ';' in the MIME type, a comma separates
    // parameters like ';' does, and quotes around a charset are dropped.
    const struct {
        const char* before; // charset held before
        const char* text;
        const char* mime;
        const char* charset;
    } cases[] = {
        {"", "text/html; charset=UTF-8", "text/html", "utf-8"},
        {"", "TEXT/HTML", "text/html", ""},
        {"iso-8859-1", "text/plain", "text/plain", "iso-8859-1"},
        {"", "text/html ;charset=x", "text/html ", "x"},
        {"", "text/html,charset=koi8-r", "text/html", "koi8-r"},
        {"", "text/html; charset=\"utf-8\"; x=y", "text/html", "utf-8"},
        {"old", "text/html; q=1", "text/html", "old"},
        {"", "text/html; charset=", "text/html", ""},
    };
    for (const auto& c : cases) {
        CPageHeaders h;
        h.charset.Assign(c.before);
        h.SetContentType(c.text);
        EXPECT_EQ(h.mimeType.View(), c.mime) << c.text;
        EXPECT_EQ(h.charset.View(), c.charset) << c.text;
    }
}

TEST(PageHeaders, EffectiveStatusAndCopies) {
    // Redirect statuses 301 to 399 count as 200, except 304, which stays as it is. Codes outside
    // that range, even -1, pass through unchanged.
    EXPECT_EQ(GetEffectiveStatus(301), 200);
    EXPECT_EQ(GetEffectiveStatus(304), 304);
    EXPECT_EQ(GetEffectiveStatus(399), 200);
    EXPECT_EQ(GetEffectiveStatus(404), 404);
    EXPECT_EQ(GetEffectiveStatus(-1), -1);

    CPageHeaders h;
    h.etag.Assign("\"abc\"");
    h.AddCookie("a=1");
    h.otherHeaders[CInternString("Server")] = CInternString(" test");
    // The copy is taken before the original's lists are cleared. The copy still holding its cookie
    // and its Server header shows those containers are not shared with the original.
    const CPageHeaders copy = h;
    EXPECT_EQ(copy.etag, h.etag); // shared text
    h.cookies.clear();
    h.otherHeaders.clear();
    EXPECT_EQ(copy.cookies.size(), 1u);
    EXPECT_EQ(copy.otherHeaders.at(CInternString("Server")).View(), " test");
    // A fresh header set never expires and holds redirect status 1000, which the Status test shows
    // reading as "Unvisited".
    EXPECT_EQ(copy.expires, kNeverExpires);
    EXPECT_EQ(copy.redirectStatus, 1000);
}

} // namespace
