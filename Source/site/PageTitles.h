#pragma once
// A site's titles: which pages carry each title, in the order they took it.
// A page is counted once per title and moves when its title changes.
#include "site/InternString.h"

#include <unordered_map>
#include <vector>

class CPage;

struct TitleEntry {
    CPage* firstPage = nullptr;
    int count = 0;
};

class CPageTitles {
public:
    // Counts page under title, taking it off the title it had before.
    void Move(CPage& page, const CInternString& oldTitle, const CInternString& newTitle);
    void Remove(CPage& page, const CInternString& title);
    TitleEntry Lookup(const CInternString& title) const;
    void Clear() { m_pages.clear(); }
    std::size_t EstimateMemory() const;

private:
    // Keyed by the interned text's identity: equal titles share one handle.
    std::unordered_map<const void*, std::vector<CPage*>> m_pages;
};
