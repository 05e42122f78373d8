/*
 * Encodes and decodes RLE8. EncodeRow uses RunLength to split a row into encoded runs of 2 to 255
 * equal bytes and literal stretches. EncodeRle8 feeds the rows bottom-up and ends each row with an
 * end-of-line or end-of-bitmap pair. DecodeRle8 reads the code two bytes at a time and writes into
 * a top-to-bottom buffer through a bounds-checked target, returning nothing for code that would
 * write outside it.
 */
#include "site/store/Rle8Codec.h"

#include <algorithm>
#include <cstddef>

namespace {

// A run's length is a single count byte.
constexpr std::size_t kMaxRun = 255;
// Shorter literal stretches cost less as encoded runs of one.
constexpr std::size_t kMinAbsolute = 3;

std::size_t RunLength(std::span<const uint8_t> row, std::size_t x) {
    // The result is at least 1, at most kMaxRun, and never passes the row's end.
    std::size_t n = 1;
    while (x + n < row.size() && n < kMaxRun && row[x + n] == row[x])
        ++n;
    return n;
}

void EncodeRow(std::span<const uint8_t> row, std::vector<uint8_t>& out) {
    std::size_t x = 0;
    while (x < row.size()) {
        const std::size_t run = RunLength(row, x);
        if (run >= 2) {
            out.push_back(uint8_t(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        // A literal stretch ends where a run of two or more begins.
        std::size_t end = x + 1;
        // A literal stretch stops before a run of two or more, and after at most 255 bytes.
        while (end < row.size() && end - x < kMaxRun && RunLength(row, end) < 2)
            ++end;
        const std::size_t n = end - x;
        // Absolute mode needs at least three bytes, because a second byte of 0, 1 or 2 is read as
        // end of line, end of bitmap or delta. Stretches of one or two bytes are written as runs
        // of one, costing two bytes each.
        if (n < kMinAbsolute) {
            for (std::size_t i = x; i < end; ++i) {
                out.push_back(1);
                out.push_back(row[i]);
            }
        } else {
            out.push_back(0);
            out.push_back(uint8_t(n));
            out.insert(out.end(), row.begin() + std::ptrdiff_t(x),
                       row.begin() + std::ptrdiff_t(end));
            // An odd count gets a pad byte: 5 literals take 0, 5, five bytes and a 0, which is 8
            // bytes.
            if (n % 2)
                out.push_back(0); // absolute runs keep 16-bit alignment
        }
        x = end;
    }
}

} // namespace

std::vector<uint8_t> EncodeRle8(int32_t width, int32_t height, std::span<const uint8_t> pixels) {
    std::vector<uint8_t> out;
    const auto w = std::size_t(width);
    // The bottom row is encoded first, so rows come out in the bitmap's bottom-up order.
    for (int32_t y = height - 1; y >= 0; --y) {
        EncodeRow(pixels.subspan(std::size_t(y) * w, w), out);
        out.push_back(0);
        // The top row, y == 0, is written last, so the end-of-bitmap pair closes the code.
        out.push_back(y == 0 ? 1 : 0); // end of bitmap after the top row, else end of line
    }
    return out;
}

std::optional<std::vector<uint8_t>> DecodeRle8(std::span<const uint8_t> code, int32_t width,
                                               int32_t height) {
    const auto w = std::size_t(width);
    const auto h = std::size_t(height);
    // The buffer starts zero-filled, so pixels that the code skips stay 0.
    std::vector<uint8_t> pixels(w * h, 0);
    std::size_t x = 0;
    std::size_t row = 0; // counted from the bottom
    auto target = [&](std::size_t n) -> uint8_t* {
        // Every step keeps x at or below w, so w - x cannot wrap. The target is null when the row
        // lies above the top or n bytes do not fit in the rest of the row.
        if (row >= h || n > w - x)
            return nullptr;
        // Rows are counted from the bottom: row 0 maps to buffer line h - 1.
        return &pixels[(h - 1 - row) * w + x];
    };
    std::size_t at = 0;
    // A single trailing byte is ignored.
    while (code.size() - at >= 2) {
        const uint8_t first = code[at];
        const uint8_t second = code[at + 1];
        at += 2;
        if (first > 0) {
            uint8_t* p = target(first);
            if (!p)
                return std::nullopt;
            std::fill_n(p, first, second);
            x += first;
        } else if (second == 0) {
            x = 0;
            ++row;
        } else if (second == 1) {
            // End of bitmap: any code after it is ignored.
            break;
        } else if (second == 2) {
            // A delta moves right by the first byte and up by the second.
            if (code.size() - at < 2)
                return std::nullopt;
            x += code[at];
            row += code[at + 1];
            at += 2;
            // x == w or row == h is allowed here, and the next write then fails in target.
            if (x > w || row > h)
                return std::nullopt;
        } else {
            const std::size_t n = second;
            const std::size_t padded = n + (n % 2);
            uint8_t* p = target(n);
            if (!p || code.size() - at < n)
                return std::nullopt;
            std::copy_n(code.begin() + std::ptrdiff_t(at), n, p);
            x += n;
            // The pad byte may be missing at the very end of the code, and min keeps at inside the
            // code.
            at += std::min(padded, code.size() - at);
        }
    }
    // Code that runs out without an end-of-bitmap pair still gives the pixels decoded so far.
    return pixels;
}
