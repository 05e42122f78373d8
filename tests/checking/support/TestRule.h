#pragma once
// A rule that is never stored.
#include "checking/Rule.h"

class TestRule : public CRule {
public:
    explicit TestRule(std::string id = {}) { SetRuleId(std::move(id)); }
    void Read(CObjIStream&) override {}
    void Write(CObjOStream&) const override {}
};
