/*
 * Builds the program's globals in member order, each install pointing its global at its member.
 * The defaulted destructor tears them down in reverse.
 */
#include "shell/Globals.h"

#include "foundation/Log.h"
#include "maps/RegisterPersistentClasses.h"
#include "maps/SiteMap.h"

// Members start in declaration order, not this list's order. args is used by reference only inside
// the log step's start, which runs right here.
CGlobals::CGlobals(const std::vector<std::string>& args)
    : m_registration([] { RegisterMapClasses(); }, [] {}), m_registry(CPrefs::GetStoreFilePath()),
      m_installRegistry(g_theRegistry, m_registry), m_installPrefs(g_thePrefs, m_prefs),
      m_log([&args] { g_theLog.InitLogging(args); }, [] { g_theLog.TermLogging(); }),
      m_installNoiseWords(g_noiseWords, m_noiseWords), m_installRuleSet(g_theRuleSet, m_ruleSet),
      m_installMapIconLists(g_mapIconLists, m_mapIconLists),
      m_mapIcons([this] { m_mapIconLists.InitMapIconLists(); },
                 [this] { m_mapIconLists.FreeMapIconLists(); }),
      m_installSiteMaps(g_theSiteMaps, m_siteMaps), m_installWeb(g_theWeb, m_web),
      m_installPictures(g_pagePictures, m_pictures),
      m_pagePictures([this] { m_pictures.LoadPagePictures(m_prefs.GetGraphicsFolder()); },
                     [this] { m_pictures.FreePagePictures(); }),
      m_installParser(g_thePageParser, m_parser), m_installChecker(g_thePageChecker, m_checker),
      m_installWhois(g_theWhois, m_whois), m_installCrawlPolicy(g_crawlPolicy, m_crawlPolicy) {}

// Reverse destruction runs each Step's end and uninstalls the globals in the order the header
// sets.
CGlobals::~CGlobals() = default;
