/*
 * Keeps two maps in step: m_links from key text to the link holding it, and m_keys from each
 * entered link to the keys it holds. A link's m_registry points here while it holds keys, so
 * Remove, and the registry's own destruction through Clear, can find and erase exactly those keys.
 */
#include "site/LinkRegistry.h"

#include "site/Link.h"

void CLinkRegistry::Enter(CLink& link, const CInternString& key) {
    auto [it, added] = m_links.try_emplace(key.View(), &link);
    if (!added) {
        CLink* const holder = it->second;
        // A key already held by this link needs nothing, and a holder with a target page keeps the
        // key. Otherwise the old holder loses just this key, and the link takes it over.
        if (holder == &link || (holder && holder->GetTargetPage()))
            return;
        if (holder)
            DropKey(*holder, key);
        it->second = &link;
    }
    if (link.m_registry && link.m_registry != this)
        link.m_registry->Remove(link);
    link.m_registry = this;
    m_keys.emplace(&link, key);
}

void CLinkRegistry::DropKey(CLink& link, const CInternString& key) {
    auto [first, last] = m_keys.equal_range(&link);
    while (first != last)
        first = first->second == key ? m_keys.erase(first) : std::next(first);
    if (m_keys.find(&link) == m_keys.end())
        link.m_registry = nullptr;
}

void CLinkRegistry::Remove(CLink& link) {
    if (link.m_registry != this)
        return;
    const auto [first, last] = m_keys.equal_range(&link);
    for (auto key = first; key != last; ++key) {
        const auto it = m_links.find(key->second.View());
        if (it != m_links.end() && it->second == &link)
            m_links.erase(it);
    }
    m_keys.erase(first, last);
    link.m_registry = nullptr;
}

CLink* CLinkRegistry::Find(std::string_view key) const {
    const auto it = m_links.find(key);
    return it == m_links.end() ? nullptr : it->second;
}

void CLinkRegistry::Clear() {
    for (auto& [link, key] : m_keys)
        link->m_registry = nullptr;
    m_links.clear();
    m_keys.clear();
}

std::size_t CLinkRegistry::EstimateMemory() const {
    return m_links.size() * (sizeof(std::string_view) + 3 * sizeof(void*)) +
           m_links.bucket_count() * sizeof(void*) +
           m_keys.size() * (sizeof(CLink*) + sizeof(CInternString) + sizeof(void*)) +
           m_keys.bucket_count() * sizeof(void*);
}
