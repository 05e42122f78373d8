#pragma once
// Links filed under the addresses CLink::IsSameUrl compares (URL, alias and
// href, each without its fragment, trailing '/' and letter case), so that the
// links equal to one are found without comparing it with all of them. A key
// is coarser than the comparison: a caller tests each candidate it is given.
#include "foundation/FlatTable.h"

#include <cstddef>
#include <cstdint>

class CLink;

class CLinkAddressIndex {
public:
    // The link must outlive its place here (until Clear).
    void Add(CLink& link);
    void Clear() { m_table.Clear(); }
    std::size_t Size() const { return m_table.Size(); }

    // Calls function(CLink&) with every filed link that IsSameUrl may pair
    // with probe, either way round; a link may come more than once.
    template <class Function>
    void ForEachCandidate(const CLink& probe, Function&& function) const;

private:
    struct Entry {
        CLink* link = nullptr;
        uint64_t key = 0;
    };
    struct EntryTraits {
        static std::size_t Hash(const Entry& entry) { return std::size_t(entry.key); }
        static bool IsEmpty(const Entry& entry) { return entry.link == nullptr; }
    };
    // The keys of a link's texts, empty texts and repeated keys left out;
    // returns how many it filled.
    static int KeysOf(const CLink& link, uint64_t (&keys)[3]);

    CFlatTable<Entry, EntryTraits> m_table;
};

template <class Function>
void CLinkAddressIndex::ForEachCandidate(const CLink& probe, Function&& function) const {
    uint64_t keys[3];
    const int count = KeysOf(probe, keys);
    for (int i = 0; i < count; ++i)
        // Refusing every entry walks the key's whole probe run.
        m_table.Find(std::size_t(keys[i]), [&](const Entry& entry) {
            if (entry.key == keys[i])
                function(*entry.link);
            return false;
        });
}
