// The handles of the interfaces the model reaches out through; the program
// installs the real ones, tests their fakes.
#include "site/crawl/IPageChecker.h"
#include "site/download/IBrowserControl.h"
#include "site/model/ICurrentMap.h"
#include "site/parse/IPageParser.h"

CGlobal<IBrowserControl> g_theBrowserControl;
CGlobal<IPageParser> g_thePageParser;
CGlobal<IPageChecker> g_thePageChecker;
CGlobal<ICurrentMap> g_theCurrentMap;
