#pragma once
// A class of rules ("Markup", "SEO", ...) with its categories.
#include "checking/RuleCategory.h"
#include "site/model/PersistentObj.h"

#include <map>
#include <memory>
#include <string>

class CRuleClass : public CPersistent<FourCC("RCls"), 1> {
public:
    CRuleClass() = default;
    explicit CRuleClass(std::string className) : name(std::move(className)) {}

    // The category of the id, made (on, maximum priority 6) when new.
    CRuleCategory& FindOrAddCategory(const std::string& categoryId);
    const CRuleCategory* FindCategory(const std::string& categoryId) const;

    int state = 0; // 0 on, otherwise off
    std::string name;
    std::map<std::string, std::unique_ptr<CRuleCategory>> categories;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
};
