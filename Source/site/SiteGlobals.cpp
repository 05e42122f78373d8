// The handles of the interfaces the model reaches out through; the program
// installs the real ones, tests their fakes.
#include "site/IBrowserControl.h"
#include "site/ICurrentMap.h"
#include "site/IPageChecker.h"
#include "site/IPageParser.h"

CGlobal<IBrowserControl> g_theBrowserControl;
CGlobal<IPageParser> g_thePageParser;
CGlobal<IPageChecker> g_thePageChecker;
CGlobal<ICurrentMap> g_theCurrentMap;
