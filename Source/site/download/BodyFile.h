#pragma once
// A downloaded body written into the page's file as it streams in, in
// 1024-byte chunks: a text body with every line end (LF, CR or CR LF, also
// across chunks) as CR LF, any other body as it came. Stop and exit are
// seen after every chunk. A body of up to a given size may be kept in memory
// instead: the file is written only once the body outgrows it. No more than a
// bounded number of its bytes are kept.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

class CBodyFile {
public:
    enum Result { kContinue, kStopped, kWriteFailed, kFull };
    static constexpr size_t kChunkSize = 1024;
    // Only the time-out bounds a transfer, and a fast server streams
    // gigabytes within it: no page needs more than this.
    static constexpr int64_t kMaxBodyBytes = int64_t{256} << 20;

    // Keeps at most limit bytes of the body, the first memoryLimit of them
    // in memory and not in the file; a body held in memory starts in the
    // given storage (its contents are dropped, its capacity is kept).
    explicit CBodyFile(int64_t limit = kMaxBodyBytes, size_t memoryLimit = 0,
                       std::string storage = {})
        : m_limit(limit), m_memoryLimit(memoryLimit), m_memory(std::move(storage)) {
        m_memory.clear();
    }
    ~CBodyFile();
    CBodyFile(const CBodyFile&) = delete;
    CBodyFile& operator=(const CBodyFile&) = delete;

    // Opens the file for writing from its start; false (errno set) when it
    // cannot be opened. With a memory limit the file is opened only when the
    // body outgrows it (a failure then is a failed write).
    bool Open(const std::string& path);
    // A text body has its line ends converted, unless it is UTF-16 or its
    // first chunk holds a NUL byte (then it is written unchanged).
    void SetText(bool text, bool utf16);
    // The size the server announced: room for a body held in memory is made
    // once, as far as the memory limit allows.
    void ExpectSize(int64_t bytes);

    // kFull once the limit is reached: the bytes up to it are kept, the
    // rest of the body is not wanted.
    Result Add(const char* data, size_t size);
    // Writes the last, partial chunk and closes the file.
    Result Finish();

    int64_t GetBytesReceived() const { return m_bytesReceived; }
    // After Finish: whether the whole body stayed in memory, and the body.
    bool IsInMemory() const { return m_inMemory; }
    std::string TakeMemory() { return std::move(m_memory); }

private:
    Result WriteChunk(const char* data, size_t size);
    // Appends the chunk (at most kChunkSize bytes) to out with its line ends
    // converted.
    void ConvertLineEnds(const char* data, size_t size, std::string& out);
    // Writes out or keeps one converted chunk.
    bool Store(const char* data, size_t size);

    int64_t m_limit;
    size_t m_memoryLimit;
    std::string m_path;
    bool m_inMemory = false;
    std::string m_memory;
    std::FILE* m_file = nullptr;
    bool m_text = false;
    bool m_firstChunk = true;
    bool m_lastWasCr = false;
    int64_t m_bytesReceived = 0;
    std::string m_pending;   // bytes of the chunk being filled
    std::string m_converted; // one converted chunk
};
