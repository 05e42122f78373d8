#include "site/download/BodyFile.h"

#include "foundation/AppHost.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

CBodyFile::~CBodyFile() {
    if (m_file)
        std::fclose(m_file);
}

bool CBodyFile::Open(const std::string& path) {
    m_pending.reserve(kChunkSize);
    if (m_memoryLimit > 0) {
        m_path = path;
        m_inMemory = true;
        return true;
    }
    m_file = std::fopen(path.c_str(), "wb");
    return m_file != nullptr;
}

void CBodyFile::SetText(bool text, bool utf16) { m_text = text && !utf16; }

void CBodyFile::ExpectSize(int64_t bytes) {
    if (!m_inMemory || bytes <= 0)
        return;
    // Text grows by its line ends; an eighth more covers most pages.
    const int64_t expected = std::min(bytes, m_limit) + (m_text ? bytes / 8 : 0);
    m_memory.reserve(
        static_cast<size_t>(std::min<int64_t>(expected, static_cast<int64_t>(m_memoryLimit))));
}

CBodyFile::Result CBodyFile::Add(const char* data, size_t size) {
    const int64_t room = m_limit - m_bytesReceived - static_cast<int64_t>(m_pending.size());
    const bool full = static_cast<int64_t>(size) > room;
    if (full)
        size = static_cast<size_t>(room);
    while (size > 0) {
        const size_t take = std::min(size, kChunkSize - m_pending.size());
        if (m_pending.empty() && take == kChunkSize) {
            const Result result = WriteChunk(data, take); // no copy for whole chunks
            if (result != kContinue)
                return result;
        } else {
            m_pending.append(data, take);
            if (m_pending.size() == kChunkSize) {
                const Result result = WriteChunk(m_pending.data(), m_pending.size());
                m_pending.clear();
                if (result != kContinue)
                    return result;
            }
        }
        data += take;
        size -= take;
    }
    return full ? kFull : kContinue;
}

CBodyFile::Result CBodyFile::Finish() {
    Result result = kContinue;
    if (!m_pending.empty()) {
        result = WriteChunk(m_pending.data(), m_pending.size());
        m_pending.clear();
    }
    if (m_file) {
        // Buffered bytes that cannot be flushed are as lost as a failed write.
        if (std::fclose(m_file) != 0 && result == kContinue)
            result = kWriteFailed;
        m_file = nullptr;
    }
    return result;
}

CBodyFile::Result CBodyFile::WriteChunk(const char* data, size_t size) {
    m_bytesReceived += static_cast<int64_t>(size);
    if (m_firstChunk) {
        m_firstChunk = false;
        if (m_text && std::memchr(data, '\0', size))
            m_text = false;
    }
    const char* out = data;
    size_t outSize = size;
    if (m_text) {
        // Converted text is at most twice as long: where that fits, it goes
        // straight into the held body.
        if (m_inMemory && m_memory.size() + 2 * size <= m_memoryLimit) {
            ConvertLineEnds(data, size, m_memory);
            return IsAppStopping() ? kStopped : kContinue;
        }
        m_converted.clear();
        ConvertLineEnds(data, size, m_converted);
        out = m_converted.data();
        outSize = m_converted.size();
    }
    if (!Store(out, outSize))
        return kWriteFailed;
    return IsAppStopping() ? kStopped : kContinue;
}

void CBodyFile::ConvertLineEnds(const char* data, size_t size, std::string& out) {
    // A chunk is converted in one pass into a buffer of its own and appended
    // once: appending run and line end for each line cost more than the copy.
    char converted[2 * kChunkSize];
    size_t i = 0;
    size_t o = 0;
    bool lastWasCr = m_lastWasCr;
    const auto lineEnd = [&](char c) {
        // LF right after a CR is the second half of a pair already written.
        if (c == '\r' || !lastWasCr) {
            converted[o++] = '\r';
            converted[o++] = '\n';
        }
        lastWasCr = c == '\r';
    };
#ifdef __SSE2__
    // The bytes before a line end are stored 32 or 16 at a time; a block
    // holding a line end is stored whole too, and the bytes from the end on
    // are then written over. Neither store leaves the buffer: o <= 2 * i.
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i crs = _mm_set1_epi8('\r');
    const auto endsIn = [&](__m128i half) {
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(half, lfs), _mm_cmpeq_epi8(half, crs))));
    };
    // A block of width bytes is stored; its first line end, if any, is
    // then taken.
    const auto step = [&](unsigned ends, size_t width) {
        if (ends == 0) {
            i += width;
            o += width;
            lastWasCr = false;
            return;
        }
        const int run = __builtin_ctz(ends);
        if (run > 0)
            lastWasCr = false;
        i += run;
        o += run;
        lineEnd(data[i++]);
    };
    while (size - i >= 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(converted + o), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(converted + o + 16), high);
        step(endsIn(low) | endsIn(high) << 16, 32);
    }
    while (size - i >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(converted + o), block);
        step(endsIn(block), 16);
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == '\n' || data[i] == '\r') {
            lineEnd(data[i]);
        } else {
            converted[o++] = data[i];
            lastWasCr = false;
        }
    }
    m_lastWasCr = lastWasCr;
    out.append(converted, o);
}

bool CBodyFile::Store(const char* data, size_t size) {
    if (m_inMemory) {
        if (m_memory.size() + size <= m_memoryLimit) {
            m_memory.append(data, size);
            return true;
        }
        // Outgrown: from here on the body goes to its file.
        m_inMemory = false;
        m_file = std::fopen(m_path.c_str(), "wb");
        if (!m_file)
            return false;
        const bool written =
            std::fwrite(m_memory.data(), 1, m_memory.size(), m_file) == m_memory.size();
        std::string().swap(m_memory);
        if (!written)
            return false;
    }
    return m_file && std::fwrite(data, 1, size, m_file) == size;
}
