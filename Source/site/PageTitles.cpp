/*
 * Keeps, for each interned title, the list of pages that carry it. Move shifts a page from its old
 * title's list to its new one, and Remove drops a page and deletes any list it leaves empty.
 * Lookup answers with the first page and the count.
 */
#include "site/PageTitles.h"

#include <algorithm>

void CPageTitles::Move(CPage& page, const CInternString& oldTitle, const CInternString& newTitle) {
    // With the title unchanged, the page is only added if it is absent, so repeating a Move never
    // counts a page twice. An empty title is never listed.
    if (oldTitle == newTitle) {
        if (newTitle.empty())
            return;
        auto& pages = m_pages[newTitle.Id()];
        if (std::find(pages.begin(), pages.end(), &page) == pages.end())
            pages.push_back(&page);
        return;
    }
    Remove(page, oldTitle);
    if (!newTitle.empty())
        m_pages[newTitle.Id()].push_back(&page);
}

void CPageTitles::Remove(CPage& page, const CInternString& title) {
    const auto it = m_pages.find(title.Id());
    if (it == m_pages.end())
        return;
    std::erase(it->second, &page);
    if (it->second.empty())
        m_pages.erase(it);
}

TitleEntry CPageTitles::Lookup(const CInternString& title) const {
    const auto it = m_pages.find(title.Id());
    if (it == m_pages.end() || it->second.empty())
        return {};
    return {it->second.front(), static_cast<int>(it->second.size())};
}

std::size_t CPageTitles::EstimateMemory() const {
    std::size_t bytes = m_pages.bucket_count() * sizeof(void*);
    for (const auto& [title, pages] : m_pages)
        bytes += 4 * sizeof(void*) + pages.capacity() * sizeof(CPage*);
    return bytes;
}
