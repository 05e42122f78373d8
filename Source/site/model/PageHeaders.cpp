/*
 * Parses a Content-Type value into a lower-case MIME type and charset. It also maps HTTP statuses
 * to the effective and "ok" readings the model uses, and estimates the memory a header record
 * holds.
 */
#include "site/model/PageHeaders.h"

#include "platform/AsciiNoCase.h"

int GetEffectiveStatus(int status) {
    // For example, 301 reads as 200, while 304 and 404 stay as they are.
    return status >= 300 && status <= 399 && status != kStatusNotModified ? kStatusOk : status;
}

bool IsStatusOk(int status) {
    return status == kStatusOk || (status >= 300 && status <= 399) ||
           (status >= kStatusNotVisited && status <= kStatusNotCollected);
}

void CPageHeaders::SetContentType(std::string_view text) {
    const std::string lower = LowerAscii(text);
    // A semicolon marks the first parameter, and a comma is accepted only when there is no
    // semicolon: for "text/html; charset=UTF-8" the type is "text/html".
    std::size_t separator = lower.find(';');
    if (separator == std::string::npos)
        separator = lower.find(',');
    if (separator == std::string::npos) {
        mimeType.Assign(lower);
        return;
    }
    mimeType.Assign(std::string_view(lower).substr(0, separator));
    // The search starts at the separator so that the type itself cannot match; 8 is the length of
    // "charset=".
    const std::size_t at = lower.find("charset=", separator);
    if (at == std::string::npos)
        return;
    // The charset ends at the next parameter.
    std::string_view value = std::string_view(lower).substr(at + 8);
    SetCharset(value.substr(0, value.find(';')));
}

void CPageHeaders::SetCharset(std::string_view value) {
    // Quotes and blanks around the name would defeat every test of it.
    std::string name;
    for (char c : value)
        if (c != '"' && c != '\'')
            name += FoldAsciiCase(c);
    // For "\"UTF-8\" " the quotes go, the case is folded and the blanks are trimmed, which gives
    // "utf-8"; a value of only blanks or quotes leaves the charset empty.
    const std::size_t first = name.find_first_not_of(" \t");
    const std::size_t last = name.find_last_not_of(" \t");
    charset.Assign(first == std::string::npos
                       ? std::string_view()
                       : std::string_view(name).substr(first, last - first + 1));
}

std::size_t CPageHeaders::EstimateMemory() const {
    std::size_t bytes = sizeof(*this);
    for (const std::string& c : cookies)
        bytes += sizeof(c) + c.size();
    // Each map entry is counted as two strings plus four pointers of node overhead, an estimate
    // rather than an exact size.
    bytes += otherHeaders.size() * (2 * sizeof(CInternString) + 4 * sizeof(void*));
    return bytes;
}
