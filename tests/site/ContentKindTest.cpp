/*
 * Checks, case by case, the kind name and the known and text flags that three lookups give each
 * MIME type. Matching is exact: "TEXT/HTML" and "text/html " find no kind, yet the trailing-space
 * one still counts as text.
 */
#include "site/model/ContentKind.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentKindTest, KindsMatchExactlyWithPrefixRulesOnlyForMedia) {
    struct Case {
        const char* mimeType;
        // The name GetContentKind returns, "unknown" where no kind matches.
        const char* kind;
        bool known;
        bool text;
    };
    const Case cases[] = {
        {"text/html", "html", true, true},
        {"TEXT/HTML", "unknown", false, false},
        {"text/html ", "unknown", false, true},
        {"application/xhtml+xml", "html", true, true},
        {"text/javascript1.5", "jscript", true, true},
        {"application/ecmascript", "jscript", true, true},
        {"text/css", "css", true, true},
        {"application/x-shockwave-flash", "swf", true, false},
        {"application/pdf", "ifilter", true, false},
        {"text/plain", "ifilter", true, true},
        {"text/*", "ifilter", true, true},
        {"text/xml", "unknown", false, true},
        {"image/png", "img", true, false},
        {"audio/mpeg", "media", true, false},
        {"application/octet-stream", "unknown", false, false},
        {"", "unknown", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mimeType);
        EXPECT_EQ(GetContentKind(c.mimeType), c.kind);
        // In this table a type is known exactly when its kind is not "unknown".
        EXPECT_EQ(IsKnownMimeType(c.mimeType), c.known);
        // Text does not follow the kind: "text/xml" is text without a kind.
        EXPECT_EQ(IsTextMimeType(c.mimeType), c.text);
    }
}

} // namespace
