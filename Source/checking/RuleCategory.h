#pragma once
// A category of a rule class: whether it is on and up to which priority its
// rules are checked.
#include "foundation/Prefs.h"
#include "site/model/PersistentObj.h"

#include <string>

class CRuleCategory : public CPersistent<FourCC("RulC"), 1> {
public:
    CRuleCategory() = default;
    explicit CRuleCategory(std::string categoryName) : name(std::move(categoryName)) {}

    int state = 0; // 0 on, otherwise off
    int maxPriority = CPrefs::kDefaultRulePriority;
    std::string name; // the category id

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
};
