#pragma once
// What a GET of a page needs of the page, taken when the request is made, so
// that the transfer itself reads nothing of the model: two requests that
// compare equal ask the server the same and treat its answer the same.
#include <cstdint>
#include <string>
#include <vector>

struct CPageRequest {
    std::string url;                  // canonical
    std::vector<std::string> headers; // "Name: value" lines
    std::string fileName;             // where the body goes
    int flags = 0;                    // page request flags
    long timeoutMs = 0;
    // The page's stored answer and marks, which the response is weighed
    // against: its length stands in for a missing one, the rest decides
    // the not-modified test and the known-type test.
    int storedStatus = 0;
    int storedContentLength = 0;
    uint64_t storedLastModified = 0;
    uint64_t storedExpires = 0;
    bool markedChanged = false;
    std::string effectiveMimeType;

    bool operator==(const CPageRequest&) const = default;
};
