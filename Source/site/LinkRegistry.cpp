#include "site/LinkRegistry.h"

#include "site/Link.h"

#include <algorithm>

void CLinkRegistry::Enter(CLink& link, const CInternString& key) {
    auto [it, added] = m_links.try_emplace(key.View(), &link);
    if (!added) {
        CLink* const holder = it->second;
        if (holder == &link || (holder && holder->GetTargetPage()))
            return;
        if (holder) {
            std::erase(holder->m_registryKeys, key);
            if (holder->m_registryKeys.empty())
                holder->m_registry = nullptr;
        }
        it->second = &link;
    }
    if (link.m_registry && link.m_registry != this)
        link.m_registry->Remove(link);
    link.m_registry = this;
    link.m_registryKeys.push_back(key);
}

void CLinkRegistry::Remove(CLink& link) {
    if (link.m_registry != this)
        return;
    for (const CInternString& key : link.m_registryKeys) {
        const auto it = m_links.find(key.View());
        if (it != m_links.end() && it->second == &link)
            m_links.erase(it);
    }
    link.m_registryKeys.clear();
    link.m_registry = nullptr;
}

CLink* CLinkRegistry::Find(std::string_view key) const {
    const auto it = m_links.find(key);
    return it == m_links.end() ? nullptr : it->second;
}

void CLinkRegistry::Clear() {
    for (auto& [key, link] : m_links) {
        link->m_registryKeys.clear();
        link->m_registry = nullptr;
    }
    m_links.clear();
}

std::size_t CLinkRegistry::EstimateMemory() const {
    return m_links.size() * (sizeof(std::string_view) + 3 * sizeof(void*)) +
           m_links.bucket_count() * sizeof(void*);
}
