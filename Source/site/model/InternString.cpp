/*
 * Implements the handles over one pool made on first use; empty texts never enter the pool but
 * share one static record, so default, moved-from and released handles need no lookup or lock.
 */
#include "site/model/InternString.h"

#include "site/model/InternStringPool.h"

#include <cstddef>

namespace {

using Record = CInternString::Record;

// Never destroyed: handles in objects that die late at exit stay valid.
CInternStringPool& ThePool() {
    static CInternStringPool* const pool = new CInternStringPool;
    return *pool;
}

// The shared empty text: a record of length 0 and its NUL.
struct EmptyRecord {
    Record record{0};
    char nul = '\0';
};
// Record::Text reads right after the record, so the NUL must follow it with no padding.
static_assert(offsetof(EmptyRecord, nul) == sizeof(Record));
constinit EmptyRecord g_empty;

Record* SharedEmpty() noexcept { return &g_empty.record; }

Record* Intern(std::string_view text) {
    return text.empty() ? SharedEmpty() : ThePool().Enter(text);
}

} // namespace

CInternString::CInternString() noexcept : m_record(SharedEmpty()) {}

CInternString::CInternString(std::string_view text) : m_record(Intern(text)) {}

// The source keeps a valid record, the shared empty one, so reading it after the move still works.
CInternString::CInternString(CInternString&& other) noexcept : m_record(other.m_record) {
    other.m_record = SharedEmpty();
}

CInternString& CInternString::operator=(CInternString&& other) noexcept {
    if (this != &other) {
        m_record = other.m_record;
        other.m_record = SharedEmpty();
    }
    return *this;
}

void CInternString::Assign(std::string_view text) { m_record = Intern(text); }

// No lookup: pooled records are never erased, so pointing at one again is enough.
CInternString::CInternString(Pooled pooled) noexcept : m_record(pooled.m_record) {}

void CInternString::Assign(Pooled pooled) noexcept { m_record = pooled.m_record; }

void CInternString::Release() noexcept { m_record = SharedEmpty(); }

CInternString AddInternString(std::string_view text) { return CInternString(text); }

void ReleaseInternString(CInternString& handle) noexcept { handle.Release(); }

std::size_t InternStringPoolSize() { return ThePool().Size(); }

std::size_t InternStringPoolBytes() { return ThePool().Bytes(); }
