#pragma once
// The input side shared by every generated scanner: one refill routine over
// an open file, with the line-end folding that text-mode reads had on the
// platform the scanners were written for.
#include <cstddef>
#include <cstdio>

// Buffer geometry of every generated scanner: a 16384-byte buffer refilled
// by reads of at most 8192 bytes.
inline constexpr std::size_t kScannerBufferSize = 16384;
inline constexpr std::size_t kScannerReadSize = 8192;

struct CScannerInput {
    std::FILE* file = nullptr;
    // Folds CR LF into LF, also across two reads; a lone CR is kept.
    bool textMode = false;
};

// Fills buffer with at most max bytes (never more than kScannerReadSize);
// 0 means the end of the file. A failed read throws a CMsgError.
std::size_t RefillScannerBuffer(CScannerInput& input, char* buffer, std::size_t max);

// The fatal-error hook of the generated scanners: throws a CMsgError with
// ERR_INTERNAL and the scanner's text. It never returns, so the scanner never
// reaches its own exit().
[[noreturn]] void ThrowScannerError(const char* text, const char* sourceFile, int line);
