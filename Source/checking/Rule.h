#pragma once
// One check of the rule set: its id, when it fires, its state and how many
// matches it has counted over the crawl. Issues refer to their rule, so
// rules are stored in site files with the issues.
#include "site/PersistentObj.h"

#include <string>
#include <utility>

// When a rule fires.
enum RuleWant : int {
    kWantMatch = 0,      // its predicate selects something
    kWantAllPages = 1,   // its predicate selects nothing
    kWantAnyPages = 2,   // never on a page: records the first page that matches
    kWantTargetPage = 3, // on its target page only, when nothing is selected
};

// The stored record (Read, Write) is the rule set's.
class CRule : public CPersistentObj {
public:
    const std::string& GetRuleId() const { return m_ruleId; }
    void SetRuleId(std::string id) { m_ruleId = std::move(id); }
    int GetWant() const { return m_want; }
    void SetWant(int want) { m_want = want; }
    // 0 on; 1 to 4 ignored for the site, everywhere, by a site META or a page META.
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    int GetPageCount() const { return m_pageCount; }
    void SetPageCount(int count) { m_pageCount = count; }

    static constexpr uint32_t kClassId = FourCC("Rule");
    static constexpr uint16_t kVersion = 5;
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }

private:
    std::string m_ruleId;
    int m_want = kWantMatch;
    int m_state = 0;
    int m_pageCount = 0;
};

// 0 when the rule's class is on and one of its categories takes it; else
// the reason it is off (5: its class is not in the rule set).
int IsRuleOff(const CRule& rule);
