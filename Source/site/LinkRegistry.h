#pragma once
// Every registered URL and alias text to the link that stands for it. The
// registry records the keys each link holds, so that a link leaves exactly
// those when it dies or is entered again, whatever its URL, alias or site
// became since. Few links are registered (a page's own, mostly), so the
// record is kept here rather than in every link.
#include "site/InternString.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>

class CLink;

class CLinkRegistry {
public:
    CLinkRegistry() = default;
    ~CLinkRegistry() { Clear(); }
    CLinkRegistry(const CLinkRegistry&) = delete;
    CLinkRegistry& operator=(const CLinkRegistry&) = delete;

    // Enters link under key unless the key is held by a link that has a
    // target page.
    void Enter(CLink& link, const CInternString& key);
    // Erases the keys link holds.
    void Remove(CLink& link);
    CLink* Find(std::string_view key) const;
    void Clear();
    std::size_t Size() const { return m_links.size(); }
    template <class Function>
    void ForEach(Function&& function) const {
        for (const auto& [key, link] : m_links)
            function(key, *link);
    }
    std::size_t EstimateMemory() const;

private:
    // Takes key from the keys link holds; a link left with none leaves.
    void DropKey(CLink& link, const CInternString& key);

    // The keys view texts of the interned pool, which never move.
    std::unordered_map<std::string_view, CLink*> m_links;
    // The keys each entered link holds.
    std::unordered_multimap<CLink*, CInternString> m_keys;
};
