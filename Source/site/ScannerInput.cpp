#include "site/ScannerInput.h"

#include "foundation/Error.h"

#include <algorithm>
#include <cstring>

std::size_t RefillScannerBuffer(CScannerInput& input, char* buffer, std::size_t max) {
    max = std::min(max, kScannerReadSize);
    if (max == 0)
        return 0;
    // Bytes read before a failure are handed out first; the failure throws
    // on the next call.
    const std::size_t n = std::fread(buffer, 1, max, input.file);
    if (n == 0 && std::ferror(input.file))
        ThrowScannerError("input in flex scanner failed", ERR_HERE);
    if (!input.textMode || n == 0)
        return n;
    // Runs between CRs move down over the CRs of the pairs dropped so far.
    std::size_t out = 0;
    for (std::size_t i = 0; i < n;) {
        const auto* cr = static_cast<const char*>(std::memchr(buffer + i, '\r', n - i));
        const std::size_t runEnd = cr ? static_cast<std::size_t>(cr - buffer) : n;
        std::memmove(buffer + out, buffer + i, runEnd - i);
        out += runEnd - i;
        i = runEnd;
        if (i == n)
            break;
        if (i + 1 >= n || buffer[i + 1] != '\n')
            buffer[out++] = '\r';
        ++i;
    }
    // A CR at the end of the read may be the first half of a pair: peek (a
    // failed peek keeps the CR and fails the next call).
    if (buffer[out - 1] == '\r') {
        const int next = std::fgetc(input.file);
        if (next == '\n')
            buffer[out - 1] = '\n';
        else if (next != EOF)
            std::ungetc(next, input.file);
    }
    return out;
}

void ThrowScannerError(const char* text, const char* sourceFile, int line) {
    throw CMsgError(ERR_INTERNAL, text ? text : "", sourceFile, line);
}
