#pragma once
// Rule files and update files written for a test, and a rule set installed
// as the program's.
#include "checking/RuleSet.h"
#include "harness/TempDir.h"

#include <string>

// The bytes of an update file holding the rules text (a <rules> element)
// under the version.
std::string PackRuleSet(const std::string& version, const std::string& rules);

// A rule set installed as g_theRuleSet while it lives.
class InstalledRuleSet {
public:
    InstalledRuleSet();
    // Loads a rule file written from the text.
    void Load(const std::string& rulesXml);

    CRuleSet rules;
    TempDir folder;

private:
    CGlobalInstall<CRuleSet> m_install{g_theRuleSet, rules};
    int m_files = 0;
};

// A rule of one category of one class, as a rule file writes it.
std::string RuleXml(const std::string& id, const std::string& predicate,
                    const std::string& attributes = {}, const std::string& detail = {});
// The category every RuleXml rule uses ("cat" of class "Test").
std::string TestCategoryXml();
