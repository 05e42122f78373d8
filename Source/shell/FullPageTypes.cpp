/*
 * Decides from a MIME type, and when needed from the file's first bytes, whether the browser pane
 * shows a download itself. Types are reduced to a lowercase bare form before they are compared.
 * The Accept Types test gets the type as received.
 */
#include "shell/FullPageTypes.h"

#include "platform/AsciiNoCase.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace {

constexpr std::size_t kSniffBytes = 128;

// Text types the engine offers as a download instead of showing them.
constexpr std::array<std::string_view, 7> kDownloadedTextTypes = {"text/csv",
                                                                  "text/calendar",
                                                                  "text/vcard",
                                                                  "text/x-vcard",
                                                                  "text/rtf",
                                                                  "text/tab-separated-values",
                                                                  "text/comma-separated-values"};

constexpr std::array<std::string_view, 6> kShownApplicationTypes = {
    "application/xml",        "application/xhtml+xml",  "application/json",
    "application/javascript", "application/ecmascript", "application/x-javascript"};

// Drops parameters and surrounding spaces, then lowercases: " Text/HTML ; charset=utf-8" gives
// "text/html".
std::string BareType(std::string_view mimeType) {
    std::string_view type = mimeType.substr(0, mimeType.find(';'));
    while (!type.empty() && type.back() == ' ')
        type.remove_suffix(1);
    while (!type.empty() && type.front() == ' ')
        type.remove_prefix(1);
    return LowerAscii(type);
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The file's first bytes hold a byte-order mark or no NUL byte; an empty or
// unreadable file is no text.
bool LooksLikeText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    char bytes[kSniffBytes];
    in.read(bytes, sizeof bytes);
    // A short read leaves the stream failed, so gcount gives how many bytes came in.
    const std::size_t read = in ? sizeof bytes : static_cast<std::size_t>(in.gcount());
    if (read == 0)
        return false;
    const std::string_view head(bytes, read);
    // The UTF-8, UTF-16 big-endian and UTF-16 little-endian marks are tested before the NUL test,
    // since UTF-16 text holds NUL bytes.
    if (head.starts_with("\xEF\xBB\xBF") || head.starts_with("\xFE\xFF") ||
        head.starts_with("\xFF\xFE"))
        return true;
    return head.find('\0') == std::string_view::npos;
}

} // namespace

bool IsEngineShownType(std::string_view mimeType) {
    const std::string type = BareType(mimeType);
    if (type.starts_with("text/"))
        return std::find(kDownloadedTextTypes.begin(), kDownloadedTextTypes.end(), type) ==
               kDownloadedTextTypes.end();
    if (type.starts_with("image/"))
        return true;
    return std::find(kShownApplicationTypes.begin(), kShownApplicationTypes.end(), type) !=
               kShownApplicationTypes.end() ||
           (type.starts_with("application/") &&
            (type.ends_with("+xml") || type.ends_with("+json")));
}

bool CanShowFullPageOf(const std::string& file, std::string_view mimeType,
                       const std::function<bool(std::string_view)>& isAccepted) {
    const std::string type = BareType(mimeType);
    // A substring test, so these also match with text around them.
    if (Contains(type, "text/plain") || Contains(type, "text/html") || Contains(type, "text/xml") ||
        Contains(type, "image/"))
        return true;
    // Passed the type as received, parameters included.
    if (!isAccepted(mimeType))
        return false;
    // The file is read only when the type alone does not decide.
    return IsEngineShownType(type) || LooksLikeText(file);
}
