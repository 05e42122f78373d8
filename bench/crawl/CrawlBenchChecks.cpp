/*
 * Adds page checking to a crawl benchmark. Begin installs the rule set and the timed checker into
 * their globals, turns ParseJavaScript on and initialises the rules. The timed checker then adds
 * up wall and process-CPU seconds and a page count for every Check it passes on. After the crawl,
 * Report and FormatIssues read those totals and the issues stored on each page of the web.
 */
#include "CrawlBenchChecks.h"

#include "foundation/Prefs.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

void CCrawlBenchChecks::TimedChecker::Check(CPage& page, IWalkContext& walk) {
    const auto began = std::chrono::steady_clock::now();
    // The process CPU clock counts all threads, so the difference covers only the work of this
    // Check while other threads wait.
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    m_checker.Check(page, walk);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    cpuSeconds += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    // Counted only here, so the per-page figures divide by pages actually checked, not pages
    // found.
    ++pages;
}

void CCrawlBenchChecks::Begin(CPrefs& prefs) {
    // Installing here rather than in the constructor means an object whose Begin is never called
    // leaves both optionals empty and installs nothing.
    m_installRules.emplace(g_theRuleSet, m_rules);
    m_installChecker.emplace(g_thePageChecker, m_checker);
    prefs.ParseJavaScript = 1;
    m_rules.Init();
    std::printf("rules            %zu\n", m_rules.GetRules().size());
}

void CCrawlBenchChecks::Report(CWeb& web) {
    int issues = 0;
    web.ForEachPage([&](CPage& page) { issues += static_cast<int>(page.GetIssues().size()); });
    std::printf("pages checked    %d\n", m_checker.pages);
    std::printf("issues           %d\n", issues);
    std::printf("checking seconds %.2f\n", m_checker.seconds);
    std::printf("check ms / page  %.3f\n",
                m_checker.pages > 0 ? 1000.0 * m_checker.seconds / m_checker.pages : 0.0);
    std::printf("check processor ms / page %.3f\n",
                m_checker.pages > 0 ? 1000.0 * m_checker.cpuSeconds / m_checker.pages : 0.0);
}

std::string CCrawlBenchChecks::FormatIssues(const CWeb& web) const {
    std::string lines;
    web.ForEachPage([&](CPage& page) {
        for (const CIssue& issue : page.GetIssues()) {
            const CRule* rule = issue.GetRule();
            const auto& positions = issue.GetPositions();
            const CIssue::Position at = positions.empty() ? CIssue::Position{0, 0} : positions[0];
            // The text falls back from the first issue text, to the rule's description, to empty.
            std::string text = !issue.GetTexts().empty() ? issue.GetTexts()[0]
                               : rule                    ? rule->GetDescription()
                                                         : std::string();
            // Tabs and newlines become spaces, so each issue stays one line of five tab-separated
            // fields.
            std::replace(text.begin(), text.end(), '\t', ' ');
            std::replace(text.begin(), text.end(), '\n', ' ');
            // An issue without a rule leaves the id field empty.
            lines += std::string(page.GetUrl().View()) + "\t" + (rule ? rule->GetRuleId() : "") +
                     "\t" + std::to_string(at.first) + "\t" + std::to_string(at.second) + "\t" +
                     text + "\n";
        }
    });
    return lines;
}
