#pragma once
// Every registered URL and alias text to the link that stands for it. Each
// link records the keys it holds, so that it leaves exactly those when it
// dies or is entered again, whatever its URL, alias or site became since.
#include <cstddef>
#include <string_view>
#include <unordered_map>

class CInternString;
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
    // The keys view texts of the interned pool, which never move.
    std::unordered_map<std::string_view, CLink*> m_links;
};
