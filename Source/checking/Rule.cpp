/*
 * Implements a rule's match counting, priority, per-item result slots and text formatting, and the
 * two free helpers these rely on. Result slots are sized by GetRuleItemCount from the rule's
 * range. ResetResults sizes them when a rule is built or copied, and again after a reader has set
 * the range. SetResult grows the vector later when an item lies past its end. Predicate and detail
 * texts go through FormatRuleText once per item.
 */
#include "checking/Rule.h"

#include "foundation/Prefs.h"

#include <algorithm>
#include <climits>

CRule::CRule(int kind) : m_kind(kind) { ResetResults(); }

CRule::CRule(const CRule& other)
    : CPersistent(other), m_kind(other.m_kind), m_want(other.m_want), m_range(other.m_range),
      m_pageCount(other.m_pageCount), m_certainty(other.m_certainty),
      m_ignoreLimits(other.m_ignoreLimits), m_class(other.m_class),
      m_description(other.m_description), m_detail(other.m_detail), m_ruleId(other.m_ruleId),
      m_targetUrl(other.m_targetUrl), m_help(other.m_help), m_ownerReferrer(other.m_ownerReferrer),
      m_predicate(other.m_predicate), m_state(other.m_state) {
    // Each reference is copied into a new object, so the copy and the original never share or free
    // each other's references.
    for (const auto& ref : other.m_categoryRefs)
        m_categoryRefs.push_back(std::make_unique<CRuleCategoryRef>(*ref));
    // The copy's slots are sized from its own range, and the original's result pages are not
    // carried over.
    ResetResults();
}

CRule::~CRule() = default;

int CRule::CountMatch() {
    // Stops at INT_MAX instead of wrapping round to a negative count.
    if (m_pageCount < INT_MAX)
        ++m_pageCount;
    return m_pageCount;
}

int CRule::GetPriority() const {
    int priority = CPrefs::kDefaultRulePriority;
    // The lowest number wins: references of priorities 3 and 1 give 1, and with no references the
    // default stays.
    for (const auto& ref : m_categoryRefs)
        priority = std::min(priority, ref->priority);
    return priority;
}

CPage* CRule::GetResult(int item) const {
    // Items are 1-based, so item 0, a negative item or one past the last slot gives null rather
    // than reading outside the vector.
    if (item < 1 || static_cast<std::size_t>(item) > m_results.size())
        return nullptr;
    return m_results[static_cast<std::size_t>(item) - 1];
}

// The keyword lists can grow after the rule was made, and a stored vector
// can have any length: a slot is made when an item needs it.
void CRule::SetResult(int item, CPage* page) {
    if (item < 1)
        return;
    if (static_cast<std::size_t>(item) > m_results.size())
        m_results.resize(static_cast<std::size_t>(item), nullptr);
    m_results[static_cast<std::size_t>(item) - 1] = page;
}

void CRule::ResetResults() {
    // A negative count is taken as zero. With no prefs loaded, the keyword ranges also give zero
    // slots.
    m_results.assign(static_cast<std::size_t>(std::max(0, GetRuleItemCount(*this))), nullptr);
}

std::string CRule::FormatPredicate(int item) const { return FormatRuleText(m_predicate, item); }

std::string CRule::FormatDetail(int item) const { return FormatRuleText(m_detail, item); }

std::size_t CRule::EstimateMemory() const {
    std::size_t bytes = 312 + m_class.capacity() + m_description.capacity() + m_detail.capacity() +
                        m_ruleId.capacity() + m_targetUrl.capacity() + m_help.capacity() +
                        m_predicate.capacity() + 4 * m_results.size();
    for (const auto& ref : m_categoryRefs)
        bytes += ref->EstimateMemory();
    return bytes;
}

// Rule files are outside input: only the two forms a rule means are
// replaced, so a '%s' or '%n' in a file stays text.
std::string FormatRuleText(const std::string& text, int item) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' as the last character has no follower and is copied as it is. Example: "%d of
        // %%%s" for item 2 becomes "2 of %%s".
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 'd') {
                out += std::to_string(item);
                ++i;
                continue;
            }
            if (text[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

int GetRuleItemCount(const CRule& rule) {
    switch (rule.GetRange()) {
    case kRangeSeoKeywords:
        return g_thePrefs ? static_cast<int>(g_thePrefs->SeoKeywordList.GetCount()) : 0;
    case kRangeFive: return 5;
    case kRangeErrorKeywords:
        return g_thePrefs ? static_cast<int>(g_thePrefs->ErrorKeywordList.GetCount()) : 0;
    default: return 1;
    }
}
