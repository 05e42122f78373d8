/*
 * Counts the pages of each title in a flat table keyed by the address of the title's interned
 * text. An entry holds either one page pointer or an owned vector of pages tagged with low bit 1.
 * Add promotes a single page to a list, Remove demotes a list of one back to a single page or
 * erases the entry, and Clear frees every list.
 */
#include "site/model/PageTitles.h"

#include <algorithm>

CPageTitles::Entry* CPageTitles::Find(const void* title) const {
    // The hash must match EntryTraits::Hash so that the lookup probes the slot where Insert placed
    // the entry.
    return m_titles.Find(std::hash<const void*>()(title),
                         [title](const Entry& entry) { return entry.title == title; });
}

void CPageTitles::Add(CPage& page, const void* title, bool once) {
    Entry* const entry = Find(title);
    if (!entry) {
        // The page pointer is stored untagged, so a page's address must have its low bit clear for
        // IsList to tell it from a list.
        m_titles.Insert({title, reinterpret_cast<std::uintptr_t>(&page)});
        return;
    }
    if (IsList(*entry)) {
        PageList& list = List(*entry);
        if (!once || std::find(list.begin(), list.end(), &page) == list.end())
            list.push_back(&page);
        return;
    }
    // Otherwise a second page promotes the entry to a list of two, in the order the pages took the
    // title.
    if (once && Single(*entry) == &page)
        return;
    auto* const list = new PageList{Single(*entry), &page};
    entry->pages = reinterpret_cast<std::uintptr_t>(list) | 1;
}

void CPageTitles::Move(CPage& page, const CInternString& oldTitle, const CInternString& newTitle) {
    // With an unchanged title, once=true counts a page not yet counted without counting one that
    // already is.
    if (oldTitle == newTitle) {
        if (!newTitle.empty())
            Add(page, newTitle.Id(), true);
        return;
    }
    Remove(page, oldTitle);
    if (!newTitle.empty())
        Add(page, newTitle.Id(), false);
}

void CPageTitles::Remove(CPage& page, const CInternString& title) {
    Entry* const entry = Find(title.Id());
    if (!entry)
        return;
    if (!IsList(*entry)) {
        if (Single(*entry) == &page)
            m_titles.Erase(*entry);
        return;
    }
    PageList& list = List(*entry);
    std::erase(list, &page);
    // A list that drops to one page goes back to holding that page directly; one that drops to
    // none erases the entry.
    if (list.size() > 1)
        return;
    CPage* const left = list.empty() ? nullptr : list.front();
    // The tagged pointer is the list's only owner, so the list is freed before the entry is
    // overwritten or erased.
    delete &list;
    if (left)
        entry->pages = reinterpret_cast<std::uintptr_t>(left);
    else
        m_titles.Erase(*entry);
}

TitleEntry CPageTitles::Lookup(const CInternString& title) const {
    const Entry* const entry = Find(title.Id());
    if (!entry)
        return {};
    if (!IsList(*entry))
        return {Single(*entry), 1};
    const PageList& list = List(*entry);
    return {list.front(), static_cast<int>(list.size())};
}

void CPageTitles::Clear() {
    // Lists are freed before the table drops the entries, which are their only owners.
    m_titles.ForEach([](const Entry& entry) {
        if (IsList(entry))
            delete &List(entry);
    });
    m_titles.Clear();
}

std::size_t CPageTitles::EstimateMemory() const {
    std::size_t bytes = m_titles.Capacity() * sizeof(Entry);
    m_titles.ForEach([&bytes](const Entry& entry) {
        if (IsList(entry))
            bytes += sizeof(PageList) + List(entry).capacity() * sizeof(CPage*);
    });
    return bytes;
}
