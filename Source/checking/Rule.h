#pragma once
// One check of the rule set: an XPath predicate over the page document, when
// it fires, the texts of its issues and the guideline categories it belongs
// to. Issues refer to their rule, so rules are stored in site files with the
// issues; the rule set owns the rules it loaded, the web those a file brought.
#include "checking/RuleCategoryRef.h"
#include "site/model/PersistentObj.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CPage;

enum RuleKind : int {
    kRuleExpression = 0, // checked in the first pass
    kRuleParser = 1,     // raised by a parser only
    kRuleDerived = 2,    // checked in the second pass, over the first pass's issues
};

// When a rule fires.
enum RuleWant : int {
    kWantMatch = 0,      // its predicate selects something
    kWantAllPages = 1,   // its predicate selects nothing
    kWantAnyPages = 2,   // never on a page: records the first page that matches
    kWantTargetPage = 3, // on its target page only, when nothing is selected
};

// How many items a rule is checked for on each page.
enum RuleRange : int {
    kRangeOne = 0,
    kRangeSeoKeywords = 1,   // one per "SEO Keyword List" entry
    kRangeFive = 2,          // five
    kRangeErrorKeywords = 3, // one per "Error Keyword List" entry
};

// Where a rule stands; the first two follow the settings' ignore lists.
enum RuleState : int {
    kRuleOn = 0,
    kRuleIgnoredForSite = 1,
    kRuleIgnored = 2,
    kRuleIgnoredBySiteMeta = 3,
    kRuleIgnoredByPageMeta = 4,
};

class CRule : public CPersistent<FourCC("Rule"), 5> {
public:
    explicit CRule(int kind = kRuleExpression);
    // A copy takes copies of the category references; results and timers
    // start afresh.
    CRule(const CRule& other);
    CRule& operator=(const CRule&) = delete;
    ~CRule() override;

    const std::string& GetRuleId() const { return m_ruleId; }
    void SetRuleId(std::string id) { m_ruleId = std::move(id); }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    int GetWant() const { return m_want; }
    void SetWant(int want) { m_want = want; }
    int GetRange() const { return m_range; }
    void SetRange(int range) { m_range = range; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    int GetPageCount() const { return m_pageCount; }
    void SetPageCount(int count) { m_pageCount = count; }
    // One more match; saturates.
    int CountMatch();
    int GetCertainty() const { return m_certainty; }
    void SetCertainty(int certainty) { m_certainty = certainty; }
    bool IgnoresLimits() const { return m_ignoreLimits; }
    void SetIgnoreLimits(bool on) { m_ignoreLimits = on; }
    bool IsOwnedByReferrer() const { return m_ownerReferrer != 0; }
    void SetOwnedByReferrer(bool on) { m_ownerReferrer = on ? 1 : 0; }

    const std::string& GetClassName() const { return m_class; }
    void SetClassName(std::string name) { m_class = std::move(name); }
    const std::string& GetDescription() const { return m_description; }
    void SetDescription(std::string text) { m_description = std::move(text); }
    const std::string& GetDetail() const { return m_detail; }
    void SetDetail(std::string text) { m_detail = std::move(text); }
    const std::string& GetHelp() const { return m_help; }
    void SetHelp(std::string text) { m_help = std::move(text); }
    const std::string& GetTargetUrl() const { return m_targetUrl; }
    void SetTargetUrl(std::string url) { m_targetUrl = std::move(url); }
    const std::string& GetPredicate() const { return m_predicate; }
    void SetPredicate(std::string xpath) { m_predicate = std::move(xpath); }

    const std::vector<std::unique_ptr<CRuleCategoryRef>>& GetCategoryRefs() const {
        return m_categoryRefs;
    }
    void AddCategoryRef(std::unique_ptr<CRuleCategoryRef> ref) {
        m_categoryRefs.push_back(std::move(ref));
    }
    // The smallest priority of the category references; 6 without any.
    int GetPriority() const;

    // The first page an anyPages predicate matched for an item (1-based);
    // slots are made as items need them.
    CPage* GetResult(int item) const;
    void SetResult(int item, CPage* page);
    // One empty slot per item of the rule's range.
    void ResetResults();
    std::size_t GetResultCount() const { return m_results.size(); }

    // The predicate and detail for an item: every "%d" becomes the item
    // number and "%%" a '%'; every other character stays as it is.
    std::string FormatPredicate(int item) const;
    std::string FormatDetail(int item) const;

    // Time spent matching, while the log is on.
    void AddTicks(int64_t ticks) { m_timerTotal += ticks; }
    int64_t GetTicks() const { return m_timerTotal; }

    std::size_t EstimateMemory() const;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    int32_t CountObjects() const override {
        return static_cast<int32_t>(m_categoryRefs.size()) + 1;
    }

private:
    int m_kind;
    int m_want = kWantMatch;
    int m_range = kRangeOne;
    int m_pageCount = 0;
    int m_certainty = 100;
    bool m_ignoreLimits = false;
    std::string m_class;
    std::string m_description;
    std::string m_detail;
    std::string m_ruleId;
    std::string m_targetUrl;
    std::vector<CPage*> m_results;
    std::vector<std::unique_ptr<CRuleCategoryRef>> m_categoryRefs;
    std::string m_help;
    int m_ownerReferrer = 0;
    std::string m_predicate;
    int m_state = kRuleOn;
    int64_t m_timerTotal = 0;
};

// A rule text for an item: "%d" is the item, "%%" a '%'.
std::string FormatRuleText(const std::string& text, int item);

// How many items the rule is checked for: the keyword lists' lengths for the
// keyword ranges, 5 for the five-item range, else 1.
int GetRuleItemCount(const CRule& rule);

// 0 when the rule's class is on and one of its categories takes it; else
// the reason it is off (5: its class is not in the rule set).
int IsRuleOff(const CRule& rule);
