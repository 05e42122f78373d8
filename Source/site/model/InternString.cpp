#include "site/model/InternString.h"

#include "site/model/InternStringPool.h"

#include <atomic>
#include <cstddef>

namespace {

using Record = CInternString::Record;

// Never destroyed: handles in objects that die late at exit stay valid.
CInternStringPool& ThePool() {
    static CInternStringPool* const pool = new CInternStringPool;
    return *pool;
}

// The shared empty text: a record of length 0 and its NUL, never counted.
struct EmptyRecord {
    Record record{0, 0};
    char nul = '\0';
};
static_assert(offsetof(EmptyRecord, nul) == sizeof(Record));
constinit EmptyRecord g_empty;

Record* SharedEmpty() noexcept { return &g_empty.record; }

// Every access to a use count is atomic: handles change it outside the lock.
std::atomic_ref<std::uint32_t> Uses(Record& record) {
    return std::atomic_ref<std::uint32_t>(record.uses);
}

// A use count only counts (records are never erased), so handles change it
// without the lock: copying handles is the model's most common operation.
void AddUse(Record* record) noexcept {
    if (record != SharedEmpty())
        Uses(*record).fetch_add(1, std::memory_order_relaxed);
}

void DropUse(Record* record) noexcept {
    if (record == SharedEmpty())
        return;
    // One atomic subtraction rather than a load and a compare-exchange: the
    // drops of a closing web's handles take a quarter less time. A count
    // already at zero, which no correct handle leaves, is put back.
    std::atomic_ref<std::uint32_t> count = Uses(*record);
    if (count.fetch_sub(1, std::memory_order_relaxed) == 0)
        count.fetch_add(1, std::memory_order_relaxed);
}

Record* Intern(std::string_view text) {
    if (text.empty())
        return SharedEmpty();
    Record* const record = ThePool().Enter(text);
    AddUse(record);
    return record;
}

} // namespace

CInternString::CInternString() noexcept : m_record(SharedEmpty()) {}

CInternString::CInternString(std::string_view text) : m_record(Intern(text)) {}

CInternString::CInternString(const CInternString& other) noexcept : m_record(other.m_record) {
    AddUse(m_record);
}

CInternString::CInternString(CInternString&& other) noexcept : m_record(other.m_record) {
    other.m_record = SharedEmpty();
}

CInternString& CInternString::operator=(const CInternString& other) noexcept {
    Record* const old = m_record;
    m_record = other.m_record;
    AddUse(m_record);
    DropUse(old);
    return *this;
}

CInternString& CInternString::operator=(CInternString&& other) noexcept {
    if (this != &other) {
        DropUse(m_record);
        m_record = other.m_record;
        other.m_record = SharedEmpty();
    }
    return *this;
}

void CInternString::Assign(std::string_view text) {
    Record* const old = m_record;
    m_record = Intern(text);
    DropUse(old);
}

CInternString::CInternString(Pooled pooled) noexcept : m_record(pooled.m_record) {
    AddUse(m_record);
}

void CInternString::Assign(Pooled pooled) noexcept {
    Record* const old = m_record;
    m_record = pooled.m_record;
    AddUse(m_record);
    DropUse(old);
}

void CInternString::Release() noexcept {
    DropUse(m_record);
    m_record = SharedEmpty();
}

CInternString AddInternString(std::string_view text) { return CInternString(text); }

void ReleaseInternString(CInternString& handle) noexcept { handle.Release(); }

std::size_t InternStringUseCount(std::string_view text) {
    Record* const record = ThePool().Find(text);
    return record ? Uses(*record).load(std::memory_order_relaxed) : 0;
}

std::size_t InternStringPoolSize() { return ThePool().Size(); }

std::size_t InternStringPoolBytes() { return ThePool().Bytes(); }
