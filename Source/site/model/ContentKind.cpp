/*
 * Maps a MIME type to a content kind, first by exact lookup in a fixed table and then by an
 * image/, video/ or audio/ prefix, with "unknown" as the fallback. Both predicates are built on
 * that lookup.
 */
#include "site/model/ContentKind.h"

#include <algorithm>
#include <array>

namespace {

struct KindRow {
    std::string_view mimeType;
    std::string_view kind;
};

constexpr std::array kKinds = {
    KindRow{"text/html", "html"},
    KindRow{"application/xhtml+xml", "html"},
    KindRow{"text/xhtml", "html"},
    KindRow{"text/css", "css"},
    KindRow{"text/javascript", "jscript"},
    KindRow{"text/ecmascript", "jscript"},
    KindRow{"text/javascript1.0", "jscript"},
    KindRow{"text/javascript1.1", "jscript"},
    KindRow{"text/javascript1.2", "jscript"},
    KindRow{"text/javascript1.3", "jscript"},
    KindRow{"text/javascript1.4", "jscript"},
    KindRow{"text/javascript1.5", "jscript"},
    KindRow{"text/jscript", "jscript"},
    KindRow{"text/livescript", "jscript"},
    KindRow{"text/x-javascript", "jscript"},
    KindRow{"text/x-ecmascript", "jscript"},
    KindRow{"application/x-javascript", "jscript"},
    KindRow{"application/x-ecmascript", "jscript"},
    KindRow{"application/javascript", "jscript"},
    KindRow{"application/ecmascript", "jscript"},
    KindRow{"application/x-shockwave-flash", "swf"},
    KindRow{"application/pdf", "ifilter"},
    KindRow{"application/msword", "ifilter"},
    KindRow{"application/vnd.ms-excel", "ifilter"},
    KindRow{"application/vnd.ms-powerpoint", "ifilter"},
    KindRow{"text/plain", "ifilter"},
    KindRow{"text/*", "ifilter"},
};

} // namespace

std::string_view GetContentKind(std::string_view mimeType) {
    const auto row = std::find_if(kKinds.begin(), kKinds.end(),
                                  [&](const KindRow& r) { return r.mimeType == mimeType; });
    if (row != kKinds.end())
        return row->kind;
    if (mimeType.starts_with("image/"))
        return "img";
    if (mimeType.starts_with("video/") || mimeType.starts_with("audio/"))
        return "media";
    return "unknown";
}

// So "text/xml" is unknown here even though IsTextMimeType accepts it.
bool IsKnownMimeType(std::string_view mimeType) { return GetContentKind(mimeType) != "unknown"; }

bool IsTextMimeType(std::string_view mimeType) {
    // This is a substring search, not a prefix test: "text/xml" and "x-text/foo" both count as
    // text even though their kind is unknown.
    if (mimeType.find("text/") != std::string_view::npos)
        return true;
    const std::string_view kind = GetContentKind(mimeType);
    // Reached only for types without "text/", such as "application/javascript" or
    // "application/xhtml+xml".
    return kind == "html" || kind == "css" || kind == "jscript";
}
