#pragma once
// One broken rule on a page: the rule, where it was found and the detail
// texts of the report.
#include "site/model/PersistentObj.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class CLink;
class CRule;

class CIssue : public CPersistent<FourCC("Issu"), 1> {
public:
    using Position = std::pair<int, int>; // line, column

    CIssue() = default;
    ~CIssue() override = default;
    CIssue(const CIssue&) = default;
    CIssue(CIssue&&) noexcept = default;
    CIssue& operator=(const CIssue&) = default;
    CIssue& operator=(CIssue&&) noexcept = default;

    // Not owned: rules belong to the rule set, or to the model when they
    // were read from a site file. May be null in a damaged file.
    // The rule class lives in a higher layer, where these are instantiated.
    template <class Rule = CRule>
    Rule* GetRule() const {
        return static_cast<Rule*>(m_rule);
    }
    template <class Rule>
    void SetRule(Rule* rule) {
        m_rule = rule;
    }
    // The checked page's own link when the issue was moved here from
    // another page; not owned.
    CLink* GetReferrer() const { return m_referrer; }
    void SetReferrer(CLink* link) { m_referrer = link; }

    std::vector<Position>& GetPositions() { return m_positions; }
    const std::vector<Position>& GetPositions() const { return m_positions; }
    std::vector<std::string>& GetTexts() { return m_texts; }
    const std::vector<std::string>& GetTexts() const { return m_texts; }

    std::size_t EstimateMemory() const;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;

private:
    CPersistentObj* m_rule = nullptr;
    CLink* m_referrer = nullptr;
    std::vector<Position> m_positions;
    std::vector<std::string> m_texts;
};
