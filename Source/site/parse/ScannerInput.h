#pragma once
// The input side shared by every generated scanner: one refill routine over
// an open file or bytes in memory, with the line-end folding that text-mode
// reads had on the platform the scanners were written for.
#include <cstddef>
#include <cstdio>
#include <string_view>

// Buffer geometry of every generated scanner: a 16384-byte buffer refilled
// by reads of at most 8192 bytes.
inline constexpr std::size_t kScannerBufferSize = 16384;
inline constexpr std::size_t kScannerReadSize = 8192;

struct CScannerInput {
    CScannerInput(std::FILE* from, bool text = true) : file(from), textMode(text) {}
    // Reads the bytes in place: they must outlive the reads.
    CScannerInput(std::string_view bytes, bool text = true) : held(bytes), textMode(text) {}

    std::FILE* file = nullptr;
    std::string_view held; // what is left to read when file is null
    // Folds CR LF into LF, also across two reads; a lone CR is kept.
    bool textMode = false;
};

// Fills buffer with at most max bytes (never more than kScannerReadSize);
// 0 means the end of the input. Bytes in memory arrive in the same pieces as
// from a file holding them. A failed read throws a CMsgError.
std::size_t RefillScannerBuffer(CScannerInput& input, char* buffer, std::size_t max);

// The fatal-error hook of the generated scanners: throws a CMsgError with
// ERR_INTERNAL and the scanner's text. It never returns, so the scanner never
// reaches its own exit().
[[noreturn]] void ThrowScannerError(const char* text, const char* sourceFile, int line);
