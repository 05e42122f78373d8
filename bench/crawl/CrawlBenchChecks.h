#pragma once
// What a whole-crawl benchmark that checks its pages adds to the run: the
// shipped rule set and a timed page checker installed for the crawl, the
// checking figures and the issue list after it. Kept apart from the run so
// that a crawl that checks nothing does not load the markup parser.
#include "CrawlBenchRun.h"
#include "checking/PageChecker.h"
#include "checking/RuleSet.h"
#include "foundation/Global.h"
#include "site/crawl/IPageChecker.h"

#include <optional>

class CCrawlBenchChecks : public ICrawlBenchChecks {
public:
    void Begin(CPrefs& prefs) override;
    void Report(CWeb& web) override;
    std::string FormatIssues(const CWeb& web) const override;

private:
    // The page checker, timed by the clock and by the processor time of the
    // process, which a loaded machine does not inflate (the other threads
    // wait while a page is checked).
    class TimedChecker : public IPageChecker {
    public:
        void Check(CPage& page, IWalkContext& walk) override;
        void BeginCrawl() override { m_checker.BeginCrawl(); }

        double seconds = 0;
        double cpuSeconds = 0;
        int pages = 0;

    private:
        CPageChecker m_checker;
    };

    CRuleSet m_rules;
    std::optional<CGlobalInstall<CRuleSet>> m_installRules;
    TimedChecker m_checker;
    std::optional<CGlobalInstall<IPageChecker>> m_installChecker;
};
