#pragma once
// The program's long-lived objects, built by main() after the application
// object in this order and destroyed in reverse: the map kinds and every
// stored class are registered first (the settings build the current map
// style and the benchmark history through them), the settings exist before
// the log (which writes into the folders they make), and at exit the model
// is gone before the settings write themselves back and remove the run's
// temporary folder. The rule set is filled later, by the start-up.
#include "checking/PageChecker.h"
#include "checking/RuleSet.h"
#include "checking/TextAnalysis.h"
#include "checking/Whois.h"
#include "foundation/Global.h"
#include "foundation/PagePictures.h"
#include "foundation/Prefs.h"
#include "maps/MapIconLists.h"
#include "maps/SiteMaps.h"
#include "platform/RegistryStore.h"
#include "shell/CrawlPolicy.h"
#include "site/model/Web.h"
#include "site/parse/PageParser.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CGlobals {
public:
    // args: the command line, for the log switch.
    explicit CGlobals(const std::vector<std::string>& args);
    ~CGlobals();
    CGlobals(const CGlobals&) = delete;
    CGlobals& operator=(const CGlobals&) = delete;

    CPrefs& Prefs() { return m_prefs; }

private:
    // Runs its start on construction and its end on destruction, so that
    // each global's exit work keeps its place in the order.
    class Step {
    public:
        Step(const std::function<void()>& start, std::function<void()> end)
            : m_end(std::move(end)) {
            start();
        }
        ~Step() { m_end(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        std::function<void()> m_end;
    };

    Step m_registration;
    RegistryStore m_registry;
    CGlobalInstall<RegistryStore> m_installRegistry;
    CPrefs m_prefs;
    CGlobalInstall<CPrefs> m_installPrefs;
    Step m_log;
    CNoiseWords m_noiseWords;
    CGlobalInstall<CNoiseWords> m_installNoiseWords;
    CRuleSet m_ruleSet;
    CGlobalInstall<CRuleSet> m_installRuleSet;
    CMapIconLists m_mapIconLists;
    CGlobalInstall<CMapIconLists> m_installMapIconLists;
    Step m_mapIcons;
    // Before the web: at exit the model is gone first, then the current map
    // (which never touches its pages on the way) and the run's map files.
    CSiteMaps m_siteMaps;
    CGlobalInstall<CSiteMaps> m_installSiteMaps;
    CWeb m_web;
    CGlobalInstall<CWeb> m_installWeb;
    CPagePictures m_pictures;
    CGlobalInstall<CPagePictures> m_installPictures;
    Step m_pagePictures;
    CPageParser m_parser;
    CGlobalInstall<IPageParser> m_installParser;
    CPageChecker m_checker;
    CGlobalInstall<IPageChecker> m_installChecker;
    CWhois m_whois;
    CGlobalInstall<CWhois> m_installWhois;
    CCrawlPolicy m_crawlPolicy;
    CGlobalInstall<CCrawlPolicy> m_installCrawlPolicy;
};
