#pragma once
// Every registered URL and alias text to the link that stands for it. The
// registry records the keys each link holds, so that a link leaves exactly
// those when it dies or is entered again, whatever its URL, alias or site
// became since. Few links are registered (a page's own, mostly), so the
// record is kept here rather than in every link.
#include "foundation/FlatTable.h"
#include "site/model/InternString.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CLink;

class CLinkRegistry {
public:
    // Takes a number that no other live registry holds; a link keeps the
    // number of its registry in two bytes where a pointer would take eight.
    CLinkRegistry();
    ~CLinkRegistry();
    CLinkRegistry(const CLinkRegistry&) = delete;
    CLinkRegistry& operator=(const CLinkRegistry&) = delete;

    // Enters link under key unless the key is held by a link that has a
    // target page.
    void Enter(CLink& link, const CInternString& key);
    // Erases the keys link holds.
    void Remove(CLink& link);
    CLink* Find(const CInternString& key) const;
    void Clear();
    std::size_t Size() const { return m_held.size(); }
    template <class Function>
    void ForEach(Function&& function) const {
        for (const Held& held : m_held)
            function(held.key.View(), *held.link);
    }
    std::size_t EstimateMemory() const;

    // The live registry that holds number, which a link was entered under.
    static CLinkRegistry& FromNumber(uint16_t number);

private:
    // One key and the link that holds it; the handle keeps the key's text.
    struct Held {
        CLink* link = nullptr;
        CInternString key;
    };
    // A held key filed under a hash: its place in m_held plus one (0 marks
    // an empty slot). A registry holds a key a page, so its two indexes
    // take eight bytes a slot, with no node or bucket.
    struct Slot {
        uint32_t place = 0;
        uint32_t hash = 0;
    };
    struct SlotTraits {
        static std::size_t Hash(const Slot& slot) { return slot.hash; }
        static bool IsEmpty(const Slot& slot) { return slot.place == 0; }
    };
    using Index = CFlatTable<Slot, SlotTraits>;

    // Keys are told apart by their pooled identity: equal texts are one
    // pooled text, so a look-up hashes a pointer instead of an address.
    static uint32_t KeyHash(const CInternString& key);
    static uint32_t LinkHash(const CLink* link);
    Slot* FindKey(const CInternString& key) const;
    Slot* FindHeldBy(const CLink& link) const;
    // The slot of index that files the held key at place.
    static Slot& SlotOf(const Index& index, uint32_t hash, std::size_t place);
    // Takes the held key at place out, and its slots.
    void Drop(std::size_t place);

    uint16_t m_number;
    std::vector<Held> m_held;
    Index m_byKey;  // each key once
    Index m_byLink; // the keys of each link
};
