#pragma once
// A small model with the run's folders, a browser pane that records what it
// is asked to show, the run's maps, and the test map kinds registered.
#include "harness/StubBrowserControl.h"
#include "harness/TempDir.h"
#include "harness/TestMapKind.h"
#include "maps/MapFactories.h"
#include "maps/SiteMaps.h"
#include "support/ModelWorld.h"

#include <memory>
#include <string>
#include <vector>

class RecordingBrowser : public StubBrowserControl {
public:
    CPageHeaders LoadUrl(const std::string& url, int flags) override {
        shown.push_back(url);
        lastFlags = flags;
        return {};
    }
    std::vector<std::string> shown;
    int lastFlags = 0;
};

struct MapWorld {
    MapWorld();

    // A map of test kind A over the model, with its home page.
    static std::unique_ptr<CSiteMap> NewMap();
    // Adds pages until the web holds count.
    void GrowTo(int count);

    ModelWorld model;
    CPrefs prefs; // the run's folders
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    RecordingBrowser browser;
    CGlobalInstall<IBrowserControl> installBrowser{g_theBrowserControl, browser};
    TempDir dir;
    CPage* home = nullptr;
    // Last, so that the current map goes before the model it draws.
    CSiteMaps maps;
    CGlobalInstall<CSiteMaps> installMaps{g_theSiteMaps, maps};
};
