#pragma once
// A site's titles: which pages carry each title, in the order they took it.
// A page is counted once per title and moves when its title changes.
#include "foundation/FlatTable.h"
#include "site/model/InternString.h"

#include <cstdint>
#include <functional>
#include <vector>

class CPage;

struct TitleEntry {
    CPage* firstPage = nullptr;
    int count = 0;
};

class CPageTitles {
public:
    CPageTitles() = default;
    ~CPageTitles() { Clear(); }
    CPageTitles(const CPageTitles&) = delete;
    CPageTitles& operator=(const CPageTitles&) = delete;

    // Counts page under title, taking it off the title it had before.
    void Move(CPage& page, const CInternString& oldTitle, const CInternString& newTitle);
    void Remove(CPage& page, const CInternString& title);
    TitleEntry Lookup(const CInternString& title) const;
    void Clear();
    std::size_t EstimateMemory() const;

private:
    // A title, by the identity of its interned text (equal titles share
    // one), and its pages: most titles name one page, held here itself; a
    // title of several holds the list of them, marked by the low bit.
    struct Entry {
        const void* title = nullptr;
        std::uintptr_t pages = 0;
    };
    struct EntryTraits {
        static std::size_t Hash(const Entry& entry) {
            return std::hash<const void*>()(entry.title);
        }
        static bool IsEmpty(const Entry& entry) { return entry.title == nullptr; }
    };
    using PageList = std::vector<CPage*>;
    static bool IsList(const Entry& entry) { return (entry.pages & 1) != 0; }
    static PageList& List(const Entry& entry) {
        return *reinterpret_cast<PageList*>(entry.pages & ~std::uintptr_t(1));
    }
    static CPage* Single(const Entry& entry) { return reinterpret_cast<CPage*>(entry.pages); }

    Entry* Find(const void* title) const;
    // Appends page to the title's pages; when once is set, only if it is
    // not among them.
    void Add(CPage& page, const void* title, bool once);

    CFlatTable<Entry, EntryTraits> m_titles;
};
