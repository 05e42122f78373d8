#pragma once
// Whether the browser pane can show a downloaded page itself, rather than
// handing it to a program outside it.
#include <functional>
#include <string>
#include <string_view>

// Plain text, HTML, XML and images always; any other type only when the
// Accept Types setting lists it (isAccepted) and either the engine shows it
// as a page of its own, or the file's first 128 bytes look like text (a
// byte-order mark, or no NUL byte). An empty or unreadable file cannot be
// shown, and neither can a page without a type (no list accepts it).
bool CanShowFullPageOf(const std::string& file, std::string_view mimeType,
                       const std::function<bool(std::string_view)>& isAccepted);

// The types the engine lays out itself besides plain text, HTML, XML and
// images (letter case ignored): other text types, scripts, JSON and XML
// dialects. The PDF viewer is off in the program's pages.
bool IsEngineShownType(std::string_view mimeType);
