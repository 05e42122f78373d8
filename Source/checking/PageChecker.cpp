#include "checking/PageChecker.h"

#include "checking/HtmlValidator.h"
#include "checking/JscriptValidator.h"
#include "checking/RuleSet.h"
#include "checking/SwfValidator.h"
#include "checking/Validator.h"

namespace {

template <class Checker>
std::unique_ptr<CValidator> MakeChecker(CValidator* top) {
    return std::make_unique<Checker>(top);
}

} // namespace

CPageChecker::CPageChecker() {
    CHtmlValidator::PinEnvironment();
    SetValidatorFactory("html", &MakeChecker<CHtmlValidator>);
    SetValidatorFactory("jscript", &MakeChecker<CJscriptValidator>);
    SetValidatorFactory("swf", &MakeChecker<CSwfValidator>);
}

void CPageChecker::Check(CPage& page, IWalkContext& walk) {
    // Without rules a check could raise no issue: a missing or damaged
    // rule set switches checking off rather than spending it on nothing.
    if (!g_theRuleSet || g_theRuleSet->GetRules().empty())
        return;
    CValidator validator;
    validator.SetWalk(&walk);
    validator.CheckPage(&page);
}

void CPageChecker::BeginCrawl() {
    if (g_theRuleSet)
        g_theRuleSet->ResetMetaStates();
}
