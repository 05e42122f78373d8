#include "site/InternString.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

// Not noexcept on purpose: libstdc++ then keeps each node's hash code, so a
// lookup compares codes along a bucket instead of hashing every long URL in
// it again.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Pool {
    std::mutex lock;
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> texts;
    std::size_t bytes = 0;
};

// Never destroyed: handles in objects that die late at exit stay valid.
Pool& ThePool() {
    static Pool* const pool = new Pool;
    return *pool;
}

CInternString::Entry* SharedEmpty() {
    static CInternString::Entry* const empty = new CInternString::Entry("", 0);
    return empty;
}

// Every access to a use count is atomic: handles change it outside the lock.
std::atomic_ref<std::size_t> Uses(CInternString::Entry& entry) {
    return std::atomic_ref<std::size_t>(entry.second);
}

CInternString::Entry* Intern(std::string_view text) {
    if (text.empty())
        return SharedEmpty();
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    auto it = pool.texts.find(text);
    if (it == pool.texts.end()) {
        it = pool.texts.emplace(std::string(text), 0).first;
        pool.bytes += sizeof(std::string) + sizeof(std::size_t) + 2 * sizeof(void*) +
                      (text.size() > 15 ? text.size() + 1 : 0);
    }
    Uses(*it).fetch_add(1, std::memory_order_relaxed);
    // The key of an unordered_map node never moves, so the address is a
    // stable handle.
    return &*it;
}

// A use count only counts (entries are never erased), so handles change it
// without the lock: copying handles is the model's most common operation.
void AddUse(CInternString::Entry* entry) {
    if (entry != SharedEmpty())
        Uses(*entry).fetch_add(1, std::memory_order_relaxed);
}

void DropUse(CInternString::Entry* entry) noexcept {
    if (entry == SharedEmpty())
        return;
    std::atomic_ref<std::size_t> count = Uses(*entry);
    std::size_t uses = count.load(std::memory_order_relaxed);
    while (uses > 0 && !count.compare_exchange_weak(uses, uses - 1, std::memory_order_relaxed)) {
    }
}

} // namespace

CInternString::CInternString() noexcept : m_entry(SharedEmpty()) {}

CInternString::CInternString(std::string_view text) : m_entry(Intern(text)) {}

CInternString::CInternString(const CInternString& other) noexcept : m_entry(other.m_entry) {
    AddUse(m_entry);
}

CInternString::CInternString(CInternString&& other) noexcept : m_entry(other.m_entry) {
    other.m_entry = SharedEmpty();
}

CInternString& CInternString::operator=(const CInternString& other) noexcept {
    Entry* const old = m_entry;
    m_entry = other.m_entry;
    AddUse(m_entry);
    DropUse(old);
    return *this;
}

CInternString& CInternString::operator=(CInternString&& other) noexcept {
    if (this != &other) {
        DropUse(m_entry);
        m_entry = other.m_entry;
        other.m_entry = SharedEmpty();
    }
    return *this;
}

void CInternString::Assign(std::string_view text) {
    Entry* const old = m_entry;
    m_entry = Intern(text);
    DropUse(old);
}

CInternString::CInternString(Pooled pooled) noexcept : m_entry(pooled.m_entry) { AddUse(m_entry); }

void CInternString::Assign(Pooled pooled) noexcept {
    Entry* const old = m_entry;
    m_entry = pooled.m_entry;
    AddUse(m_entry);
    DropUse(old);
}

void CInternString::Release() noexcept {
    DropUse(m_entry);
    m_entry = SharedEmpty();
}

CInternString AddInternString(std::string_view text) { return CInternString(text); }

void ReleaseInternString(CInternString& handle) noexcept { handle.Release(); }

std::size_t InternStringUseCount(std::string_view text) {
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    const auto it = pool.texts.find(text);
    return it == pool.texts.end() ? 0 : Uses(*it).load(std::memory_order_relaxed);
}

std::size_t InternStringPoolSize() {
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    return pool.texts.size();
}

std::size_t InternStringPoolBytes() {
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    return pool.bytes + pool.texts.bucket_count() * sizeof(void*);
}
