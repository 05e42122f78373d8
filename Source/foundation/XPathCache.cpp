/*
 * Keeps compiled XPath expressions in two process-wide caches, one for contexts with namespaces
 * and one for contexts without, keyed by expression text. EvaluateXPath checks out a compiled copy
 * with Acquire, evaluates it and hands it back with Release. An expression that fails to compile,
 * or that calls a function plain XPath lacks, is remembered by its kind, so later calls skip the
 * compile. Each cache holds at most kMaxExpressions entries in least-recently-used order and at
 * most kMaxIdleCopies idle copies per entry, all under one mutex.
 */
#include "foundation/XPathCache.h"

#include <functional>
#include <libxml/xmlerror.h>
#include <libxml/xpathInternals.h>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Expressions that embed page data (fragment look-ups) are unbounded in
// number, so the least recently used ones are dropped beyond this.
constexpr std::size_t kMaxExpressions = 1024;
// Idle copies kept per expression: one per thread that evaluates it at once.
constexpr std::size_t kMaxIdleCopies = 8;

// What the cache has learnt of an expression; only kCompiled entries hand out and take back
// copies.
enum class ExprKind { kCompiled, kInvalid, kNeedsXslt };

// Transparent hashing, together with std::equal_to<> on the map, lets Find look up a
// std::string_view without building a std::string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

class CXPathCache {
public:
    CXPathCache() = default;
    CXPathCache(const CXPathCache&) = delete;
    CXPathCache& operator=(const CXPathCache&) = delete;
    // Frees only the idle copies; copies still checked out belong to their callers.
    ~CXPathCache() {
        for (auto& [text, entry] : m_entries)
            FreeAll(entry.idle);
    }

    // A compiled copy of expr for the caller alone, or null when expr does
    // not compile or needs XSLT (kind tells which).
    xmlXPathCompExpr* Acquire(std::string_view expr, xmlXPathContext* context, ExprKind& kind) {
        {
            std::lock_guard lock(m_lock);
            // Find also moves the entry to the front of m_recent. An entry with no idle copy falls
            // through to compile a new one.
            if (Entry* entry = Find(expr)) {
                kind = entry->kind;
                if (kind != ExprKind::kCompiled)
                    return nullptr;
                if (!entry->idle.empty()) {
                    xmlXPathCompExpr* comp = entry->idle.back();
                    entry->idle.pop_back();
                    return comp;
                }
            }
        }
        // Compiling takes the longest, so it runs outside the lock.
        xmlXPathCompExpr* comp = xmlXPathCtxtCompile(context, BAD_CAST std::string(expr).c_str());
        // When two threads miss at the same time, both compile; each keeps its own copy, and
        // FindOrAdd makes a single entry for both.
        kind = comp ? ExprKind::kCompiled : ExprKind::kInvalid;
        std::lock_guard lock(m_lock);
        // The entry is created or touched even on success, so that Release has a place to park the
        // copy; a failure marks it kInvalid, so later calls return null without compiling.
        Entry& entry = FindOrAdd(expr);
        if (!comp)
            entry.kind = ExprKind::kInvalid;
        return comp;
    }

    void Release(std::string_view expr, xmlXPathCompExpr* comp) {
        {
            std::lock_guard lock(m_lock);
            Entry* entry = Find(expr);
            // A copy goes back only if its entry still exists, is still kCompiled and has room;
            // otherwise, for example after eviction or MarkNeedsXslt, the copy is freed.
            if (entry && entry->kind == ExprKind::kCompiled &&
                entry->idle.size() < kMaxIdleCopies) {
                entry->idle.push_back(comp);
                return;
            }
        }
        xmlXPathFreeCompExpr(comp);
    }

    // Idle copies are swapped out under the lock and freed after it is released; copies checked
    // out at this moment are freed later by Release, since the entry is no longer kCompiled.
    void MarkNeedsXslt(std::string_view expr) {
        std::vector<xmlXPathCompExpr*> idle;
        {
            std::lock_guard lock(m_lock);
            Entry& entry = FindOrAdd(expr);
            entry.kind = ExprKind::kNeedsXslt;
            idle.swap(entry.idle);
        }
        FreeAll(idle);
    }

private:
    struct Entry {
        ExprKind kind = ExprKind::kCompiled;
        std::vector<xmlXPathCompExpr*> idle;
        // Lets Find move the entry to the front in constant time with splice.
        std::list<const std::string*>::iterator use; // place in m_recent
    };

    static void FreeAll(std::vector<xmlXPathCompExpr*>& comps) {
        for (xmlXPathCompExpr* comp : comps)
            xmlXPathFreeCompExpr(comp);
        comps.clear();
    }

    Entry* Find(std::string_view expr) {
        auto found = m_entries.find(expr);
        if (found == m_entries.end())
            return nullptr;
        m_recent.splice(m_recent.begin(), m_recent, found->second.use);
        return &found->second;
    }

    Entry& FindOrAdd(std::string_view expr) {
        if (Entry* entry = Find(expr))
            return *entry;
        // At the limit the least recently used entry and its idle copies go before the new entry
        // is added, so the size never exceeds kMaxExpressions.
        if (m_entries.size() >= kMaxExpressions) {
            auto oldest = m_entries.find(*m_recent.back());
            FreeAll(oldest->second.idle);
            m_entries.erase(oldest);
            m_recent.pop_back();
        }
        auto [added, inserted] = m_entries.try_emplace(std::string(expr));
        // The list holds pointers to the map's keys, which stay valid because unordered_map nodes
        // do not move on rehash.
        m_recent.push_front(&added->first);
        added->second.use = m_recent.begin();
        return added->second;
    }

    std::mutex m_lock;
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> m_entries;
    std::list<const std::string*> m_recent; // most recently used first
};

// Any context with at least one namespace uses the second cache, such as CXmlDoc's evaluations
// with the xsl prefix (nsNr 1).
CXPathCache& CacheFor(const xmlXPathContext* context) {
    static CXPathCache plain;
    static CXPathCache withNamespaces;
    return context->nsNr > 0 ? withNamespaces : plain;
}

} // namespace

XPathResult EvaluateXPath(xmlXPathContext* context, std::string_view expr) {
    XPathResult result;
    CXPathCache& cache = CacheFor(context);
    ExprKind kind;
    xmlXPathCompExpr* comp = cache.Acquire(expr, context, kind);
    // Null from Acquire means kInvalid or kNeedsXslt; only the latter sets needsXslt, and object
    // stays null in both cases.
    if (!comp) {
        result.needsXslt = kind == ExprKind::kNeedsXslt;
        return result;
    }
    // Clears lastError, so that the check after evaluation sees only this evaluation's error.
    xmlResetError(&context->lastError);
    result.object.reset(xmlXPathCompiledEval(comp, context));
    cache.Release(expr, comp);
    // A null result with the unknown-function code marks the expression for XSLT, so later calls
    // skip both compiling and evaluating and report needsXslt at once.
    if (!result.object && context->lastError.code == XML_XPATH_UNKNOWN_FUNC_ERROR) {
        cache.MarkNeedsXslt(expr);
        result.needsXslt = true;
    }
    return result;
}
