#pragma once
// The content kind of a MIME type, which decides how a page is checked and
// whether the download layer writes its body as text. Kept below the checker
// because the download layer needs it too.
#include <string_view>

// "html", "css", "jscript", "swf", "ifilter", "img", "media" or "unknown".
// Types are compared exactly, letter case included.
std::string_view GetContentKind(std::string_view mimeType);

// The kind is not "unknown".
bool IsKnownMimeType(std::string_view mimeType);

// The type contains "text/", or its kind is "html", "css" or "jscript".
bool IsTextMimeType(std::string_view mimeType);
