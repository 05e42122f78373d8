#pragma once
// Texts that repeat across thousands of pages (URLs, titles, header values)
// are held once in a process-wide pool; a CInternString is a handle to one.
// Equal texts have equal handles. The pool is guarded by a mutex (the parse
// worker adds to it while the user-interface thread reads) and is never
// destroyed, so it outlives every handle; its texts are never erased and
// never move, so a handle reads its text without the lock, and copying a
// handle is copying a pointer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CInternString {
public:
    // One pooled text as the pool lays it out: the length and the
    // characters with a NUL after them. A record never changes.
    struct Record {
        std::uint32_t length;
        const char* Text() const noexcept { return reinterpret_cast<const char*>(this + 1); }
    };

    // The shared empty text.
    CInternString() noexcept;
    explicit CInternString(std::string_view text);
    CInternString(const CInternString& other) noexcept = default;
    // A handle moved from holds the empty text.
    CInternString(CInternString&& other) noexcept;
    CInternString& operator=(const CInternString& other) noexcept = default;
    CInternString& operator=(CInternString&& other) noexcept;
    CInternString& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    // Takes the text; a handle may be assigned its own text.
    void Assign(std::string_view text);
    void AssignString(const std::string& text) { Assign(text); }
    // Back to the shared empty text.
    void Release() noexcept;

    std::string_view View() const noexcept { return {m_record->Text(), m_record->length}; }
    const char* c_str() const noexcept { return m_record->Text(); }
    std::size_t size() const noexcept { return m_record->length; }
    bool empty() const noexcept { return m_record->length == 0; }

    // Handles of equal texts are equal.
    bool operator==(const CInternString& other) const noexcept {
        return m_record == other.m_record;
    }
    // Identity of the pooled text, for hashing.
    const void* Id() const noexcept { return m_record; }

    // A pooled text that a cache keeps: pooled texts are never erased, so a
    // handle made from it later needs no lookup. A default one stands for
    // none, in an empty slot of a cache.
    class Pooled {
    public:
        Pooled() = default;

    private:
        friend class CInternString;
        Record* m_record = nullptr;
    };
    Pooled GetPooled() const noexcept {
        Pooled pooled;
        pooled.m_record = m_record;
        return pooled;
    }
    explicit CInternString(Pooled pooled) noexcept;
    void Assign(Pooled pooled) noexcept;

private:
    Record* m_record;
};

// Orders handles by their texts (the order in which maps of them are stored).
struct CInternStringLess {
    bool operator()(const CInternString& a, const CInternString& b) const noexcept {
        return a.View() < b.View();
    }
};

// The pool's operations as free functions, the names its callers use.
CInternString AddInternString(std::string_view text);
void ReleaseInternString(CInternString& handle) noexcept;

// The number of pooled texts: for tests and the memory figures.
std::size_t InternStringPoolSize();
// Bytes the pool holds from the heap: its text blocks and its table.
std::size_t InternStringPoolBytes();
