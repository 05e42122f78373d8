#include "site/parse/ScannerInput.h"

#include "foundation/Error.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Copies n bytes from raw to out with each CR LF folded into LF; a CR last
// in raw is copied. Returns the number of bytes written (at most n). Pages
// held as text have a CR on every line: the bytes between are copied 16 at
// a time in one pass, not moved down once per line.
std::size_t CopyFoldingLineEnds(const char* raw, std::size_t n, char* out) {
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < n) {
#ifdef __SSE2__
        // out never runs ahead of raw, so a whole block stored at o stays
        // within the n bytes out may hold.
        const __m128i crs = _mm_set1_epi8('\r');
        while (n - i >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), block);
            const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(block, crs));
            if (hits != 0) {
                const auto before =
                    static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
                i += before;
                o += before;
                break;
            }
            i += 16;
            o += 16;
        }
        if (i == n)
            break;
#endif
        const char byte = raw[i++];
        if (byte != '\r' || i == n || raw[i] != '\n')
            out[o++] = byte;
    }
    return o;
}

} // namespace

std::size_t RefillScannerBuffer(CScannerInput& input, char* buffer, std::size_t max) {
    max = std::min(max, kScannerReadSize);
    if (max == 0)
        return 0;
    if (!input.file) {
        // Held bytes are folded straight into the buffer: one copy, no stream.
        const std::size_t n = std::min(max, input.held.size());
        if (!input.textMode) {
            std::memcpy(buffer, input.held.data(), n);
            input.held.remove_prefix(n);
            return n;
        }
        const std::size_t out = CopyFoldingLineEnds(input.held.data(), n, buffer);
        input.held.remove_prefix(n);
        if (out != 0 && buffer[out - 1] == '\r' && input.held.starts_with('\n')) {
            buffer[out - 1] = '\n';
            input.held.remove_prefix(1);
        }
        return out;
    }
    // Bytes read before a failure are handed out first; the failure throws
    // on the next call.
    char raw[kScannerReadSize];
    char* const target = input.textMode ? raw : buffer;
    const std::size_t n = std::fread(target, 1, max, input.file);
    if (n == 0 && std::ferror(input.file))
        ThrowScannerError("input in flex scanner failed", ERR_HERE);
    if (!input.textMode || n == 0)
        return n;
    const std::size_t out = CopyFoldingLineEnds(raw, n, buffer);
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
