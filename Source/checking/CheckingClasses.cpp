/*
 * Registers the checking module's persistent classes with the site file's class registry, and
 * makes the benchmark history object that settings embed.
 */
#include "checking/CheckingClasses.h"

#include "checking/BenchmarkSet.h"
#include "checking/RuleSet.h"

void RegisterCheckingClasses(CPersistentClasses& classes) {
    classes.Register<CRuleSet>();
    classes.Register<CBenchmarkSet>();
    classes.Register<CRule>();
    classes.Register<CRuleClass>();
    classes.Register<CRuleCategory>();
    classes.Register<CRuleCategoryRef>();
}

std::unique_ptr<IPrefsHistory> NewBenchmarkHistory() { return std::make_unique<CBenchmarkSet>(); }
