#pragma once
// A rule's reference to a category of a guideline: the category, where the
// guideline explains it and the priority the rule has there.
#include "site/model/PersistentObj.h"

#include <string>

class CRuleCategoryRef : public CPersistent<FourCC("RCat"), 2> {
public:
    int priority = 1;
    std::string categoryId;
    std::string refUrl;
    std::string categoryName;
    std::string bookmark;
    std::string version;

    std::size_t EstimateMemory() const;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
};
