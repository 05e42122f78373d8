// The stages of the check that work on the finished page document: the page
// properties, the rule passes and the issue summary. They come with the rule
// set; until then a page's document holds what its parse wrote, and no rule
// is in force.
#include "checking/Rule.h"
#include "checking/Validator.h"

void CValidator::WritePageProperties(xmlNode* /*doc*/) {}

void CValidator::CheckRules(int /*flag*/) {}

void CValidator::WriteIssueSummary() {}

// With no rule set loaded no class is known.
int IsRuleOff(const CRule& /*rule*/) { return 5; }
