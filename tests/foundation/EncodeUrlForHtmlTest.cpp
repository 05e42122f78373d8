/*
 * EncodeUrlForHtml by mode. In mode 2, a raw '&' becomes "&amp;" unless it already starts an
 * entity, but is left raw when the path has a ';'. All modes lower-case the scheme and host and
 * decode %41, while only mode 0 percent-encodes the space. A backslash turns into '/', and quotes,
 * apostrophes and angle brackets always come out percent-encoded.
 */
#include "foundation/EncodeUrlForHtml.h"

#include <gtest/gtest.h>

namespace {

TEST(EncodeUrlForHtml, Table) {
    const struct {
        const char* in;
        int mode;
        const char* out;
    } cases[] = {
        {"http://a/s?x=1&y=2", 2, "http://a/s?x=1&amp;y=2"},
        {"http://a/s?x=1&amp;y=2", 2, "http://a/s?x=1&amp;y=2"},
        {"http://a/s?x=1&y=2;", 2, "http://a/s?x=1&amp;y=2;"},
        {"http://a/s;p?x=1&y=2", 2, "http://a/s;p?x=1&y=2"},
        {"HTTP://A/%41 b.htm", 2, "http://a/A b.htm"},
        {"HTTP://A/%41 b.htm", 0, "http://a/A%20b.htm"},
        {"not a url\\x", 2, "not a url/x"},
        // Quotes and angle brackets never come out raw, in any mode.
        {"http://a/x\"onmouseover=\"f()", 2, "http://a/x%22onmouseover=%22f()"},
        {"http://a/it's<b>", 2, "http://a/it%27s%3Cb%3E"},
        {"http://a/it's<b>", 0, "http://a/it%27s%3Cb%3E"},
        {"javascript:alert('x')", 1, "javascript:alert(%27x%27)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeUrlForHtml(c.in, c.mode), c.out) << c.in << " mode " << c.mode;
}

} // namespace
